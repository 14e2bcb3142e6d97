#include "config/MorvaneSetup.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "mainwindow/MorvaneInfo.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Twips.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

namespace config {

namespace {

QCheckBox *check(const char *caption, QWidget *parent)
{
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

// Option buttons are exclusive within their container, one per group.
template<std::size_t N>
void optionGroup(std::array<QRadioButton *, N> &buttons,
                 std::initializer_list<const char *> captions, QWidget *window)
{
    auto *container = new QWidget(window);
    std::size_t i = 0;
    for (const char *caption : captions) {
        if (caption)
            buttons[i] = new QRadioButton(QString::fromLatin1(caption), container);
        ++i;
    }
}

} // namespace

MorvaneSetup::MorvaneSetup()
{
    setObjectName(QStringLiteral("MorvaneSetup"));
    SetupTab = new QTabWidget(this);
    for (const char *tab : {"General", "Display", "PTT", "Soundcard", "Phone", "PSK",
                            "Broadband Decode", "RTTY", "External Modem", "CW", "Log", "Contest"})
        SetupTab->addTab(new QWidget, QString::fromLatin1(tab));
    ScommVersion = new QLabel(this);
    ConfigCmd[3] = new QPushButton(QStringLiteral("About"), this);
    ConfigCmd[3]->setToolTip(QStringLiteral("display information about Morvane"));

    DiagModeCheck = check("log debugging information", this);
    ContestModeCheckbox = check("contest mode", this);
    IdleTXStopCheck = check("terminate transmission after long idle", this);
    TransmitPaneControlChars = check("Send control characters from Transmit Pane", this);
    KeyboardTrialTransmit = new QLineEdit(this);
    for (QLineEdit *&box : FreqPreset)
        box = new QLineEdit(this);
    for (QLineEdit *&box : ModeTransmitPower)
        box = new QLineEdit(this);
    SplitEnabledCheckbox = check("split frequency operation", this);

    OpModeFrame = new QGroupBox(QStringLiteral(" Operating Mode Selection"), this);
    PostQSYCommand = new QLineEdit(this);
    LedgerlyQSLMessagesCheck = check("Use Ledgerly's Candidate QSL Messages", this);
    UDFSetupCmd = new QPushButton(QStringLiteral("User-defined Items"), this);
    static const char *const uploads[] = {"eQSL", "LoTW", "ClubLog", "QRZ"};
    for (std::size_t i = 0; i < OnlineUploadCheck.size(); ++i)
        OnlineUploadCheck[i] = check(uploads[i], this);

    MonitorEnable = check("enable", this);
    MMTTYEnabled = check("enabled", this);
    MMTTYEngineWindowEnabled = new QCheckBox(this);
    MMTTYAutoMinimizeCheck = check("auto-minimize", this);
    MMTTYAutoFormatEnableCheck = check("enabled", this);
    for (QLineEdit *&box : MMTTYAutoFormatChars)
        box = new QLineEdit(this);
    RTTYModemEnabled = new QCheckBox(this);
    SorrelinEnabled = check("enabled", this);

    CWAutoStartCheck = check("auto start", this);
    CWAutoStopCheck = check("auto stop", this);
    CWDisplayTransmittedCharactersCheck = check("display xmit/rcv characters", this);
    CWSendSlashCheck = new QCheckBox(this);
    PhoneXcvrModeCombo = new QComboBox(this);
    createOptionGroups();

    connect(DiagModeCheck, &QCheckBox::toggled, this, &MorvaneSetup::DiagModeCheck_Click);
    connect(SplitEnabledCheckbox, &QCheckBox::toggled, this,
            &MorvaneSetup::SplitEnabledCheckbox_Click);
    connect(ConfigCmd[3], &QPushButton::clicked, this, [this] { ConfigCmd_Click(3); });
}

void MorvaneSetup::createOptionGroups()
{
    optionGroup(PSKModeButton, {"SSB", "RTTY", "RTTY-R", "PKT", "PKT-R"}, this);
    optionGroup(RcvModeButton, {"BPSK USB", "QPSK USB", "QPSK LSB", nullptr, nullptr, "BPSK LSB"},
                this);
    optionGroup(XmitModeButton,
                {"BPSK USB", "QPSK USB", "QPSK LSB", "Tune", "Tune/ID", "BPSK LSB"}, this);
    optionGroup(WaterfallChannelIDButton, {"traces", "markers"}, this);
    optionGroup(XmitPTTButton, {"none", "RTS", "DTR", "RTS + DTR", "Xcvr Ctrl App"}, this);
    // Buttons 0 and 2 form the AFSK row, 1 and 3 the FSK row.
    optionGroup(MMTTYModeButton, {"LSB", "LSB", "USB", "USB"}, this);
    optionGroup(CWKeyingMode,
                {"serial port RTS", "serial port DTR", "parallel port", "Xcvr Ctrl App", "WinKey",
                 "unused", "external modem", "PTT port RTS", "PTT port DTR"},
                this);
    optionGroup(CWKeyboardButton, {"character", "word"}, this);
}

void MorvaneSetup::Form_Load()
{
    platform::CallJournal::Record("MorvaneSetup.Form_Load", {});
}

void MorvaneSetup::DiagModeCheck_Click()
{
    const bool on = DiagModeCheck->isChecked();
    common::Common::SetDebug(on);
    if (!common::Common::SaveSetting(common::GeneralSettings::Debug,
                                     on ? QStringLiteral("1") : QStringLiteral("0")))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("MorvaneSetup.DiagModeCheck_Click"));
}

void MorvaneSetup::SplitEnabledCheckbox_Click()
{
    if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded()) {
        main->QSOFrequency_Change();
        main->XCVR_RXFreq_Change();
    }
}

void MorvaneSetup::ConfigCmd_Click(qint16 index)
{
    if (index != 3)
        return;
    try {
        mainwindow::MorvaneInfo &about = mainwindow::MorvaneInfo::instance();
        about.setWindowState(Qt::WindowNoState);
        const QString owner = about.objectName();
        const qint32 left =
            common::Common::GetLongSetting(common::GeneralSettings::WindowLeft.of(owner));
        const qint32 top =
            common::Common::GetLongSetting(common::GeneralSettings::WindowTop.of(owner));
        QPoint corner = about.pos();
        if (left != -1)
            corner.setX(mainwindow::toPixels(common::Common::ReasonableLeft(left)));
        if (top != -1)
            corner.setY(mainwindow::toPixels(common::Common::ReasonableTop(top)));
        about.move(corner);
        about.show();
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MorvaneSetup.ConfigCmd_Click"));
    }
}

void MorvaneSetup::UpdatePktDataCaption(const QString &) {}

} // namespace config
