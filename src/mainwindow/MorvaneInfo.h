#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QLabel;

namespace mainwindow {

// The about box: the program's version and those of the two outside engines.
// The configuration window's "About" button places and shows it; closing it
// unloads it.
class MorvaneInfo : public QWidget, public common::SingleForm<MorvaneInfo>
{
public:
    QLabel *MorvaneVersionLabel = nullptr;
    QLabel *PSKCoreVersionLabel = nullptr;
    QLabel *MMTTYVersionLabel = nullptr;

    // Fills the three value labels; runs on every repaint.
    void Form_Paint();
    // Saves the window's place and gives the focus back to the main window.
    void Form_Unload();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<MorvaneInfo>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneInfo;
    MorvaneInfo();
};

} // namespace mainwindow
