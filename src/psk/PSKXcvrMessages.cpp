// The engine's messages once stored: the received-character rings, the
// status and IMD slots and their handling.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"

#include <QLabel>
#include <QPalette>
#include <QTextEdit>

namespace psk::PSKXcvr {

namespace {

// Holds what the engine reports until it is read or handled. Characters queue in one ring per
// channel, while status and IMD have a single slot each, so a newer value replaces one not yet
// handled. The save functions fill these stores, and the handlers then act on the slots: a status
// switches between transmit and receive or is logged, and an IMD reading reaches the panel only if
// it belongs to the active channel.
constexpr qint32 kFirstChannel = -1; // the echo
constexpr qint32 kLastChannel = 2;
constexpr qint32 kNoIMDChannel = 128;

// The ring of a channel, or nullptr (reported) for a channel outside -1..2.
CharRing *ring(qint32 channel, const char *procedure)
{
    if (channel < kFirstChannel || channel > kLastChannel) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QLatin1String(procedure));
        return nullptr;
    }
    // Shifts the channel by one so that the echo fits an array index: -1 uses ring 0 and channel 2
    // uses ring 3.
    return &state().NewCharBuffer[std::size_t(channel - kFirstChannel)];
}

// The red receive-status indicator with its reason, hidden again by its timer.
void showReceiveStatus(const QString &reason)
{
    PskPanel *p = panel();
    if (!p)
        return;
    QPalette palette = p->ReceiveStatus->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    p->ReceiveStatus->setPalette(palette);
    p->ReceiveStatus->setToolTip(reason);
    p->ReceiveStatus->show();
    // A running timer is not restarted, so a second problem replaces the tooltip but does not
    // prolong the display.
    if (!p->ReceiveStatusTimer.isActive())
        p->ReceiveStatusTimer.start();
}

QString statusLogText(qint32 status)
{
    switch (status) {
    case 2:
        return QStringLiteral("CPU too slow in responding; soundcard has been reset");
    case 10:
        return QStringLiteral("memory allocation error");
    case 11:
        return QStringLiteral("tried to read but soundcard is not open");
    case 12:
        return QStringLiteral("input buffer overflow");
    case 13:
        return QStringLiteral("input buffer timeout");
    case 14:
        return QStringLiteral("tried to write but soundcard is not open");
    case 15:
        return QStringLiteral("output buffer underflow");
    case 16:
        return QStringLiteral("output buffer timeout");
    case 17:
        return QStringLiteral("soundcard doesn't support 16-bit 8000hz mono sampling");
    case 18:
        return QStringLiteral("soundcard is busy");
    case 19:
        return QStringLiteral("header not prepared");
    // Unlisted codes still get a text, so the log shows that something arrived.
    default:
        return QStringLiteral("unknown status change");
    }
}

} // namespace

void InitializeNewCharBuffer()
{
    for (CharRing &r : state().NewCharBuffer)
        r.clear();
}

void SaveNewChar(qint32 character, qint32 channel)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SaveNewChar"), [&] {
        // Only the low byte is kept, and the zero test below looks at that byte: 256 becomes 0 and
        // is dropped as well.
        CharRing *r = ring(channel, "PSKXcvr.SaveNewChar");
        // A stored 0 would read as the ring's end and hold back what follows.
        if (!r || quint8(character) == 0)
            return;
        if (!r->save(quint8(character)))
            showReceiveStatus(QStringLiteral("input buffer overflow"));
    });
}

qint32 GetNewChar(qint32 channel)
{
    CharRing *r = ring(channel, "PSKXcvr.GetNewChar");
    // An invalid channel reads like an empty ring, so a loop that reads until 0 ends there too.
    return r ? r->take() : 0;
}

bool HoldsNewChar(qint32 channel)
{
    CharRing *r = ring(channel, "PSKXcvr.HoldsNewChar");
    return r && r->holdsCharacter();
}

void SaveNewStatus(qint32 status)
{
    state().Status = status;
}

void HandleNewStatus()
{
    common::trapErrors(QStringLiteral("PSKXcvr.HandleNewStatus"), [] {
        const qint32 status = state().Status;
        common::Common::DebugLog(QStringLiteral("PSKXcvr.HandleNewStatus: ") +
                                 QString::number(status));
        switch (status) {
        case 0:
            if (state().ClearPaneOnReceive) {
                // The request is good for one return to receive: the flag is lowered before the
                // pane is cleared, so a later status 0 leaves new text alone.
                state().ClearPaneOnReceive = false;
                shellLinks().clearTransmitPane();
            }
            SetReceive();
            return;
        // These codes, like 0, are normal changes of direction and return before the error report
        // at the end.
        case 1:
        case 3:
            SetTransmit();
            return;
        // The one code that both lights the indicator and is logged; the remaining codes go to the
        // log only.
        case 2:
            showReceiveStatus(statusLogText(status));
            break;
        default:
            break;
        }
        ReportError(statusLogText(status));
    });
}

void SaveNewIMD(qint32 reading, qint32 channel)
{
    state().IMDReading = reading;
    state().IMDChannel = channel;
}

void HandleNewIMDInfo()
{
    common::trapErrors(QStringLiteral("PSKXcvr.HandleNewIMDInfo"), [] {
        const State &s = state();
        // Channel numbers from 128 up mark a message without a usable reading. A reading for
        // another channel is dropped, not kept for when that channel is selected.
        if (s.IMDChannel >= kNoIMDChannel || s.IMDChannel != ActiveChannel())
            return;
        PskPanel *p = panel();
        if (p)
            p->RcvIMD->setText(QString::number(s.IMDReading));
        // The highest reading since the last reset wins: -30, -25, -28 leaves a peak of -25. The
        // peak is kept even without a panel to show it.
        if (s.PeakIMD < float(s.IMDReading)) {
            state().PeakIMD = float(s.IMDReading);
            if (p)
                p->PeakIMD->setText(QString::number(s.IMDReading));
        }
    });
}

void ClearIMDInfo()
{
    // Blanks the current reading only; the peak stays until it is reset.
    if (PskPanel *p = panel())
        p->RcvIMD->clear();
}

void ResetPeakImd()
{
    // A start far below ordinary readings, so the first one becomes the peak even when negative.
    // Starting from 0 would hide negative readings.
    state().PeakIMD = -999.0f;
    if (PskPanel *p = panel())
        p->PeakIMD->clear();
}

void ReportError(const QString &text)
{
    common::Common::WriteLogLine(QStringLiteral("from PSKCore.DLL: ") + text);
}

} // namespace psk::PSKXcvr
