// The callsign box: its key filter, focus moves and mouse, and the callsign
// entry that asks the suite's applications what they know of the station.
#include "qsoinfo/QSOInfoPanel.h"

#include "common/Checks.h"
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "phone/QSOAudioConfig.h"
#include "phone/QSOAudioModule.h"
#include "platform/DdeLink.h"
#include "platform/KeyAdapter.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/KeyFilters.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace qsoinfo {

namespace {

namespace Client = suitelinks::PSKDDEClient;
using common::Common::DebugLog;

// How long after the callsign box loses the focus CallsignLostFocus stays set, unless entryDone or
// the timer's slot clears it sooner.
constexpr int kCallLostFocusMs = 500;
// The shift value for Ctrl with no other modifier. It is compared for equality, so Ctrl+Shift does
// not count as Ctrl.
constexpr qint16 kCtrl = 2;

// The callsign box's focus loss and mouse, which its key adapter does not see.
class CallsignWatch : public QObject
{
public:
    explicit CallsignWatch(QSOInfoPanel &panel, QObject *parent)
        : QObject(parent)
        , m_panel(panel)
    {
    }

protected:
    // Sees each event before the box does and returns false, so the box still handles it and its
    // cursor and selection work as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            m_panel.Callsign_LostFocus();
            break;
        case QEvent::MouseButtonPress:
            m_panel.Callsign_MouseDown(platform::KeyAdapter::shiftOf(
                static_cast<QMouseEvent *>(event)->modifiers()));
            break;
        case QEvent::MouseButtonDblClick:
            m_panel.Callsign_DblClick();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSOInfoPanel &m_panel;
};

} // namespace

// Everything is tied to m_wiring, as parent of the filter and as context of the connections, so
// destroying m_wiring undoes the wiring. The filter holds a plain reference to the panel, which
// therefore has to outlive m_wiring.
void QSOInfoPanel::connectCallsign()
{
    QLineEdit *callsign = shellLinks().callsignBox();
    callsign->installEventFilter(new CallsignWatch(*this, m_wiring));
    QObject::connect(callsign, &QLineEdit::textChanged, m_wiring, [this] { Callsign_Change(); });
    shellLinks().callLostFocusTimer()->setSingleShot(true);
    QObject::connect(shellLinks().callLostFocusTimer(), &QTimer::timeout, m_wiring,
                     [this] { CallLostFocusTimer_Timer(); });
    // The lookup button may be absent, and the panel then works without it.
    if (LookupCmd)
        QObject::connect(LookupCmd, &QPushButton::clicked, m_wiring, [this] { LookupCmd_Click(); });
}

// The full callsign entry: optionally clear the other fields, preset reports, message and power,
// ask the connected applications about the station, then start the QSO and fill the contest items
// if so set. An empty box ends it before any of that. The clear has to come first, or it would
// wipe the presets made after it.
void QSOInfoPanel::ProcessCallsignEnter(bool clearQSOInfo)
{
    common::trapErrors(QStringLiteral("MorvaneMain.ProcessCallsignEnter"), [&] {
        mainwindow::QSOFields &f = *shellLinks().qsoFields();
        QLineEdit *box = shellLinks().callsignBox();
        if (box->text().isEmpty()) {
            DebugLog(QStringLiteral("MorvaneMain.ProcessCallsignEnter complete"));
            return;
        }
        DebugLog(QStringLiteral("MorvaneMain.ProcessCallsignEnter, Callsign = ") + box->text());
        using config::SetupCheck;
        if (clearQSOInfo || config::setupCheck(SetupCheck::ClearQSOInfoOnCapture) != 0) {
            // The callsign and its colour are saved before the clear and put back after it, so the
            // entry goes on with the same station. If the clear emptied the box, setText also runs
            // Callsign_Change, which works out the WPX prefix again.
            const QString text = box->text();
            const qint32 colour = display::textColor(box);
            logging::PSKMinilog::ClearQSOInfo(true);
            logging::PSKMinilog::ClearFieldErrors();
            display::setTextColor(box, colour);
            Client::SetCallsignFontBold();
            box->setText(text);
        }
        const bool presetRST = config::setupCheck(SetupCheck::PresetRST) == 1;
        if (display::PSKDisplay::ContestMode() || presetRST)
            logging::PSKMinilog::PresetRST();
        // A blank configured message leaves the field's own text alone.
        if (!config::qslMsg().trimmed().isEmpty())
            f.QSLMsg->setEditText(config::qslMsg());
        f.TransmitPower->setText(psk::PSKXcvr::CurrentModeTransmitPower());
        // With the lookup server connected, heading and antenna path are requested over their
        // links; without it the configured default path is the fallback.
        if (Client::ServerConnected(common::Server::Lookup)) {
            shellLinks().rotorHeadingLink()->LinkRequest();
            shellLinks().antennaPathLink()->LinkRequest();
            LookupField_Change(13);
        } else {
            common::Common::SetCombo(f.AntPathCombo, config::defaultAntPath());
        }
        // Read after the clear, so an earlier contact's grid square does not go out with the new
        // callsign.
        const QString call = box->text().trimmed();
        const QString grid = f.GridSquare->text();
        if (config::setupCheck(SetupCheck::LocalSpotOnAcquisition) == 1) {
            shellLinks().logging()->GenerateSpot(1); // Shift: a local spot
            shellLinks().logging()->SetSpotCmdShift(0);
        }
        // Automatic lookup hands the station to the callbook search. Otherwise the capture is
        // initialized here and the single sources are asked one by one: QSL route, transceiver
        // frequency and, if set, the propagation forecast. Both ways track the frequency before
        // the lookup.
        if (config::setupCheck(SetupCheck::AutoLookup) == 1) {
            Client::TrackMorvaneFreq();
            Client::Lookup(call, grid, display::PSKDisplay::GetCurrentPane());
            // The grid is read from its field again rather than from the copy above, so a value
            // that has changed since then is the one searched with.
            Client::SearchCallbook(call, f.GridSquare->text(),
                                   display::PSKDisplay::GetCurrentPane(), true);
        } else {
            Client::InitializeCapture();
            Client::TrackMorvaneFreq();
            Client::Lookup(call, grid, display::PSKDisplay::GetCurrentPane());
            if (!box->text().isEmpty())
                Client::WaymarrowLookup(call.toUpper());
            if (Client::ServerConnected(common::Server::XcvrControl))
                shellLinks().frequencyBoxes()->QSOFrequencyLink->LinkRequest();
            if (config::setupCheck(SetupCheck::AutoProp) == 1)
                Client::RequestSkyferneForecast();
        }
        if (config::setupCheck(SetupCheck::StartQSOOnLookup) == 1)
            logging::PSKMinilog::StartQSOIfNotStarted(display::PSKDisplay::GetCurrentPane());
        if (config::setupCheck(SetupCheck::ContestMode) == 1) {
            f.ContestName->setEditText(config::setupText(config::SetupText::ContestID));
            f.TXSerialNumber->setText(config::setupText(config::SetupText::TXSerialNumber));
        }
        Client::SpotStation(call);
        // Runs on each entry with a callsign, cleared or not, so what was typed into the
        // user-defined boxes beforehand gives way to their defaults.
        UserDefinedFieldsModule::InitializeUserDefinedFields();
        DebugLog(QStringLiteral("MorvaneMain.ProcessCallsignEnter complete"));
    });
}

void QSOInfoPanel::Callsign_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    if (Shift == kCtrl && KeyCode == 65)
        shellLinks().callsignBox()->selectAll();
}

// Changes the key through the reference: a typed "d" goes back as "D", and Enter goes back as 0.
// For Enter, contest mode is looked at before the item-focus setting, so in a contest the focus
// goes to the received serial number whatever that setting says.
void QSOInfoPanel::Callsign_KeyPress(qint16 &KeyAscii)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Callsign_KeyPress"), [&] {
        if (KeyAscii != 13 && KeyAscii != 10) {
            // Typing makes another callsign: plain until it is looked up.
            // Enter changes no text, so the callsign keeps its colour.
            Client::SetSpotColor(0);
            Client::SetCallsignFontBold();
            // Only a to z are changed here; digits, "/" and other characters go back as typed.
            if (KeyAscii >= 'a' && KeyAscii <= 'z') {
                KeyAscii = CleanUpperAscii(KeyAscii);
                if (KeyAscii == 0)
                    return;
            }
            logging::PSKMinilog::ClearCallsignDependentInfo();
            return;
        }
        // Ctrl+Enter arrives as a line feed and clears the other fields first.
        const bool clear = KeyAscii == 10;
        KeyAscii = 0;
        if (config::setupCheck(config::SetupCheck::ContestMode) == 1) {
            ProcessCallsignEnter(clear);
            shellLinks().receivedSerialBox()->setFocus();
            // Has to follow setFocus: leaving the box runs Callsign_LostFocus, which sets the flag
            // and starts the timer that entryDone then cancels. Called earlier, it would leave the
            // flag set after an entry that has already run.
            entryDone();
        } else if (config::itemFocus() == 0) {
            ProcessCallsignEnter(clear);
            shellLinks().transmitPaneBox()->setFocus();
            entryDone();
        } else if (config::itemFocus() == 1) {
            // The RST-sent box's focus runs the entry.
            shellLinks().qsoFields()->RSTsent->setFocus();
        }
    });
}

// Whatever the box holds now is the callsign to spot, shown or not.
void QSOInfoPanel::Callsign_KeyUp()
{
    if (logging::OutgoingSpot::loaded())
        logging::OutgoingSpot::instance().SpotCall->setText(shellLinks().callsignBox()->text());
}

void QSOInfoPanel::Callsign_MouseDown(qint16 Shift)
{
    // Kept for Callsign_DblClick, which gets no modifiers of its own. Qt delivers the press of a
    // double click before the double-click event, so the value is fresh by then.
    CallsignMouseShift = Shift;
}

void QSOInfoPanel::Callsign_DblClick()
{
    common::trapErrors(QStringLiteral("MorvaneMain.Callsign_DblClick"), [this] {
        ProcessCallsignEnter(CallsignMouseShift == kCtrl);
        shellLinks().keyDownTimer()->stop();
        shellLinks().restoreFocus();
    });
}

// Runs for text set by the program as well as for typing. Only a visible spot window gets the new
// text, and blank text is not copied, so emptying the box leaves the spot's callsign standing.
void QSOInfoPanel::Callsign_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.Callsign_Change"), [this] {
        const QString text = shellLinks().callsignBox()->text();
        if (logging::OutgoingSpot::loaded() && logging::OutgoingSpot::instance().isVisible()
            && !text.trimmed().isEmpty())
            logging::OutgoingSpot::instance().SpotCall->setText(text);
        shellLinks().qsoFields()->WPX->setText(common::Common::GetWPXPrefix(text));
        if (!text.trimmed().isEmpty())
            ensureAntPath();
        startQSOAudio();
    });
}

// The first character of a callsign starts the QSO's recording when that
// is automatic; emptying the box (after logging, say) records nothing.
void QSOInfoPanel::startQSOAudio()
{
    phone::PhonePanel &audio = *shellLinks().phone();
    const qint16 state = audio.GetAudioState();
    // State 1 is set below once a recording has started, so later characters of the same callsign
    // stop here. loaded() is tested before instance() is used further down.
    if ((state != 0 && state != 2 && state != 3) || shellLinks().callsignBox()->text().isEmpty()
        || display::PSKDisplay::GetInitializing() || !phone::QSOAudioConfig::loaded())
        return;
    phone::QSOAudioConfig &config = phone::QSOAudioConfig::instance();
    QComboBox *devices = config.AudioRecordingSoundcardCombo;
    if (!config.QSOAudioAutoStartStop->isChecked() || devices->currentIndex() < 0)
        return;
    audio.QSOAudioFileName.clear();
    // A name left from the last contact would save this recording over its.
    audio.PendingAudioPathname.clear();
    // The device number is the combo entry's data, not its position in the list: an entry with
    // data 3 records from device 3 even when it comes first.
    const auto device = qint16(devices->itemData(devices->currentIndex()).toInt());
    // The state moves on only when the recording really started. After a failure it stays as it
    // was, and the next change of the callsign tries again.
    if (phone::QSOAudioModule::StartRecording(QStringLiteral("MVQSOsound"), device)) {
        audio.SetAudioState(1);
        audio.UpdateQSOAudioState();
    }
}

// Enter ran the entry and moved the focus on: a field reached next is not
// one the entry hands over to.
void QSOInfoPanel::entryDone()
{
    shellLinks().callLostFocusTimer()->stop();
    CallsignLostFocus = false;
}

// Raises a flag for half a second, by which the field that takes the focus can tell that it was
// reached from the callsign box. Losing the focus again while the timer runs starts the interval
// anew.
void QSOInfoPanel::Callsign_LostFocus()
{
    CallsignLostFocus = true;
    shellLinks().callLostFocusTimer()->setInterval(kCallLostFocusMs);
    shellLinks().callLostFocusTimer()->start();
}

void QSOInfoPanel::CallLostFocusTimer_Timer()
{
    shellLinks().callLostFocusTimer()->stop();
    CallsignLostFocus = false;
}

// Only the callbook search, without the presets and clearing of a full entry; its last argument is
// false where the entry passes true. With an empty box nothing is sent, but the focus is still
// restored.
void QSOInfoPanel::LookupCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.LookupCmd_Click"), [] {
        const QString call = shellLinks().callsignBox()->text();
        if (!call.isEmpty()) {
            Client::TrackMorvaneFreq();
            Client::SearchCallbook(call, shellLinks().qsoFields()->GridSquare->text(),
                                   display::PSKDisplay::GetCurrentPane(), false);
            if (config::setupCheck(config::SetupCheck::StartQSOOnLookup) == 1)
                logging::PSKMinilog::StartQSOIfNotStarted(display::PSKDisplay::GetCurrentPane());
        }
        shellLinks().restoreFocus();
    });
}

} // namespace qsoinfo
