// The PTT tab: the one PTT method and port every transmitter shares. The
// owning modules apply and save each change.
#include "config/tabs/PttTab.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/FolderBrowser.h"
#include "common/SettingsKeys.h"
#include "config/ConfigShellLinks.h"
#include "config/KeyFilters.h"
#include "config/LiveSettings.h"
#include "config/ModeLinks.h"
#include "config/MultiMedia.h"
#include "config/PttPortCaption.h"
#include "config/SetupPage.h"
#include "config/tabs/TabWidgets.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Shell.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace config {

namespace {

using common::OperatingMode::Index;

bool pttModeSet(Index mode)
{
    return answer(shellLinks().modeIs, false, qint16(mode));
}

// The set button's index; -1 when none is.
template <std::size_t N> int pttSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    // Null entries are skipped because optionGroup leaves one where a caption is null; they still
    // count, so the index stays equal to the button's id in the group.
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

} // namespace

PttTab::PttTab(MorvaneSetup &setup) : TabBase(setup)
{
    // page() and connectSignals() use the controls without a null check, so they have to exist
    // before either runs.
    createControls();
}

void PttTab::createControls()
{
    // The order of the captions gives the index its meaning: optionGroup numbers them 0 to 4, and
    // that number goes on to the owner of the PTT mode. RTS + DTR, for instance, arrives there as
    // 3.
    m_pttModeGroup = optionGroup(XmitPTTButton, {"none", "RTS", "DTR", "RTS + DTR", "Xcvr Ctrl App"});
    XmitPTTPortSel = new QComboBox(window());
    ScommVersion = new QLabel(window());
    static const char *const pttTips[] = {
        "do not assert modem control signals when transmitting",
        "assert RequestToSend on the designated PTT port when transmitting",
        "assert DataTerminalReady on the designated PTT port when transmitting",
        "assert both RequestToSend and DataTerminalReady on the designated PTT port when "
        "transmitting",
        "direct a transceiver control application (e.g. Tunewright) to switch the transceiver "
        "between RX and TX"};
    // The loop counts buttons, not tips, so a sixth button without a sixth tip would read past the
    // end of the table.
    for (std::size_t i = 0; i < XmitPTTButton.size(); ++i)
        XmitPTTButton[i]->setToolTip(QString::fromLatin1(pttTips[i]));
    XmitPTTPortSel->setToolTip(QStringLiteral(
        "serial port on which  modem control signals are asserted when transmitting "));
    PTTPortFrame = new QGroupBox(QStringLiteral("Port"), window());
}

// Lays out the controls made by createControls(), which moves them from the window to the page and
// its frames. It suits a single call, as Qt refuses PTTPortFrame a second layout. The page has no
// parent until the caller gives it one.
QWidget *PttTab::page()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto *modes = new QVBoxLayout;
    for (QRadioButton *b : XmitPTTButton)
        modes->addWidget(b);
    modes->addStretch(1);
    auto *modeFrame = new QGroupBox(QStringLiteral("Mode"));
    modeFrame->setLayout(modes);
    row->addWidget(modeFrame);
    auto *port = new QVBoxLayout(PTTPortFrame);
    port->addWidget(XmitPTTPortSel);
    auto *version = new QHBoxLayout;
    QLabel *versionCaption = tabCaption("Scomm version: ");
    // The version takes what room is left, never the caption's.
    versionCaption->setMinimumWidth(versionCaption->sizeHint().width());
    version->addWidget(versionCaption);
    // Room for the version from the start: the window takes its size before
    // the version is known.
    ScommVersion->setMinimumWidth(ScommVersion->fontMetrics().horizontalAdvance(
        QStringLiteral("99.99.99")));
    version->addWidget(ScommVersion, 1);
    port->addLayout(version);
    port->addStretch(1);
    row->addWidget(PTTPortFrame);
    row->addStretch(1);
    return page;
}

void PttTab::connectSignals()
{
    // A change of mode toggles two buttons: going from RTS to DTR reports 1 as unchecked and 2 as
    // checked. Acting on the checked one alone gives one call, with 2. Buttons set by code arrive
    // here too.
    connect(m_pttModeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            XmitPTTButton_Click(qint16(id));
    });
    // A list that is cleared reports -1, which is no choice of port.
    connect(XmitPTTPortSel, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            XmitPTTPortSel_Click();
    });
}

void PttTab::XmitPTTButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("XmitPTTButton_Click"), [this, index] {
        // The enabling follows the mode even while the loaders set it.
        const bool port = XmitPTTPortSel->currentIndex() > 0;
        // Position 0 is "none" and -1 is no selection, so port becomes true from COM1 on.
        for (SetupPage *page : setup().pages())
            page->showPttMode(index, port);
        // While values are being loaded the owner is not told of them, and the caption is left
        // alone.
        if (ignoringChanges())
            return;
        follow(modeLinks().pttModeChanged, index);
        UpdatePTTPortFrameCaption();
    });
}

void PttTab::UpdatePTTPortFrameCaption()
{
    common::trapErrors(tabHandler("UpdatePTTPortFrameCaption"), [this] {
        PttPortUse use;
        use.pttMode = pttSetIndex(XmitPTTButton);
        use.rtty = pttModeSet(Index::RTTY);
        use.engine = mmttyEnabled();
        // Engine modes 1 and 3 set one flag each; any other value leaves both false.
        const qint16 engineMode = rttyOption(RttyOption::EngineMode);
        use.fskLsb = engineMode == 1;
        use.fskUsb = engineMode == 3;
        const QComboBox *fskPort = rttyList(RttyList::FSKPort);
        use.plugIn = fskPort->currentIndex() >= 0 && fskPort->currentData().toInt() == 1;
        // When no text comes back, the frame keeps the title it has.
        if (const std::optional<QString> text = pttPortFrameCaption(use))
            PTTPortFrame->setTitle(*text);
    });
}

void PttTab::XmitPTTPortSel_Click()
{
    common::trapErrors(tabHandler("XmitPTTPortSel_Click"), [this] {
        if (ignoringChanges())
            return;
        // The position in the list is itself the port number, 0 for none and 3 for COM3, so
        // sorting the list or inserting an entry would change which port is applied.
        const qint16 port = qint16(XmitPTTPortSel->currentIndex());
        common::Common::DebugLog(QStringLiteral("MorvaneSetup.XmitPTTPortSel_Click: ") +
                                 QString::number(port));
        follow(modeLinks().pttPortChanged, port);
    });
}

} // namespace config
