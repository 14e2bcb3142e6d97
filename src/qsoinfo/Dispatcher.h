#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QPushButton;

namespace qsoinfo {

// The copy-to-panel window: shown by a right press on selected received
// text, its 18 buttons put the selection, prepared, into the panel's fields.
// Loaded by the start-up, unloaded at shutdown; its close box unloads it, and
// the next show or label call loads it again.
class Dispatcher : public QWidget, public common::SingleForm<Dispatcher>
{
public:
    std::array<QPushButton *, 18> CopyCmd{};

    // Copies the right-pressed pane's selection into button `index`'s field,
    // then lets the pane take received text again and hides the window.
    void CopyCmd_Click(qint16 index);
    // The subdivision buttons follow the panel's labels: a text of blanks
    // hides the button, any other becomes its caption as it stands.
    void SetPrimaryLabel(const QString &caption);
    void SetSecondaryLabel(const QString &caption);
    // The subdivision buttons show as the panel's subdivision fields do.
    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<Dispatcher>;
    static constexpr auto kUnloadRank = common::UnloadRank::Dispatcher;
    Dispatcher();
};

} // namespace qsoinfo
