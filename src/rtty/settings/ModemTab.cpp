// The External Modem tab: the modem switch, its model, speed, shift,
// reversal and unshift-on-space, its modulation with transceiver modes and
// offsets, and its serial port. The modem's module applies and saves.
#include "common/ErrorTrap.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "config/LiveSettings.h"
#include "rtty/settings/ModemTab.h"
#include "rtty/settings/RTTYModulationGrid.h"
#include "rtty/settings/RttyModulation.h"
#include "rtty/settings/RttyTab.h"
#include "config/tabs/TabWidgets.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "platform/KeyAdapter.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace config {

namespace {

namespace MMTTYModule = rtty::MMTTYModule;
namespace RTTYModemModule = rtty::RTTYModemModule;
namespace RTTYXcvr = rtty::RTTYXcvr;

// Calls the handler only when the list lands on a real entry. Qt reports index -1 when a list is
// emptied or its selection is removed, and the test drops that, so handlers may read
// currentIndex() without checking for -1. The signal also fires when code changes the index, not
// just on a user's choice, and stays silent when the same entry is picked again. The context
// object ends the connection when it is destroyed, which matters because the handlers capture the
// tab.
void onListChoice(QComboBox *list, QObject *context, std::function<void()> handler)
{
    QObject::connect(list, &QComboBox::currentIndexChanged, context,
                     [handler = std::move(handler)](int index) {
                         if (index >= 0)
                             handler();
                     });
}

} // namespace

// Creates the controls but connects nothing, so building them runs no handler. page() and
// connectSignals() both use these pointers and rely on this having run first.
ModemTab::ModemTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// Each control gets window() as its parent so that it has an owner before page() lays it out.
// Creation is kept apart from layout so that the controls exist even while no page has been built.
void ModemTab::createControls()
{
    TransmitPaneControlChars = check("Send control characters from Transmit Pane");
    ModemPortSel = new QComboBox(window());
    RTTYModemEnabled = check("enabled");
    RTTYModemModel = new QComboBox(window());
    RTTYModemSpeedCombo = new QComboBox(window());
    RTTYModemShiftCombo = new QComboBox(window());
    RTTYModemUSOSCheck = new QCheckBox(QStringLiteral("unshift on space"), window());
    RTTYModemReverseRcvCheck = new QCheckBox(QStringLiteral("receive"), window());
    RTTYModemReverseXmitCheck = new QCheckBox(QStringLiteral("transmit"), window());
    m_modemModeGroup = new QButtonGroup(this);
    // The captions repeat, so the text cannot tell the buttons apart; the position does. The table
    // has four entries and the loop runs over the whole button array, so a longer array would need
    // more captions here.
    static const char *const sidebands[] = {"LSB", "LSB", "USB", "USB"};
    for (std::size_t i = 0; i < RTTYModemModeButton.size(); ++i) {
        RTTYModemModeButton[i] = new QRadioButton(QString::fromLatin1(sidebands[i]), window());
        // The group id is the array index, and connectSignals() hands that id to
        // RTTYModemModeButton_Click as the chosen mode.
        m_modemModeGroup->addButton(RTTYModemModeButton[i], int(i));
    }
    // The loop variable is a reference to the pointer, so the assignment fills the array slot and
    // not a copy.
    for (QComboBox *&list : RTTYModemXcvrModeCombo)
        list = new QComboBox(window());
    // Mode 2 gets no offset box. Code walking this array must skip slot 2, as connectSignals()
    // does with the same index list.
    for (int i : {0, 1, 3})
        RTTYModemModeOffset[std::size_t(i)] = new QLineEdit(window());
    for (QLineEdit *&box : RTTYModemOptimalOffset)
        box = new QLineEdit(window());
    ModemSpeedSel = new QComboBox(window());
    ModemWordlenSel = new QComboBox(window());
    ModemStopBitsSel = new QComboBox(window());
    ModemParitySel = new QComboBox(window());
    ResetRttyModemCmd = new QPushButton(QStringLiteral("Reset"), window());
}

// Returns a widget without a parent, so the caller has to take ownership.
QWidget *ModemTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *model = new QVBoxLayout;
    model->addWidget(RTTYModemModel);
    model->addStretch(1);
    grid->addWidget(tabFrame("Model", model), 0, 0);

    auto *port = new QFormLayout;
    port->addRow(tabCaption("port number"), ModemPortSel);
    port->addRow(tabCaption("baud rate"), ModemSpeedSel);
    port->addRow(tabCaption("word length"), ModemWordlenSel);
    port->addRow(tabCaption("stop  bits"), ModemStopBitsSel);
    port->addRow(tabCaption("parity"), ModemParitySel);
    // Spans rows 0 and 1 beside the model frame, which is why the RTTY frame below starts at row
    // 2.
    grid->addWidget(tabFrame("Serial port", port), 0, 1, 2, 1);

    auto *rtty = new QGridLayout;
    rtty->addWidget(RTTYModemEnabled, 0, 0);
    rtty->addWidget(RTTYModemUSOSCheck, 0, 1);
    auto *speed = new QVBoxLayout;
    speed->addWidget(RTTYModemSpeedCombo);
    rtty->addWidget(tabFrame("speed", speed), 1, 0);
    auto *shift = new QVBoxLayout;
    shift->addWidget(RTTYModemShiftCombo);
    rtty->addWidget(tabFrame("shift", shift), 1, 1);
    auto *reverse = new QVBoxLayout;
    reverse->addWidget(RTTYModemReverseRcvCheck);
    reverse->addWidget(RTTYModemReverseXmitCheck);
    rtty->addWidget(tabFrame("reverse", reverse), 1, 2);

    QGridLayout *modulation = rttyModulationGrid(RTTYModemModeButton, RTTYModemXcvrModeCombo,
                                                 RTTYModemModeOffset, RTTYModemOptimalOffset);
    rtty->addWidget(tabFrame("modulation and transceiver mode", modulation), 2, 0, 1, 3);
    grid->addWidget(tabFrame("RTTY", rtty), 2, 0, 1, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(TransmitPaneControlChars);
    bottom->addStretch(1);
    bottom->addWidget(ResetRttyModemCmd);
    grid->addLayout(bottom, 3, 0, 1, 2);
    return page;
}

// Meant to run once per tab: a second call would add a second set of connections and run the
// lambda handlers twice per change. The toggled signals, like the list signals, also fire when
// code sets a control, so these handlers cannot assume that a user acted.
void ModemTab::connectSignals()
{
    connect(RTTYModemEnabled, &QCheckBox::toggled, this, &ModemTab::RTTYModemEnabled_Click);
    onListChoice(RTTYModemModel, this, [this] { RTTYModemModel_Click(); });
    onListChoice(RTTYModemSpeedCombo, this, [this] { RTTYModemSpeedCombo_Click(); });
    onListChoice(RTTYModemShiftCombo, this, [this] { RTTYModemShiftCombo_Click(); });
    connect(RTTYModemUSOSCheck, &QCheckBox::toggled, this, &ModemTab::RTTYModemUSOSCheck_Click);
    connect(RTTYModemReverseRcvCheck, &QCheckBox::toggled, this,
            [this] { RTTYModemReverseCheck_Click(false); });
    connect(RTTYModemReverseXmitCheck, &QCheckBox::toggled, this,
            [this] { RTTYModemReverseCheck_Click(true); });
    // An exclusive group reports both the button switched on and the one switched off. Moving from
    // mode 0 to mode 3 gives a report for each id, and the test lets only id 3 through, so the
    // handler runs once per change.
    connect(m_modemModeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            RTTYModemModeButton_Click(qint16(id));
    });
    // The index is captured by value; a reference would dangle once the loop ends.
    for (qint16 i = 0; i < 4; ++i)
        onListChoice(RTTYModemXcvrModeCombo[std::size_t(i)], this,
                     [this, i] { RTTYModemXcvrModeCombo_Click(i); });
    // Offsets may be negative, hence the signed filter, while the tone boxes below accept digits
    // only. The key filter and the range keeper are given the same handler, so both routes end in
    // the same update.
    for (int i : {0, 1, 3}) {
        tabKeys(RTTYModemModeOffset[std::size_t(i)], KeyFilter::SignedDigits,
                  [this] { RTTYModemModeOffset_KeyUp(); });
        keepInRange(RTTYModemModeOffset[std::size_t(i)], ranges::kDisplayOffset,
                    [this] { RTTYModemModeOffset_KeyUp(); });
    }
    for (QLineEdit *box : RTTYModemOptimalOffset) {
        tabKeys(box, KeyFilter::Digits, [this] { RTTYModemOptimalOffset_KeyUp(); });
        keepInRange(box, ranges::kAudioTone, [this] { RTTYModemOptimalOffset_KeyUp(); });
    }
    onListChoice(ModemPortSel, this, [this] { ModemPortSel_Click(); });
    // The four line settings share one handler, and the enum value tells it which list to read.
    onListChoice(ModemSpeedSel, this, [this] { ModemLineSel_Click(ModemLine::Speed); });
    onListChoice(ModemWordlenSel, this, [this] { ModemLineSel_Click(ModemLine::Wordlen); });
    onListChoice(ModemStopBitsSel, this, [this] { ModemLineSel_Click(ModemLine::StopBits); });
    onListChoice(ModemParitySel, this, [this] { ModemLineSel_Click(ModemLine::Parity); });
    connect(ResetRttyModemCmd, &QPushButton::clicked, this, &ModemTab::ResetRttyModemCmd_Click);
    connect(TransmitPaneControlChars, &QCheckBox::toggled, this,
            &ModemTab::TransmitPaneControlChars_Click);
}

// Runs on switching on and on switching off, without passing the new state along. Both calls sit
// in one trap, so an exception from the first skips the second.
void ModemTab::RTTYModemEnabled_Click()
{
    common::trapErrors(tabHandler("RTTYModemEnabled_Click"), [] {
        RTTYXcvr::UpdateTuneVisibility();
        RTTYModemModule::EnableClick();
    });
}

void ModemTab::RTTYModemModel_Click()
{
    common::trapErrors(tabHandler("RTTYModemModel_Click"),
                           [] { RTTYModemModule::ModelChange(); });
}

void ModemTab::RTTYModemSpeedCombo_Click()
{
    common::trapErrors(tabHandler("RTTYModemSpeedCombo_Click"),
                           [] { RTTYModemModule::SpeedChange(); });
}

void ModemTab::RTTYModemShiftCombo_Click()
{
    common::trapErrors(tabHandler("RTTYModemShiftCombo_Click"),
                           [] { RTTYModemModule::ShiftChange(); });
}

void ModemTab::RTTYModemUSOSCheck_Click()
{
    common::trapErrors(tabHandler("RTTYModemUSOSCheck_Click"),
                           [] { RTTYModemModule::SetUSOS(); });
}

// Serves both reversal boxes; the flag picks the box, the handler name given to the trap and the
// module call. Only the direction that changed is applied.
void ModemTab::RTTYModemReverseCheck_Click(bool transmit)
{
    common::trapErrors(tabHandler(transmit ? "RTTYModemReverseXmitCheck_Click"
                                                 : "RTTYModemReverseRcvCheck_Click"),
                           [this, transmit] {
                               QCheckBox *box = transmit ? RTTYModemReverseXmitCheck
                                                         : RTTYModemReverseRcvCheck;
                               // The panel may be absent. Only the mirroring is skipped then, and
                               // the reversal is still applied below.
                               if (auto *panel = rtty::shellLinks().panel())
                                   panel->MirrorRTTYReverse(1, transmit, box->isChecked());
                               if (transmit)
                                   RTTYModemModule::SetTransmitReversal();
                               else
                                   RTTYModemModule::SetReceiveReversal();
                           });
}

void ModemTab::RTTYModemModeButton_Click(qint16 index)
{
    RttyModulation::ModeButton_Click(setup(), RttyPath::Modem, index);
}

// The index is ignored because the modulation code is told only the path, not which list changed.
// The parameter stays because connectSignals() and nameDataModes() pass one.
void ModemTab::RTTYModemXcvrModeCombo_Click(qint16)
{
    RttyModulation::XcvrModeCombo_Click(RttyPath::Modem);
}

void ModemTab::RTTYModemModeOffset_KeyUp()
{
    RttyModulation::ModeOffset_KeyUp(RttyPath::Modem);
}

void ModemTab::RTTYModemOptimalOffset_KeyUp()
{
    RttyModulation::OptimalOffset_KeyUp(RttyPath::Modem);
}

// The list position is itself the port number: entry 0 passes 0 and entry 3 passes 3, with no
// offset, unlike the line settings below. Inserting or reordering entries would therefore change
// the port selected.
void ModemTab::ModemPortSel_Click()
{
    common::trapErrors(tabHandler("ModemPortSel_Click"), [this] {
        const qint16 port = qint16(ModemPortSel->currentIndex());
        captionCwExternalModem(port);
        rtty::RTTYComm::instance().SetModemPort(port);
    });
}

// Turns a list position into a one-based setting: the first entry, index 0, passes 1, and the
// fifth, index 4, passes 5. The entry order in each list is thus part of the contract with
// RTTYComm.
void ModemTab::ModemLineSel_Click(ModemLine which)
{
    // Indexed by the enum's integer value, so the names must stay in the order in which ModemLine
    // declares its values.
    static const char *const names[] = {"ModemSpeedSel_Click", "ModemWordlenSel_Click",
                                        "ModemStopBitsSel_Click", "ModemParitySel_Click"};
    common::trapErrors(tabHandler(names[int(which)]), [this, which] {
        rtty::RTTYComm &comm = rtty::RTTYComm::instance();
        switch (which) {
        case ModemLine::Speed:
            return comm.SetModemSpeed(qint16(ModemSpeedSel->currentIndex() + 1));
        case ModemLine::Wordlen:
            return comm.SetModemWordLen(qint16(ModemWordlenSel->currentIndex() + 1));
        case ModemLine::StopBits:
            return comm.SetModemStopBits(qint16(ModemStopBitsSel->currentIndex() + 1));
        case ModemLine::Parity:
            return comm.SetModemParity(qint16(ModemParitySel->currentIndex() + 1));
        }
    });
}

void ModemTab::ResetRttyModemCmd_Click()
{
    common::trapErrors(tabHandler("ResetRTTYModemCmd_Click"),
                           [] { RTTYModemModule::ResetRTTYModem(); });
}

void ModemTab::TransmitPaneControlChars_Click()
{
    common::trapErrors(tabHandler("TransmitPaneControlChars_Click"),
                           [] { rtty::shellLinks().updateCwAutoStartStop(); });
}

// Renames the data modes in all four transceiver mode lists. Each list gets a callback into the
// handler that a user's choice runs, so a rename can be followed by the same update.
void ModemTab::nameDataModes(const QString &lower, const QString &upper)
{
    for (qint16 i = 0; i < 4; ++i)
        MorvaneSetup::renameDataModes(RTTYModemXcvrModeCombo[std::size_t(i)], lower, upper,
                                      [this, i] { RTTYModemXcvrModeCombo_Click(i); });
}

} // namespace config

namespace rtty {

// Registers a factory, not a page: no tab exists until the factory is called with a setup, and
// each call makes a new one whose raw pointer goes to the caller. The lambda captures nothing, so
// it can outlive this function.
void registerModemSetupPage()
{
    config::registerSetupPage(
        {8, "External Modem", "RTTYModemSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::ModemTab(setup); }});
}

} // namespace rtty
