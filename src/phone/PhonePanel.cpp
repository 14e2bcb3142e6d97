// The Phone panel: start, stop and abort, and the frequency labels.
#include "phone/PhonePanel.h"

#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "phone/PhoneLogic.h"
#include "phone/PhoneShellLinks.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QLineEdit>

namespace phone {

// Only the hidden file name box is made here. The other controls stay null until the create
// functions and place() have run. The window is the box's parent and deletes it.
PhonePanel::PhonePanel(QWidget &window)
    : m_window(window)
{
    AudioFilename = new QLineEdit(&window);
    AudioFilename->setObjectName(QStringLiteral("AudioFilename"));
    AudioFilename->setVisible(false);
}

// Needs createStartCmd() and place() to have run, since it connects their buttons, and must run
// once, or each click would be handled twice. The window is the context object, so the connections
// end with it; the handlers hold a bare pointer to this panel.
void PhonePanel::connectSignals()
{
    QObject::connect(PhoneStartCmd, &QPushButton::clicked, &m_window, [this] { PhoneStartCmd_Click(); });
    QObject::connect(PhoneStopCmd, &QPushButton::clicked, &m_window, [this] { PhoneStopCmd_Click(); });
    QObject::connect(PhoneAbortCmd, &QPushButton::clicked, &m_window, [this] { PhoneAbortCmd_Click(); });
    connectAudioButtons();
}

// The repeating macro is ended before transmission starts. Stop and Abort act on the transmission
// first and end the macro afterwards.
void PhonePanel::PhoneStartCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStartCmd_Click"), [this] {
        shellLinks().terminateRepeatMacro();
        PhoneXcvr::StartTransmit();
        shellLinks().restoreFocus();
    });
}

void PhonePanel::PhoneStopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStopCmd_Click"), [this] {
        PhoneXcvr::StopTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().restoreFocus();
    });
}

// Differs from Stop in aborting the transmission and in emptying the transmit pane as well.
void PhonePanel::PhoneAbortCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneAbortCmd_Click"), [this] {
        PhoneXcvr::AbortTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().clearTransmitPane();
        shellLinks().restoreFocus();
    });
}

void PhonePanel::setFrequencyCaption(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    // The text goes in before the handlers run, because they read the frequency back from the
    // label. A label other than these two would just get its text.
    label->setText(text);
    if (label == PhoneReceiveFreq)
        PhoneReceiveFreq_Change();
    else if (label == PhoneTransmitFreq)
        PhoneTransmitFreq_Change();
}

namespace {

// Sets the partners' item, pulsing it when it already holds the value so
// that linked partners hear it again.
void publish(QLineEdit *item, const QString &text)
{
    // The comparison has to come before setText(); afterwards the two texts would be equal in
    // every case. A line edit signals no change when it is given the text it already holds, hence
    // the pulse.
    const bool same = item->text() == text;
    item->setText(text);
    if (same)
        suitelinks::radio::pulseText(item);
}

} // namespace

// Publishes nothing outside Phone mode or while the label holds no positive number, such as its
// initial "0". For 14,198.500 the radio item gets 14.1985 (MHz) and the spot gets 14,198.5 (kHz).
void PhonePanel::PhoneReceiveFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneReceiveFreq_Change"), [this] {
        if (!shellLinks().isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneReceiveFreq->text());
        if (!f)
            return;
        // The item may be absent; the spot is still updated then.
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::RXFreq))
            publish(item, f->mhz);
        // The frequency is set first, so that the outgoing spot is refreshed with the new value.
        shellLinks().setSpotFrequency(f->spotKHz);
        shellLinks().updateOutgoingSpot();
    });
}

// Works like the receive side with the Freq item, but leaves the spot frequency alone: only the
// receive label sets it.
void PhonePanel::PhoneTransmitFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneTransmitFreq_Change"), [this] {
        if (!shellLinks().isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneTransmitFreq->text());
        if (!f)
            return;
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::Freq))
            publish(item, f->mhz);
        shellLinks().updateOutgoingSpot();
    });
}

void PhonePanel::SetQSOAudioEnable(bool enable)
{
    QSOAudioConfig::instance().QSOAudioEnable->setChecked(enable);
}

void PhonePanel::SetQSOAudioAutoStartStop(bool automatic)
{
    QSOAudioConfig::instance().QSOAudioAutoStartStop->setChecked(automatic);
}

// --- What the other rooms ask of this one ------------------------------------------

void PhonePanel::createStartCmd(QWidget *window)
{
    PhoneStartCmd = new QPushButton(QStringLiteral("Start"), window);
}

void PhonePanel::createTransmitFreq(QWidget *window)
{
    PhoneTransmitFreq = new QLabel(QStringLiteral("0"), window);
    PhoneTransmitFreq->setVisible(false);
}

void PhonePanel::createReceiveFrame(QWidget *window)
{
    PhoneReceiveFrame = new QGroupBox(QStringLiteral("Phone receive"), window);
    // A provisional place: place() later takes over the left edge, width and height from the
    // layout and keeps this top.
    PhoneReceiveFrame->setGeometry(8, 160, 880, 50);
    PhoneReceiveFrame->hide();
}

// Expects the start button, the transmit label and the receive frame to exist already, and makes
// the rest. The order matters: controls are adopted into their frames, the readings get their
// final width, the rows are flowed, and only then are the frame heights compared.
void PhonePanel::place(QWidget *window, const Layout &layout)
{
    PhoneTransmitFrame = new QGroupBox(QStringLiteral("Phone transmit"), window);
    PhoneTransmitFrame->setObjectName(QStringLiteral("PhoneTransmitFrame"));
    PhoneTransmitFrame->hide(); // until Phone is enabled
    PhoneReceiveFrame->setGeometry(layout.receive.x(), PhoneReceiveFrame->y(),
                                   layout.receive.width(), layout.receive.height());
    PhoneTransmitFrame->setGeometry(layout.transmit);
    PhoneReceiveFreq = new QLabel(QStringLiteral("0"), window);
    PhoneReceiveFreq->setObjectName(QStringLiteral("PhoneReceiveFreq"));
    // The pairs hold the addresses of the member pointers, so the assignment in the loop fills
    // PhoneStopCmd and PhoneAbortCmd themselves. Both buttons start disabled.
    for (auto [button, text] :
         {std::pair{&PhoneStopCmd, "Stop"}, std::pair{&PhoneAbortCmd, "Abort"}}) {
        *button = new QPushButton(QLatin1String(text), window);
        (*button)->setEnabled(false);
    }
    // createTransmitFreq() hid this label explicitly, and Qt keeps such a widget hidden when its
    // parent is shown, so it has to be shown by name.
    PhoneTransmitFreq->show();
    const auto caption = [window](QWidget *control, const char *text) {
        auto *label = new QLabel(QLatin1String(text), window);
        label->setBuddy(control);
        return label;
    };
    const auto keyHint = [window](const char *text) {
        return new QLabel(QLatin1String(text), window);
    };
    layout.adopt(PhoneReceiveFrame, {caption(PhoneReceiveFreq, "Freq:"), PhoneReceiveFreq});
    layout.adopt(PhoneTransmitFrame,
                 {caption(PhoneTransmitFreq, "Freq:"), PhoneTransmitFreq, PhoneStartCmd,
                  keyHint("F2"), PhoneStopCmd, keyHint("F4"), PhoneAbortCmd, keyHint("Esc")});
    // The frequency readings start as "0": they get the room of the longest
    // frequency of the band list (2 m), as the frequency boxes do.
    for (QLabel *reading : {PhoneReceiveFreq, PhoneTransmitFreq})
        reading->resize(reading->fontMetrics().horizontalAdvance(QStringLiteral("148,000.000"))
                            + 2 * reading->margin() + 2,
                        reading->height());
    // The layout's height gives way to 20 pixels before the rows are flowed; the width is kept, as
    // it decides where rows can break.
    for (QGroupBox *frame : {PhoneReceiveFrame, PhoneTransmitFrame}) {
        frame->resize(frame->width(), 20);
        layout.flow(frame, {});
    }
    // Side by side, the two frames share one height.
    const int height = std::max(PhoneReceiveFrame->height(), PhoneTransmitFrame->height());
    for (QGroupBox *frame : {PhoneReceiveFrame, PhoneTransmitFrame})
        frame->resize(frame->width(), height);
}

int PhonePanel::receiveFrameHeight() const
{
    return PhoneReceiveFrame->height();
}

void PhonePanel::setStartEnabled(bool enabled)
{
    PhoneStartCmd->setEnabled(enabled);
}

// What the other rooms ask of this one.

QString PhonePanel::receiveFrequencyText() const
{
    // Valid only after place(), which makes this label; the transmit label exists from
    // createTransmitFreq() on.
    return PhoneReceiveFreq->text();
}

QString PhonePanel::transmitFrequencyText() const
{
    return PhoneTransmitFreq->text();
}

QString PhonePanel::audioFilename() const
{
    return AudioFilename->text();
}

void PhonePanel::setAudioFilename(const QString &path)
{
    // Changes the text of the box only; no file is renamed or opened.
    AudioFilename->setText(path);
}

void PhonePanel::clearAudioFilename()
{
    AudioFilename->clear();
}

QRect PhonePanel::receiveFrameGeometry() const
{
    return PhoneReceiveFrame->geometry();
}

QRect PhonePanel::transmitFrameGeometry() const
{
    return PhoneTransmitFrame->geometry();
}

void PhonePanel::placeReceiveFrameTop(int top)
{
    // Moves the frame down or up without touching its left edge or size.
    PhoneReceiveFrame->move(PhoneReceiveFrame->x(), top);
}

void PhonePanel::placeTransmitFrameTop(int top)
{
    PhoneTransmitFrame->move(PhoneTransmitFrame->x(), top);
}

} // namespace phone
