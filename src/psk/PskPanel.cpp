// The PSK panel's controls, engine timers and procedures.
#include "psk/PskPanel.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace psk {

// Makes no controls: their pointers stay null until the create functions have run, and most of the
// setters below use them without a test.
PskPanel::PskPanel(QWidget &window)
    : m_window(window)
{
}

PskPanel::~PskPanel()
{
    // Replaces the shared links with a default-made set, so that hooks into the window do not
    // outlive the panel.
    setShellLinks({});
}

QGroupBox *PskPanel::receiveFrame() const
{
    return shellLinks().receiveFrame();
}

// The shell links must be set before this runs, because receiveFrame() supplies the parent of the
// IMD and status controls; with a null parent Qt would make them separate top-level windows.
// TransmitFrame is made before the "ID" labels that are its children.
void PskPanel::createPSKControls()
{
    TransmitFrame = new QGroupBox(QStringLiteral("PSK transmit"), &m_window);
    TransmitFrame->setObjectName(QStringLiteral("TransmitFrame"));
    TransmitFrame->setGeometry(8, 684, 880, 56);
    IMDShading = new QWidget(receiveFrame());
    IMDShading->setGeometry(600, 16, 200, 36);
    // This caption and the "peak" one are kept in no member. place() finds them again by their
    // exact texts, so a changed text here would lose the link to its reading there.
    auto *imdCaption = new QLabel(QStringLiteral("IMD"), receiveFrame());
    imdCaption->setGeometry(604, 24, 28, 20);
    RcvIMD = new QLabel(receiveFrame());
    RcvIMD->setObjectName(QStringLiteral("RcvIMD"));
    RcvIMD->setGeometry(636, 24, 40, 20);
    auto *peakCaption = new QLabel(QStringLiteral("peak"), receiveFrame());
    peakCaption->setGeometry(680, 24, 32, 20);
    PeakIMD = new QLabel(receiveFrame());
    PeakIMD->setObjectName(QStringLiteral("PeakIMD"));
    PeakIMD->setGeometry(714, 24, 40, 20);
    ResetIMDcmd = new QPushButton(QStringLiteral("X"), receiveFrame());
    ResetIMDcmd->setGeometry(758, 22, 24, 24);
    ReceiveStatus = new QLabel(receiveFrame());
    ReceiveStatus->setObjectName(QStringLiteral("ReceiveStatus"));
    ReceiveStatus->setAutoFillBackground(true);
    ReceiveStatus->setGeometry(812, 24, 20, 20);
    ReceiveStatus->hide();
    for (std::size_t i = 0; i < XmitStatus.size(); ++i) {
        XmitStatus[i] = new QLabel(QStringLiteral("ID"), TransmitFrame);
        // A step of 40 for labels 32 wide leaves gaps of 8: the first stands at x 8, the second at
        // 48, the third at 88.
        XmitStatus[i]->setGeometry(8 + int(i) * 40, 24, 32, 20);
        XmitStatus[i]->hide();
    }
    createPSKPanelSettingControls();
    createPSKXcvrControls();
    // Without a tuning panel in the links its controls are simply not made.
    if (tuning::TuningPanel *tuning = shellLinks().tuning())
        tuning->createTuningControls();
}

void PskPanel::createPSKPanelSettingControls()
{
    PSKAFCLabel = new QLabel(QStringLiteral("AFC"), receiveFrame());
    PSKAFCLabel->setObjectName(QStringLiteral("PSKAFCLabel"));
    PSKAFCLabel->setGeometry(520, 24, 28, 20);
    SwitchModulationCmd = new QPushButton(QStringLiteral("~"), receiveFrame());
    SwitchModulationCmd->setObjectName(QStringLiteral("SwitchModulationCmd"));
    SwitchModulationCmd->setGeometry(552, 22, 24, 24);
    BroadBandDecodeCheck = new QCheckBox(receiveFrame());
    BroadBandDecodeCheck->setObjectName(QStringLiteral("BroadBandDecodeCheck"));
    BroadBandDecodeCheck->setGeometry(436, 24, 20, 20);
    BBDLabel = new QLabel(QStringLiteral("BBD"), receiveFrame());
    BBDLabel->setObjectName(QStringLiteral("BBDLabel"));
    BBDLabel->setGeometry(458, 24, 32, 20);
    // The window is the context, so the connection ends with it; the lambda holds this panel,
    // which must therefore live as long as the box can be toggled. The timer connections below
    // follow the same rule.
    QObject::connect(BroadBandDecodeCheck, &QCheckBox::toggled, &m_window, [this] { BroadBandDecodeCheck_Click(); });
}

void PskPanel::BroadBandDecodeCheck_Click()
{
    // When setBroadbandDecode() toggled the box to match the setting, the two agree already and
    // nothing is written back, which keeps the two sides from setting each other in a ring.
    if (config::monitorEnabled() != BroadBandDecodeCheck->isChecked())
        config::setMonitorEnabled(BroadBandDecodeCheck->isChecked());
    shellLinks().restoreFocus();
}

// Only names, configures and connects; no timer is started here. createPSKControls() must have
// run, since ResetIMDcmd is connected at the end. The identification timers get just their name,
// interval and mode in this function.
void PskPanel::connectPSKTimers()
{
    struct Design
    {
        QTimer *timer;
        const char *name;
        int intervalMs;
        bool singleShot;
    };
    // Intervals as the window was designed; the PSK start-up sets its own.
    const Design timers[] = {
        {&DataTimer, "DataTimer", 1, true},
        {&StatusTimer, "StatusTimer", 1, true},
        {&IMDTimer, "IMDTimer", 1, true},
        {&IMDBlankingTimer, "IMDBlankingTimer", 1000, false},
        {&ReceiveStatusTimer, "ReceiveStatusTimer", 10000, true},
        {&CharTimer[0], "CharTimer0", 1, true},
        {&CharTimer[1], "CharTimer1", 1, true},
        {&CharTimer[2], "CharTimer2", 2, true},
        {&CharTimer[3], "CharTimer3", 1, true},
        {&MonitorCharTimer, "MonitorCharTimer", 1, true},
        {&IdentificationTimer[0], "IdentificationTimer0", 60000, false},
        {&IdentificationTimer[1], "IdentificationTimer1", 60000, false},
        {&IdentificationTimer[2], "IdentificationTimer2", 60000, false},
    };
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
        d.timer->setSingleShot(d.singleShot);
    }
    QObject::connect(&DataTimer, &QTimer::timeout, &m_window, [this] { DataTimer_Timer(); });
    QObject::connect(&StatusTimer, &QTimer::timeout, &m_window, [this] { StatusTimer_Timer(); });
    QObject::connect(&IMDTimer, &QTimer::timeout, &m_window, [this] { IMDTimer_Timer(); });
    QObject::connect(&IMDBlankingTimer, &QTimer::timeout, &m_window, [this] { IMDBlankingTimer_Timer(); });
    QObject::connect(&ReceiveStatusTimer, &QTimer::timeout, &m_window, [this] { ReceiveStatusTimer_Timer(); });
    QObject::connect(&MonitorCharTimer, &QTimer::timeout, &m_window, [this] { MonitorCharTimer_Timer(); });
    // The index is captured by value, so each timer keeps its own channel number after the loop
    // has moved on.
    for (std::size_t i = 0; i < CharTimer.size(); ++i)
        QObject::connect(&CharTimer[i], &QTimer::timeout, &m_window, [this, i] { CharTimer_Timer(qint16(i)); });
    QObject::connect(ResetIMDcmd, &QPushButton::clicked, &m_window, [this] { ResetIMDcmd_Click(); });
}

void PskPanel::DataTimer_Timer()
{
    // A single-shot timer is already inactive when it fires by itself. The stop counts when the
    // handler is called directly: it cancels a shot still pending, which would otherwise run the
    // handler a second time.
    DataTimer.stop();
    psk::PSKXcvr::UpdateSignalQuality(pskengine::fnGetSignalLevel(psk::PSKXcvr::ActiveChannel()));
    psk::PSKXcvr::Update();
}

void PskPanel::StatusTimer_Timer()
{
    StatusTimer.stop();
    psk::PSKXcvr::HandleNewStatus();
}

void PskPanel::IMDTimer_Timer()
{
    IMDTimer.stop();
    psk::PSKXcvr::HandleNewIMDInfo();
}

void PskPanel::IMDBlankingTimer_Timer()
{
    // Unlike its neighbours this handler does not stop its timer, which is periodic, so the IMD
    // readings are cleared again after each interval while it runs.
    psk::PSKXcvr::ClearIMDInfo();
}

void PskPanel::ReceiveStatusTimer_Timer()
{
    ReceiveStatusTimer.stop();
    // Starting the timer again before it fires begins the wait anew, so the label goes only after
    // a full interval without a restart.
    ReceiveStatus->hide();
}

void PskPanel::MonitorCharTimer_Timer()
{
    MonitorCharTimer.stop();
    // Guards against re-entry: should events be processed while HandleNewMonitorChar() is still at
    // work, a tick arriving then returns at once and does not start a second pass inside the
    // first.
    if (MonitorCharTimerBusy)
        return;
    MonitorCharTimerBusy = true;
    psk::PSKXcvr::HandleNewMonitorChar();
    MonitorCharTimerBusy = false;
}

// The road of a received character: the engine's message enables the
// channel's timer; its tick takes the characters from the channel's ring to
// the pane, unless the pane is held (UnlockPane restarts the timer). Timer 3
// drains the echo of sent text into the active channel's pane.
void PskPanel::CharTimer_Timer(qint16 index)
{
    // Valid indexes are 0 to 3. The test comes before the cast to an unsigned type, which would
    // turn -1 into a huge index.
    if (index < 0 || index >= qint16(CharTimer.size()))
        return;
    // Stopped before the characters are taken, not after: a start that comes while the loop below
    // is writing then survives and brings another tick for what arrived late.
    CharTimer[std::size_t(index)].stop();
    display::ReceivePanes *shown = shellLinks().panes();
    if (!shown)
        return;
    display::ReceivePanes &panes = *shown;
    // Nothing has been taken from the ring at this point, so a refused hold loses no character;
    // they wait there for the next tick.
    if (!panes.tryHold(index, display::PaneOwner::Psk))
        return;
    constexpr qint16 kEchoTimer = 3;
    constexpr qint32 kEchoChannel = -1;
    const bool echo = index == kEchoTimer;
    const display::PaneSource source =
        echo ? display::PaneSource::pskEcho() : display::PaneSource::pskChannel(index);
    for (;;) {
        // The echo has two numbers: index 3 for its timer and its hold, channel -1 for its ring.
        const qint32 character = PSKXcvr::GetNewChar(echo ? kEchoChannel : index);
        // Asked again for each character, so echoed text follows the active channel if that
        // changes during the loop.
        const qint16 pane = echo ? PSKXcvr::ActiveChannel() : index;
        // A character of 0 ends the loop; the range test keeps an active channel that is no pane
        // from reaching write().
        if (character == 0 || pane < 0 || pane >= common::kReceivePaneCount)
            break;
        // Only text on the active channel sets the blanking going. The isActive() test matters:
        // start() on a running timer begins its interval again, so steady text would put off the
        // clearing for as long as it kept coming.
        if (index == PSKXcvr::ActiveChannel() && !IMDBlankingTimer.isActive())
            IMDBlankingTimer.start();
        if (!panes.write(pane, character, source))
            break;
    }
    // The breaks in the loop all lead here. A return from inside it would leave the pane held, and
    // later ticks could be refused.
    panes.release(index, display::PaneOwner::Psk);
}

void PskPanel::ResetIMDcmd_Click()
{
    psk::PSKXcvr::ResetPeakImd();
    shellLinks().restoreFocus();
}

void PskPanel::IDCmd_Click()
{
    // A repeating macro is ended first, so that it does not go on beside the identification.
    shellLinks().terminateRepeatMacro();
    TransmitCWID();
    IDCmd->setEnabled(false); // until the next transmit state
    shellLinks().restoreFocus();
}

// Both start from the stored frequency, which follows the engine at its
// next data message.
void PskPanel::NextSignalCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.NextSignalCmd_Click"), [] {
        // The stored frequency is rounded to a whole number, halves going to the even neighbour in
        // the default rounding mode: 1000.5 gives 1000, 1001.5 gives 1002. The second argument,
        // 3500 here and 100 in PrevSignalCmd_Click(), is all that differs between the two searches
        // and so decides their direction.
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 3500));
        // The peak was measured on the signal just left; kept, it would stand as the new signal's
        // highest value.
        psk::PSKXcvr::ResetPeakImd();
    });
    shellLinks().restoreFocus();
}
void PskPanel::PrevSignalCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PrevSignalCmd_Click"), [] {
        psk::PSKXcvr::SetReceiveFrequency(pskengine::fnGetClosestPeak(
            qint32(std::nearbyint(psk::PSKXcvr::GetReceiveAudioFrequency())), 100));
        psk::PSKXcvr::ResetPeakImd();
    });
    shellLinks().restoreFocus();
}

// --- What the other rooms ask of this one ------------------------------------------

void PskPanel::createStartCmd(QWidget *window)
{
    // This button and the five controls made below get only a text and a first parent here;
    // place() later hands them to the receive or transmit frame through layout.adopt.
    StartXmitCmd = new QPushButton(QStringLiteral("Start"), window);
}

void PskPanel::createQSOPaneCombo(QWidget *window)
{
    QSOPaneCombo = new QComboBox(window);
}

void PskPanel::createReplayCmd(QWidget *window)
{
    ReplayCmd = new QPushButton(QStringLiteral("W25"), window);
}

void PskPanel::createTuneCheckbox(QWidget *window)
{
    TuneCheckbox = new QCheckBox(QStringLiteral("tune"), window);
}

void PskPanel::createSplitCheck(QWidget *window)
{
    PSKSplitCheck = new QCheckBox(QStringLiteral("split"), window);
}

void PskPanel::createOptimalOffsetCmd(QWidget *window)
{
    OptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), window);
}

void PskPanel::connectSplitCheck(QObject *context)
{
    // Until this is called, setting the box does not reach PSKSplitCheck_Click(), so nothing is
    // saved; afterwards each change of its value does.
    QObject::connect(PSKSplitCheck, &QCheckBox::toggled, context,
                     [this] { PSKSplitCheck_Click(); });
}

// Needs the controls of all the create functions, those of createPSKOffsetControls() among them,
// and both functions of the layout filled in, since calling an empty std::function throws.
void PskPanel::place(QGroupBox *receiveFrame, const Layout &layout)
{
    // Only x and width come from the layout here; top and height keep what placeTransmitFrameTop()
    // and setTransmitFrameHeight() gave them.
    TransmitFrame->setGeometry(layout.transmit.x(), TransmitFrame->y(), layout.transmit.width(),
                               TransmitFrame->height());
    // Boxes and readings stay on one row with the labels that caption them.
    BBDLabel->setBuddy(BroadBandDecodeCheck);
    PSKAFCLabel->setBuddy(RcvAFCEnabledCheckbox);
    // Looks at direct children only, so a label with the same text deeper inside another control
    // is not taken for a caption.
    for (QLabel *caption : receiveFrame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (caption->text() == QLatin1String("IMD"))
            caption->setBuddy(RcvIMD);
        else if (caption->text() == QLatin1String("peak"))
            caption->setBuddy(PeakIMD);
    }
    // Adopting comes before flowing, so that the rows are made with the newcomers in the frame; a
    // control taken in later would miss them.
    layout.adopt(receiveFrame, {OptimalOffsetCmd, ReplayCmd});
    QSOPaneLabel->setBuddy(QSOPaneCombo);
    layout.adopt(TransmitFrame, {StartXmitCmd, TuneCheckbox, PSKSplitCheck, SetTXFreqFromRXFreqCmd,
                                 QSOPaneLabel, QSOPaneCombo});
    // Their controls were designed on one row as wide as the window.
    layout.flow(receiveFrame, {IMDShading});
    layout.flow(TransmitFrame, {});
    // The shading stands behind the IMD readings, from the caption before them.
    QRect readings = RcvIMD->geometry().united(ResetIMDcmd->geometry());
    // The 32 pixels are the caption's share: it was designed at x 604 and the reading at 636. The
    // rectangle is measured only after the flow, which may have moved both.
    readings.setLeft(readings.left() - 32);
    // In the designed positions the readings and the reset button span 636 to 782 across and 22 to
    // 46 down. With the caption and a margin of 2 the shading becomes x 602, y 20, 182 wide and 28
    // high.
    IMDShading->setGeometry(readings.adjusted(-2, -2, 2, 2));
    IMDShading->lower();
}

int PskPanel::transmitFrameHeight() const
{
    return TransmitFrame->height();
}

void PskPanel::setTransmitFrameHeight(int height)
{
    TransmitFrame->resize(TransmitFrame->width(), height);
}

void PskPanel::setStartEnabled(bool enabled)
{
    StartXmitCmd->setEnabled(enabled);
}

void PskPanel::setOptimalOffsetEnabled(bool enabled)
{
    OptimalOffsetCmd->setEnabled(enabled);
}

void PskPanel::hideReplayCmd()
{
    ReplayCmd->hide();
}

void PskPanel::setTuneTicked(bool ticked)
{
    TuneCheckbox->setChecked(ticked);
}

bool PskPanel::splitTicked() const
{
    return PSKSplitCheck->isChecked();
}

void PskPanel::setSplitTicked(bool ticked)
{
    // setChecked() signals only a change of value. Once connectSplitCheck() has run, such a change
    // also stores the setting through PSKSplitCheck_Click(); setting the same value again does
    // nothing.
    PSKSplitCheck->setChecked(ticked);
}

// What the other rooms ask of this one.

bool PskPanel::netLocked() const
{
    return TXFreqLock->isChecked();
}

// Shows the state and does not alter it. With the box ticked, channel "2" gives the caption "net
// ch 2"; unticked, the caption is plain "net" and the channel appears only in the hint of "Set
// Freq". Without explain the hints keep their last text.
void PskPanel::showNetChannel(const QString &channel, bool explain)
{
    if (explain)
        SetTXFreqFromRXFreqCmd->setToolTip(
            QStringLiteral("set transmit frequency to that of receive channel ") + channel);
    if (TXFreqLock->isChecked()) {
        TXFreqLock->setText(QStringLiteral("net ch ") + channel);
        if (explain)
            TXFreqLock->setToolTip(
                QStringLiteral("lock transmit frequency that of receive channel ") + channel);
    } else {
        TXFreqLock->setText(QStringLiteral("net"));
        if (explain)
            StartXmitCmd->setToolTip(QStringLiteral("start transmitting"));
    }
}

void PskPanel::chooseQsoPane(const QString &channel)
{
    common::Common::SetCombo(QSOPaneCombo, channel);
}

void PskPanel::setNet(bool on)
{
    // A change runs TXFreqLock_Click() by way of the toggled signal, so the lock is saved and the
    // QSO pane box enabled or disabled just as after a click.
    TXFreqLock->setChecked(on);
}

void PskPanel::setAfc(bool on)
{
    RcvAFCEnabledCheckbox->setChecked(on);
}

bool PskPanel::tuneUsable() const
{
    // The null test lets this be asked before createTuneCheckbox() has run. tuneOn() and setTune()
    // have no such test and need the box to exist.
    return TuneCheckbox && TuneCheckbox->isEnabled();
}

bool PskPanel::tuneOn() const
{
    return TuneCheckbox->isChecked();
}

void PskPanel::setTune(bool on)
{
    TuneCheckbox->setChecked(on);
}

void PskPanel::setSplit(bool on)
{
    PSKSplitCheck->setChecked(on);
}

QString PskPanel::peakImdText() const
{
    return PeakIMD->text();
}

QString PskPanel::receiveFrequencyText() const
{
    return RXFreq->text();
}

QString PskPanel::transmitFrequencyText() const
{
    return TXFreq->text();
}

// The box's own handler sets the tab's box back only when they differ.
void PskPanel::setBroadbandDecode(bool on)
{
    if (BroadBandDecodeCheck->isChecked() != on)
        BroadBandDecodeCheck->setChecked(on);
}

void PskPanel::setBroadbandHint(const QString &hint)
{
    BBDLabel->setToolTip(hint);
}

QString PskPanel::chosenQsoPane() const
{
    return QSOPaneCombo->currentText();
}

void PskPanel::hideTransmitStatus(qint16 pane)
{
    // The index is not checked: pane must lie between 0 and kReceivePaneCount - 1, and
    // createPSKControls() must have made the labels.
    XmitStatus[std::size_t(pane)]->setVisible(false);
}

void PskPanel::enableXcvrControls(bool enabled)
{
    // setOptimalOffsetEnabled() switches this same button, so the later of the two calls decides
    // its state.
    OptimalOffsetCmd->setEnabled(enabled);
    PSKSplitCheck->setEnabled(enabled);
}

QRect PskPanel::transmitFrameGeometry() const
{
    return TransmitFrame->geometry();
}

void PskPanel::placeTransmitFrameTop(int top)
{
    TransmitFrame->move(TransmitFrame->x(), top);
}

} // namespace psk
