#include "suitelinks/DDEServer.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "phone/PhoneXcvr.h"
#include "platform/DdeTopic.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/SingleByte.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace suitelinks {

namespace {

using common::Common::DebugLog;

constexpr int kShutdownDelayMs = 1000;
constexpr int kUDFSettingsDelayMs = 5;
constexpr int kCommandDelayMs = 1;
constexpr int kMacroDelayMs = 5;
constexpr qint16 kAccepted = 0;
constexpr qint16 kRefused = -1;
constexpr qint16 kNoMacro = -2; // also what an unreadable macro number becomes

// Arming an armed timer changes nothing: the work runs once, with what was
// stored last.
void serverArm(QTimer &timer, int intervalMs)
{
    if (timer.isActive())
        return;
    timer.setInterval(intervalMs);
    timer.start();
}

QString serverField(qint16 n)
{
    return DDECommon::GetToken(n).value;
}

} // namespace

DDEServer::DDEServer()
{
    setObjectName(QStringLiteral("DDEServer"));
    setWindowTitle(QStringLiteral("DDEServer"));
    const auto item = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    Mode = item("Mode");
    RXFreq = item("RXFreq");
    Freq = item("Freq");
    MainWindowState = item("MainWindowState");
    ContestMode = item("ContestMode");
    SpotCmd = item("SpotCmd");
    SpotFreq = item("SpotFreq");
    SpotMode = item("SpotMode");
    SpotCall = item("SpotCall");
    SpotKind = item("SpotKind");
    SpotNotes = item("SpotNotes");
    DDECommand = new QLabel(this);
    DDECommand->setObjectName(QStringLiteral("DDECommand"));
    for (QTimer *timer :
         {&SetMVCallTimer, &LookupCmdTimer, &ActivateCmdTimer, &MacroTimer, &SoundCardCmdTimer})
        timer->setSingleShot(true);
    connectSignals();
}

DDEServer::~DDEServer() = default;

void DDEServer::connectSignals()
{
    // Every change reaches the topic, in order; a change made before the
    // topic is served is read when it starts.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString &text) {
            if (m_source)
                m_source->setItem(box->objectName(), text);
        });
    }
    connect(&SetMVCallTimer, &QTimer::timeout, this, &DDEServer::SetMVCallTimer_Timer);
    connect(&LookupCmdTimer, &QTimer::timeout, this, &DDEServer::LookupCmdTimer_Timer);
    connect(&ActivateCmdTimer, &QTimer::timeout, this, &DDEServer::ActivateCmdTimer_Timer);
    connect(&MacroTimer, &QTimer::timeout, this, &DDEServer::MacroTimer_Timer);
    connect(&SoundCardCmdTimer, &QTimer::timeout, this, &DDEServer::SoundCardCmdTimer_Timer);
}

void DDEServer::Form_Load()
{
    common::trapErrors(QStringLiteral("DDEServer.Form_Load"), [this] {
        for (QTimer *timer : {&SetMVCallTimer, &LookupCmdTimer, &ActivateCmdTimer,
                              &SoundCardCmdTimer}) {
            timer->stop();
            timer->setInterval(kCommandDelayMs);
        }
        MacroTimer.stop();
        MacroTimer.setInterval(kMacroDelayMs);
    });
}

void DDEServer::Form_Unload()
{
    // Linked partners see the topic close.
    m_source.reset();
}

QString DDEServer::ServeTopic()
{
    m_source.reset();
    m_source = std::make_unique<platform::DdeTopic>(QString::fromLatin1(common::kProductName),
                                                    objectName());
    for (const QLineEdit *box : findChildren<QLineEdit *>())
        m_source->setItem(box->objectName(), box->text());
    m_source->setItem(DDECommand->objectName(), DDECommand->text());
    m_source->setExecuteHandler([this](const QString &command, bool &cancel) {
        qint16 answer = kRefused;
        Form_LinkExecute(command, answer);
        cancel = answer != kAccepted;
    });
    return m_source->serveError();
}

void DDEServer::Form_LinkExecute(const QString &command, qint16 &cancel)
{
    cancel = kRefused;
    common::trapErrors(QStringLiteral("DDEServer.Form_LinkExecute"), [&] {
        // Any server number is served, but it must read as one.
        const platform::Result<qint16> server =
            platform::textToInt16(command.left(3), platform::standardSymbols());
        if (!server)
            throw server.error();
        DebugLog(QStringLiteral("DDEServer.Form_LinkExecute, DDECommand = ") + command);
        cancel = dispatch(command.mid(3)) ? kAccepted : kRefused;
        DebugLog(QStringLiteral("DDEServer.Form_LinkExecute complete, Cancel = ") +
                 QString::number(cancel));
    });
}

// Keywords in the order they are tried; none is the beginning of another.
bool DDEServer::dispatch(const QString &rest)
{
    QString argument;
    const auto is = [&rest, &argument](QLatin1String keyword) {
        if (rest.left(keyword.size()).toLower() != keyword)
            return false;
        argument = rest.mid(keyword.size());
        return true;
    };
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    if (is(QLatin1String("test"))) {
        return true;
    } else if (is(QLatin1String("shutdown"))) {
        serverArm(main.ShutdownTimer, kShutdownDelayMs);
    } else if (is(QLatin1String("iconify"))) {
        DDECommon::Iconify();
    } else if (is(QLatin1String("activate"))) {
        serverArm(ActivateCmdTimer, kCommandDelayMs);
    } else if (is(QLatin1String("setsrlminfreqmode")) || is(QLatin1String("setsrlfreqmode"))
               || is(QLatin1String("setsrlnewentry"))) {
        storeDirective(rest.left(rest.size() - argument.size()).toLower(), argument);
    } else if (is(QLatin1String("invokemacro"))) {
        m_macroNumber = kNoMacro;
        m_macroNumber = platform::textToInt16(argument).valueOr(kNoMacro);
        serverArm(MacroTimer, kMacroDelayMs);
    } else if (is(QLatin1String("conveyudfparameter"))) {
        DDECommon::ParseRecord(argument);
        qsoinfo::UserDefinedFieldsModule::UpdateParameter(serverField(1), serverField(2));
    } else if (is(QLatin1String("conveyalludfparameters"))) {
        DDEServerModule::ConveyUDFSettings(argument);
        serverArm(mainwindow::Timers::instance().UDFSettingsDDETimer, kUDFSettingsDelayMs);
    } else if (is(QLatin1String("conveyqslmsg"))) {
        // Field 1 the candidate's index, field 2 its text; the configuration
        // window checks both before it takes them.
        DDECommon::ParseRecord(argument);
        config::UpdateCandidateQSLMsg(serverField(1), serverField(2));
    } else if (is(QLatin1String("displaycw"))) {
        if (main.modes.isMode(common::OperatingMode::CW)
            && config::cwDisplayTransmittedCharacters() == config::CheckValue::Ticked) {
            for (const char code : platform::toSingleByte(argument))
                cw::CWXcvr::Enqueue(quint8(code));
        }
    } else if (is(QLatin1String("displayrtty"))) {
        if (main.modes.isMode(common::OperatingMode::RTTY) && config::rttyModemEnabled()) {
            namespace Modem = rtty::RTTYModemModule;
            const QString model = config::rttyModemModel().toLower();
            if (model == QLatin1String("xcvr ctrl app")) {
                if (!Modem::Transmitting())
                    Modem::HandleIncomingChar(argument);
            } else if (model == QLatin1String("decoder app") || Modem::ModemExternalReceive()) {
                Modem::HandleIncomingChar(argument);
            }
        }
    } else if (is(QLatin1String("resetwindows"))) {
        const platform::Result<qint32> top = platform::textToInt32(argument);
        if (!top)
            throw top.error();
        DDEServerModule::ResetWindows(*top);
    } else if (is(QLatin1String("newspotcolors"))) {
        PSKDDEClient::UpdateSpotColors();
    } else if (is(QLatin1String("setmvcall"))) {
        main.Callsign->setText(argument.toUpper());
        serverArm(SetMVCallTimer, kCommandDelayMs);
    } else if (is(QLatin1String("startmvlookup"))) {
        serverArm(LookupCmdTimer, kCommandDelayMs);
    } else {
        return false;
    }
    return true;
}

void DDEServer::SetMVCallTimer_Timer()
{
    SetMVCallTimer.stop();
    common::trapErrors(QStringLiteral("SetMVCallTimer_Timer"), [] {
        mainwindow::MorvaneMain::instance().qsoInfo().ProcessCallsignEnter(false);
    });
}

void DDEServer::ActivateCmdTimer_Timer()
{
    ActivateCmdTimer.stop();
    common::trapErrors(QStringLiteral("DDEServer.ActivateCmdTimer_Timer"), [] {
        DebugLog(QStringLiteral("DDEServer.ActivateCmdTimer_Timer"));
        DDECommon::Activate(&mainwindow::MorvaneMain::instance());
    });
}

void DDEServer::MacroTimer_Timer()
{
    MacroTimer.stop();
    common::trapErrors(QStringLiteral("DDEServer.MacroTimer_Timer"), [this] {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        if (m_macroNumber >= 0) {
            main.macros().ExecuteMacro(m_macroNumber, 1);
            return;
        }
        // A negative number stops the current mode's transmission.
        using Family = common::ModeFamily;
        const Family family = main.modes.family();
        if (family == Family::PSK)
            psk::PSKXcvr::AbortTransmit();
        else if (family == Family::RTTY)
            rtty::RTTYXcvr::AbortTransmit();
        else if (family == Family::CW)
            cw::CWXcvr::AbortTransmit();
        else if (family == Family::Phone)
            phone::PhoneXcvr::AbortTransmit();
    });
}

bool DDEServer::ServicingSRLDirective()
{
    return m_servicing;
}

} // namespace suitelinks
