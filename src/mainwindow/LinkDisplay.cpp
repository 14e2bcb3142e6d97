// What the display asks of the shell and the modes, answered from here.
#include "mainwindow/LinkDisplay.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "display/DisplayShellLinks.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOPanelRows.h"
#include "mainwindow/SplitterBar.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "phone/PhonePanel.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

namespace mainwindow {

namespace {

// The window being built or torn down is not yet, or no longer, the loaded
// one; the panes it owns still ask it. Without one, asking builds it.
QPointer<MorvaneMain> &linked()
{
    // A QPointer turns null by itself when the window is destroyed, so window() cannot hand out a
    // dead one.
    static QPointer<MorvaneMain> window;
    return window;
}

// Finds the window in a fixed order: the loaded one, then the one last passed to linkDisplay, then
// instance(). The order matters when a new window is being built while an old one is still loaded:
// the loaded one wins.
MorvaneMain &window()
{
    if (MorvaneMain *loaded = MorvaneMain::loaded())
        return *loaded;
    // Reached while a window is under construction or being torn down. Without this step a call
    // from one of its own panes would go on to instance() and ask for a window in the middle of
    // that work.
    if (linked())
        return *linked();
    return MorvaneMain::instance();
}

// Collects the main window's controls into one plain structure for the display. The pointers stay
// owned by the window and are good only as long as it lives. The panels have to exist already,
// since their accessors are called here and references to them are kept in the frame callbacks.
display::ShellControls controlsOf(MorvaneMain &m)
{
    display::ShellControls c;
    c.window = &m;
    c.keyboard = m.Keyboard;
    c.clearXmitPaneCmd = m.transmit.ClearXmitPaneCmd;
    c.resizeKeyboardCmd = m.ResizeKeyboardCmd;
    c.qsoInfoFrame = m.QSOInfoFrame[0];
    c.receiveFrame = m.ReceiveFrame;
    c.xcvrFreqFrame = m.XcvrFreqFrame;
    c.layoutFrame = m.LayoutFrame;
    c.setupCmd = m.SetupCmd;
    c.helpCmd = m.HelpCmd;
    // The order counts: the display addresses the splitters by position.
    c.splitters = {m.Splitter[0], m.Splitter[1]};
    c.modeFrame = m.modes.ModeFrame;
    c.modeLabel = m.modes.ModeLabel;
    macros::MacroPanel &macros = m.macros();
    // A movable frame is given as two functions, one reading its geometry and one setting its top,
    // so the display can place it without knowing the panel's class. The captured reference is
    // bound to the panel itself and not to a local of this function, so the functions still work
    // after it has returned.
    c.macroFrame = {[&macros] { return macros.frameGeometry(); },
                    [&macros](int top) { macros.placeFrameTop(top); }};
    psk::PskPanel &psk = m.psk();
    c.pskTransmitFrame = {[&psk] { return psk.transmitFrameGeometry(); },
                          [&psk](int top) { psk.placeTransmitFrameTop(top); }};
    rtty::RttyPanel &rtty = m.rtty();
    // RTTY, CW and Phone each give two frames, transmit and receive, because the two are placed
    // separately; PSK gives only a transmit frame.
    c.rttyTransmitFrame = {[&rtty] { return rtty.transmitFrameGeometry(); },
                           [&rtty](int top) { rtty.placeTransmitFrameTop(top); }};
    c.rttyReceiveFrame = {[&rtty] { return rtty.receiveFrameGeometry(); },
                          [&rtty](int top) { rtty.placeReceiveFrameTop(top); }};
    cw::CwPanel &cw = m.cw();
    c.cwTransmitFrame = {[&cw] { return cw.transmitFrameGeometry(); },
                         [&cw](int top) { cw.placeTransmitFrameTop(top); }};
    c.cwReceiveFrame = {[&cw] { return cw.receiveFrameGeometry(); },
                        [&cw](int top) { cw.placeReceiveFrameTop(top); }};
    phone::PhonePanel &phone = m.phone();
    c.phoneTransmitFrame = {[&phone] { return phone.transmitFrameGeometry(); },
                            [&phone](int top) { phone.placeTransmitFrameTop(top); }};
    c.phoneReceiveFrame = {[&phone] { return phone.receiveFrameGeometry(); },
                           [&phone](int top) { phone.placeReceiveFrameTop(top); }};
    // The menu and its entries belong to the transmit pane; the display receives the same objects,
    // so what it changes on an entry shows in that pane's menu.
    c.paneMenu = m.transmit.popPane;
    c.popClear = m.transmit.popClear;
    c.popSave = m.transmit.popSave;
    c.popArchive = m.transmit.popArchive;
    c.popEqualize = m.transmit.popEqualize;
    c.popPaste = m.transmit.popPaste;
    c.popTransmit = m.transmit.popTransmit;
    c.popSep4 = m.transmit.popSep4;
    c.popXclear = m.transmit.popXclear;
    c.qsoFrequency = m.frequency.QSOFrequency;
    c.qsoFrequencyLink = m.frequency.QSOFrequencyLink;
    c.bandCombo = m.frequency.BandCombo;
    // These three come from the window itself, while most of the QSO fields below come from its
    // qsoFields member.
    c.qsoStatus = m.QSOStatus;
    c.callsign = m.Callsign;
    c.rxSerialNumber = m.RXSerialNumber;
    c.timeZone = m.LookupField[2];
    QSOFields &f = m.qsoFields;
    c.operatorName = f.OperatorName;
    c.qth = f.QTH;
    c.rstReceived = f.RSTreceived;
    c.rstSent = f.RSTsent;
    c.gridSquare = f.GridSquare;
    c.notes = f.Notes;
    c.qslMessage = f.QSLMsg;
    c.lookupState = f.LookupState;
    c.lookupProvince = f.LookupProvince;
    c.lookupDXCCPrefix = f.LookupDXCCPrefix;
    c.lookupIOTA = f.LookupIOTA;
    c.lookupCont = f.LookupCont;
    c.via = f.Via;
    c.antPathCombo = f.AntPathCombo;
    c.prevQSOs = f.PrevQSOs;
    c.lastQSOInfo = f.LastQSOInfo;
    c.dupFlag = f.DupFlag;
    c.localTimeLabel = f.LocalTimeLabel;
    c.stopCmd = f.StopCmd;
    c.adjustQSOInfoCmd = f.AdjustQSOInfoCmd;
    c.notesFlipCmd = f.NotesFlipCmd;
    // Copies the label pointers in their original order, so an index into qsolabel means the same
    // label in fieldLabels.
    c.fieldLabels.assign(f.qsolabel.begin(), f.qsolabel.end());
    return c;
}

// Builds the full set of links without touching any window: the lambdas capture nothing and call
// window() only when they run. That is what lets the set be made before a window exists and
// installed a second time without harm.
display::ShellLinks displayLinks()
{
    display::ShellLinks l;
    // The structure is built anew at every request, so it describes the current window. A caller
    // that keeps the result across a rebuild of the window would hold pointers into the old one.
    l.controls = [] { return controlsOf(window()); };
    // Asks for the loaded window alone: one that is still being built answers false here, though
    // the other links already reach it through window().
    l.windowLoaded = [] { return MorvaneMain::loaded() != nullptr; };
    l.panes = [] { return &window().panes(); };
    l.tuningPanel = [] { return &window().tuning(); };
    l.restoreFocus = [] { window().RestoreFocus(); };

    l.restoreFocus = [] { window().RestoreFocus(); };
    l.mainWindowState = [] { return window().GetMainWindowState(); };
    l.setMainWindowState = [](qint16 state) { window().SetMainWindowState(state); };
    // Writes the member directly and so only notes the state, where setMainWindowState goes
    // through the window's method.
    l.rememberMainWindowState = [](qint16 state) { window().MainWindowState = state; };
    l.restoreMainWindowState = [] { window().RestoreMainWindowState(); };
    l.outerHeightTwips = [] { return window().outerHeightTwips(); };
    l.setOuterHeightTwips = [](qint32 twips) { window().setOuterHeightTwips(twips); };
    l.panelessCWWindowHeight = [] { return window().PanelessCWWindowHeight(); };
    l.morvaneInitialized = [] { return window().GetMorvaneInitialized(); };
    l.setSplitterMousePointer = [](qint16 pointer) { window().setSplitterMousePointer(pointer); };
    // The cast makes the lambda return the base class pointer that the display works with.
    l.copyWindow = [] { return static_cast<QWidget *>(&qsoinfo::Dispatcher::instance()); };
    l.tooltipWindows = [] {
        // Taken through instance(), so none of the four pointers is null, and asking for the list
        // brings all four windows into being if they are not there yet.
        return std::array<QWidget *, 4>{&macros::MorvaneMacros::instance(),
                                        &macros::MorvaneMacroEditor::instance(),
                                        &monitor::MonitorForm::instance(),
                                        &monitor::HeardForm::instance()};
    };

    // The modes and their selector
    l.modeIsPSK = [] { return window().ModeIsPSK(); };
    l.modeIsRTTY = [] { return window().ModeIsRTTY(); };
    l.isMode = [](qint16 mode) { return window().modes.isMode(mode); };
    l.currentMode = [] { return window().GetCurrentMode(); };
    // Acts on the mode buttons, as selectedModeButton does; currentMode and setCurrentMode go
    // through the window's own methods instead. The two pairs are separate requests, and a caller
    // that needs both has to make both.
    l.selectModeButton = [](qint16 mode) { window().modes.setMode(mode); };
    l.selectedModeButton = [] { return window().modes.currentMode(); };
    l.setCurrentMode = [](qint16 mode) { window().SetCurrentMode(mode); };
    l.setPrevMode = [](qint16 mode) { window().SetPrevMode(mode); };
    l.anybodyTransmitting = [] { return window().AnybodyTransmitting(); };
    l.showMacroBank = [](bool altBank) { window().macros().showBank(altBank); };
    // Runs the handler of the menu entry, so clearing from the display does just what choosing
    // that entry does.
    l.clearTransmitPane = [] { window().transmit.popXclear_Click(); };
    l.stopKeyDownTimer = [] { window().transmit.KeyDownTimer.stop(); };
    l.pasteStart = [] { return window().transmit.GetPasteStart(); };
    l.setAltDisplayFlag = [](bool value) { window().SetAltDisplayFlag(value); };

    // PSK
    l.pskReceiveModulationName = &psk::PSKXcvr::ReceiveModulationName;
    l.showPskNetChannel = [](const QString &n, bool explain) {
        window().psk().showNetChannel(n, explain);
    };
    l.pskActiveChannel = [] { return psk::PSKXcvr::ActiveChannel(); };
    l.setPskPaneEnabled = &psk::PSKXcvr::SetPaneEnabled;
    l.initializeWaterfallSpectrum = &psk::PSKXcvr::InitializeWaterfallSpectrum;
    // Starts the timer that empties a pane's waiting characters, if there are any. Panes 0 to 2
    // ask for the channel of the same number; pane 3 stands for the echo, which is asked for as
    // channel -1 but still uses CharTimer[3].
    l.startPskDrain = [](qint16 pane) {
        constexpr qint16 kEchoTimer = 3;
        constexpr qint32 kEchoChannel = -1;
        QTimer &timer = window().psk().CharTimer[std::size_t(pane)];
        // A running timer is left alone, because starting it again would begin its interval
        // afresh, and a steady flow of characters could keep putting off the next tick.
        if (psk::PSKXcvr::HoldsNewChar(pane == kEchoTimer ? kEchoChannel : pane) &&
            !timer.isActive())
            timer.start();
    };
    l.selectPskChannel = [](qint16 channel, bool copyToTransmit) {
        psk::PSKXcvr::SelectActiveChannel(channel, copyToTransmit);
    };
    l.pskNetLocked = [] { return window().psk().netLocked(); };
    l.showActiveChannelInPaneCombo = [] {
        // The combo is addressed by the channel number as text: channel 1 is chosen as "1".
        window().psk().chooseQsoPane(QString::number(psk::PSKXcvr::ActiveChannel()));
    };
    l.setPskVariant = &psk::PSKSpec::SetPsk;
    l.setPskBand = &psk::PSKXcvr::SetCurrentBandIndex;
    l.pskTransmitting = &psk::PSKXcvr::Transmitting;
    l.pskTransmitCharacter = &psk::PSKXcvr::TransmitCharacter;
    l.pskStartTransmit = &psk::PSKXcvr::StartTransmit;
    l.pskAbortTransmit = &psk::PSKXcvr::AbortTransmit;

    // RTTY
    l.mmttyEnable = &rtty::MMTTYModule::GetMMTTYEnable;
    l.rttyModemEnable = &rtty::RTTYModemModule::GetRTTYModemEnable;
    l.mmttyEnabled = &rtty::MMTTYModule::GetEnabled;
    l.rttyModemEnabled = &rtty::RTTYModemModule::GetEnabled;
    l.sorrelinEnabled = &rtty::SorrelinModule::GetSorrelinEnabled;
    l.mmttyPane = &rtty::MMTTYModule::GetReceivePane;
    l.rttyModemPane = &rtty::RTTYModemModule::GetReceivePane;
    l.sorrelinPane = &rtty::SorrelinModule::GetReceivePane;
    // RTTY's band is set through the MMTTY module, from the band's text.
    l.setRttyBand = [](const QString &band) { rtty::MMTTYModule::SetCurrentBandIndex(band); };
    l.updateRttyFreqPos = &rtty::MMTTYModule::UpdateFreqPos;
    // The test whether anything is waiting lies in the panel here, while the PSK link above makes
    // it itself.
    l.startRttyDrain = [](qint16 pane) { window().rtty().StartDrainIfHolding(pane); };
    l.rttyActiveChannel = &rtty::RTTYXcvr::GetActiveChannel;
    l.selectRttyChannel = &rtty::RTTYXcvr::SelectActiveChannel;
    l.rttyTransmitPaneChosen = [] { return window().rtty().transmitPaneChosen(); };
    l.rttyTransmitting = &rtty::RTTYXcvr::Transmitting;
    l.rttyImmediateTransmit = [] { return window().rtty().immediateTransmit(); };
    l.rttyTransmitCharacter = &rtty::RTTYXcvr::TransmitCharacter;
    // The link takes no argument, so the text that StartTransmit wants is filled in here with an
    // empty one.
    l.rttyStartTransmit = [] { rtty::RTTYXcvr::StartTransmit(QString()); };
    l.rttyAbortTransmit = &rtty::RTTYXcvr::AbortTransmit;

    // CW
    l.cwDequeue = &cw::CWXcvr::Dequeue;
    // Linked directly, like the other CWXcvr functions, since it needs no window; only the
    // immediate-transmit choice is read from the CW panel.
    l.cwTransmitting = &cw::CWXcvr::CWTransmitting;
    l.cwImmediateTransmit = [] { return window().cw().immediateTransmit(); };
    l.cwTransmitTrigger = &cw::CWXcvr::TransmitTrigger;
    l.cwTransmitCharacters = &cw::CWXcvr::TransmitCharacters;
    l.cwStartTransmit = &cw::CWXcvr::StartTransmit;

    // The QSO info panel and the log
    l.saveQSOContext = [] { return window().qsoInfo().saveContext(); };
    // The counterpart of saveQSOContext: it takes back a context that the link above returned, by
    // way of the same panel.
    l.restoreQSOContext = [](const qsoinfo::PaneContext &context) {
        window().qsoInfo().restoreContext(context);
    };
    // The flag is fixed to false here, so the display cannot ask for the other way of processing.
    l.processCallsignEnter = [] { window().qsoInfo().ProcessCallsignEnter(false); };
    l.qsoPanelControls = [] {
        std::vector<QWidget *> widgets;
        // Keeps just the widget of each entry, in the order of the list, because the display has
        // no use for the rest of PanelControl.
        for (const PanelControl &control : qsoPanelControls(window()))
            widgets.push_back(control.widget);
        return widgets;
    };
    l.showQSOInfoRow = [](qint16 row, bool shown) {
        // Goes through the row's check box, so a real change of state also sets off whatever is
        // connected to its toggling. The row is used as an index without a range check, so the
        // caller has to pass an existing one.
        qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->setChecked(shown);
    };
    l.udfListStyle = &qsoinfo::UserDefinedFieldsModule::ListStyle;
    // Called for its effect alone: instance() makes sure the layout window, with its row check
    // boxes, exists, and the returned reference is dropped.
    l.loadQSOInfoRows = [] { qsoinfo::QSOInfoLayout::instance(); };
    l.qsoInfoRowShown = [](qint16 row) {
        return qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->isChecked();
    };
    l.qsoInfoRowOf = &qsoinfo::QSOInfoLayout::QSOInfoRow;
    // The log functions are static and are linked without a wrapper, so their signatures have to
    // keep matching the links.
    l.logFieldError = &logging::PSKMinilog::LogFieldError;
    l.qsoStatus = &logging::PSKMinilog::GetQSOStatus;
    l.qsoStartTime = &logging::PSKMinilog::GetQSOStartTime;
    l.qsoStopTime = &logging::PSKMinilog::GetQSOStopTime;
    l.continueQSO = &logging::PSKMinilog::ContinueQSO;
    l.clearCallsignDependentInfo = &logging::PSKMinilog::ClearCallsignDependentInfo;
    return l;
}

// Linked before any window is built: the display's calls build the window
// when they need it, as they did when they reached it themselves.
[[maybe_unused]] const bool linkedAtStart = [] {
    // Runs during static initialization, before main(), so displayLinks() must not build a widget:
    // Qt needs its application object first. It only stores functions, and linked() creates its
    // pointer at first use, so no order between source files is relied on here.
    display::setShellLinks(displayLinks());
    return true;
}();

} // namespace

// To be called with the window while it is being built, before its panes first ask the display for
// anything. A later call for another window simply takes the place of the earlier one.
void linkDisplay(MorvaneMain &m)
{
    // Noted first, so that any link the display uses while the set is being installed already
    // finds this window.
    linked() = &m;
    display::setShellLinks(displayLinks());
}

} // namespace mainwindow
