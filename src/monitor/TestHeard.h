#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace monitor {

// A test window of the stations heard: "Report" hands its five texts to the
// list with the strength "10". Nothing opens it; the shutdown unloads it.
class TestHeard : public QWidget, public common::SingleForm<TestHeard>
{
    Q_OBJECT

public:
    QLineEdit *theCall = nullptr;
    QLineEdit *Freq = nullptr;
    QLineEdit *Channel = nullptr;
    QLineEdit *Quality = nullptr;
    QLineEdit *QSO = nullptr;
    QPushButton *ReportCmd = nullptr;

    void ReportCmd_Click();

private:
    friend class common::SingleForm<TestHeard>;
    static constexpr auto kUnloadRank = common::UnloadRank::TestHeard;
    TestHeard();
};

} // namespace monitor
