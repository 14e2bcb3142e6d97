/*
 * Builds and runs a small fixed-size notice with one line of text and an OK button. ShowMessage
 * sets the text, shows the window and raises it, then returns without waiting for an answer.
 * Pressing OK leads through a queued connection to OKCmd_Click, which unloads the form's single
 * instance inside the error trap.
 */
#include "rtty/engine/SoundcardRTTYPTTErrorForm.h"

#include "common/Combos.h"
#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>

namespace rtty {

namespace {
constexpr int kWidthTwips = 4740;
constexpr int kHeightTwips = 1095;
constexpr int px(int twips)
{
    return twips / common::Common::kTwipsPerPixel;
}
} // namespace

SoundcardRTTYPTTErrorForm::SoundcardRTTYPTTErrorForm()
{
    setObjectName(QStringLiteral("SoundcardRTTYPTTErrorForm"));
    setWindowTitle(QStringLiteral("Soundcard RTTY PTT port selection error"));
    // A fixed single border without minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Must come before the children are placed: the label's width and the button's position are
    // computed from width() and height().
    setFixedSize(px(kWidthTwips), px(kHeightTwips));
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setAlignment(Qt::AlignCenter);
    Message->setGeometry(0, 6, width(), 20);
    OKCmd = new QPushButton(QStringLiteral("OK"), this);
    OKCmd->setObjectName(QStringLiteral("OKCmd"));
    OKCmd->setToolTip(QStringLiteral("click to dismiss this window"));
    OKCmd->setGeometry((width() - 60) / 2, height() - 30, 60, 24);
    // Queued: the click handler destroys the window that emits it.
    connect(OKCmd, &QPushButton::clicked, this, [this] { OKCmd_Click(); }, Qt::QueuedConnection);
}

void SoundcardRTTYPTTErrorForm::ShowMessage(const QString &text)
{
    Message->setText(text);
    show();
    common::Common::MakeTopMostZOrder(this);
}

void SoundcardRTTYPTTErrorForm::OKCmd_Click()
{
    // The inner lambda captures nothing, so it does not depend on the window it unloads.
    common::trapErrors(QStringLiteral("SoundcardRttyPTTErrorForm.OKCmd_Click"),
                           [] { SoundcardRTTYPTTErrorForm::unload(); });
}

} // namespace rtty
