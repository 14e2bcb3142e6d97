#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace rtty {

// The notice that the RTTY engine's PTT port could not be opened: modeless,
// on top, until its OK button is pressed.
class SoundcardRTTYPTTErrorForm : public QWidget,
                                  public common::SingleForm<SoundcardRTTYPTTErrorForm>
{
public:
    QLabel *Message = nullptr;
    QPushButton *OKCmd = nullptr;

    // Shows the text, without waiting, above every other window.
    void ShowMessage(const QString &text);
    void OKCmd_Click();

private:
    friend class common::SingleForm<SoundcardRTTYPTTErrorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::SoundcardRTTYPTTErrorForm;
    SoundcardRTTYPTTErrorForm();
};

} // namespace rtty
