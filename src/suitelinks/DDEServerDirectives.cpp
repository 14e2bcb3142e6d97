// The spot application's directives ("setsrlminfreqmode", "setsrlfreqmode",
// "setsrlnewentry") and the "startmvlookup" request: moving to a spot,
// filling the QSO info panel and asking the logging application for a new
// log entry.
#include "psk/PskPanel.h"
#include "suitelinks/DDEServer.h"

#include "common/Checks.h"
#include "common/Combos.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/DdeLink.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "position/DXGridModule.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <new>

namespace suitelinks {

namespace {

using common::Common::DebugLog;
using config::SetupCheck;

constexpr int kDirectiveDelayMs = 1;
constexpr int kModeSwitchSleepMs = 10;
constexpr int kModeSwitchSleeps = 100;

const char kDirectiveName[] = "DDEServer.SoundCardCmdTimer_Timer";

bool directiveTicked(SetupCheck box)
{
    return config::setupCheck(box) == qint16(config::CheckValue::Ticked);
}

bool directiveShown(const QWidget *w)
{
    return !w->isHidden();
}

// "newentry" on the logging application's command conversation, opened
// afresh; each step ignores its own failure, so a logger that has gone away
// makes the request vanish.
void sendNewEntry(const QList<DDEToken> &fields)
{
    QString command = common::commandPrefix(common::Server::Logging) + QStringLiteral("newentry");
    for (const DDEToken &field : fields)
        command += DDECommon::EncodeField(field.name, field.value);
    platform::DdeLink &label = DDEClient::instance().DDELog;
    label.setLinkTopic(QStringLiteral("Ledgerly|DDEServer"));
    label.setLinkItem(QStringLiteral("DDECommand"));
    label.setLinkMode(1);
    label.LinkExecute(command);
}

// The error number of what a step threw.
int directiveErrorNumber()
{
    try {
        throw;
    } catch (int error) {
        return error;
    } catch (const std::bad_alloc &) {
        return platform::Err::OutOfMemory;
    } catch (...) {
        return platform::Err::InvalidProcedureCall;
    }
}

// A mode switch under way when the panel is filled: wait for it, at most
// 100 sleeps of 10 ms, letting events run between them; then go on anyway.
void awaitModeSwitch(const mainwindow::MorvaneMain &main)
{
    if (!main.GetModeButtonClickInProgress()) {
        DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(": ModeButtonClick complete"));
        return;
    }
    DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(": ModeButtonClick in progress"));
    for (int tries = 0; tries < kModeSwitchSleeps; ++tries) {
        platform::sleeper().sleep(kModeSwitchSleepMs);
        QCoreApplication::processEvents();
        if (!main.GetModeButtonClickInProgress()) {
            DebugLog(QLatin1String(kDirectiveName)
                     + QStringLiteral(": ModeButtonClick complete, SleepCount = ")
                     + QString::number(tries));
            return;
        }
    }
    DebugLog(QLatin1String(kDirectiveName)
             + QStringLiteral(": ModeButtonClick still in progress, SleepCount = ")
             + QString::number(kModeSwitchSleeps));
}

} // namespace

void DDEServer::storeDirective(const QString &keyword, const QString &record)
{
    DDECommon::ParseRecord(record);
    const auto carried = [&keyword](int n) {
        if (n <= 3)
            return true;
        if (n == 4)
            return keyword != QLatin1String("setsrlminfreqmode");
        return keyword == QLatin1String("setsrlnewentry") && n != 10;
    };
    m_directive.keyword = keyword;
    for (qint16 n = 1; n < qint16(m_directive.field.size()); ++n) {
        if (carried(n))
            m_directive.field[std::size_t(n)] = DDECommon::GetToken(n).value;
    }
    m_directive.field[3] = m_directive.field[3].toUpper();
    if (!m_directive.field[1].trimmed().isEmpty() && !SoundCardCmdTimer.isActive()) {
        SoundCardCmdTimer.setInterval(kDirectiveDelayMs);
        SoundCardCmdTimer.start();
    }
}

void DDEServer::SoundCardCmdTimer_Timer()
{
    SoundCardCmdTimer.stop();
    // One directive at a time: a tick while one runs (inside its dispatches
    // or its wait) runs after it, with the last directive stored.
    if (m_servicing) {
        m_directivePending = true;
        return;
    }
    const SpotDirective directive = m_directive;
    runDirective(directive);
    if (m_directivePending) {
        m_directivePending = false;
        SoundCardCmdTimer.setInterval(kDirectiveDelayMs);
        SoundCardCmdTimer.start();
    }
}

void DDEServer::runDirective(const SpotDirective &d)
{
    const auto f = [&d](int n) { return d.field[std::size_t(n)]; };
    DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(" begin:  Call = ") + f(4)
             + QStringLiteral(", DXCC = ") + f(8) + QStringLiteral(",  Mode = ") + f(3)
             + QStringLiteral(", Freq = ") + f(1) + QStringLiteral(", QSX = ") + f(2));
    const bool minimal = d.keyword == QLatin1String("setsrlminfreqmode");
    if (!minimal && f(4).trimmed().isEmpty())
        return;

    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &fields = main.qsoFields;
    int state = 0;
    // Once the new entry has gone out, a failing step is skipped.
    bool tolerant = false;
    const auto step = [&tolerant](auto &&body) {
        if (!tolerant) {
            body();
            return;
        }
        try {
            body();
        } catch (...) {
        }
    };
    try {
        state = 1;
        m_servicing = true;
        bool cancelled = false;
        if (!minimal && directiveTicked(SetupCheck::QSOInfoOverwrite)
            && logging::PSKMinilog::InQSO(display::PSKDisplay::GetCurrentPane())) {
            state = 2;
            const int answer = platform::prompts().messageBox(
                QString::fromLatin1(common::kProductName),
                QStringLiteral("you are about to overwrite QSO information in the QSO Info panel; "
                               "should this information be logged before it is overwritten? "
                               "Click Cancel to stop the overwrite."),
                platform::Msg::YesNoCancel);
            if (answer == platform::Msg::Yes)
                main.LogCmd_MouseDown(0, 0, 0, 0);
            cancelled = answer == platform::Msg::Cancel;
        }
        if (!cancelled) {
            state = 3;
            const QString mode = f(3);
            static constexpr struct
            {
                const char *mode;
                int state;
                qint16 code; // PSKXcvr.SetFreqMode's mode code
            } kPsk[] = {{"PSK", 6, 0},    {"PSK31", 6, 0},  {"PSK63", 7, 2},
                        {"PSK125", 8, 5}, {"QPSK", 9, 6},   {"QPSK31", 9, 6},
                        {"QPSK63", 10, 7}, {"QPSK125", 11, 8}};
            const auto psk = std::find_if(std::begin(kPsk), std::end(kPsk),
                                          [&mode](const auto &row) { return mode == QLatin1String(row.mode); });
            if (mode == QLatin1String("CW")) {
                state = 5;
                display::PSKDisplay::SetReceivePane(0);
                cw::CWXcvr::SetFreqMode(f(1), f(2));
            } else if (psk != std::end(kPsk)) {
                state = psk->state;
                psk::PSKXcvr::SetFreqMode(psk->code, f(1), f(2));
            } else if (mode == QLatin1String("RTTY")) {
                state = 12;
                rtty::RTTYXcvr::SetFreqMode(f(1), f(2));
            } else if (QStringList{"USB", "LSB", "AM", "FM"}.contains(mode)) {
                state = 13;
                phone::PhoneXcvr::SetFreqMode(mode, f(1), f(2));
            } else {
                state = 14;
                const double kHz = platform::textToDouble(f(1)).valueOr(0);
                const QString text = platform::formatNumber(kHz, QStringLiteral("#######.0"));
                main.frequency.QSOFrequency->setText(text);
                state = kHz > 10000 ? 15 : 16;
                PSKDDEClient::XCVRFreqMode(text, kHz > 10000 ? QStringLiteral("USB")
                                                             : QStringLiteral("LSB"),
                                           QString());
                if (platform::textToDouble(f(2)).valueOr(0) > 0)
                    PSKDDEClient::SetXcvrSplit(f(2), false, false);
            }
            state = 20;
            QCoreApplication::processEvents();
            if (minimal) {
                m_servicing = false;
                return;
            }
            state = 21;
            logging::PSKMinilog::ClearQSOInfo(false);
            state = 22;
            main.Callsign->setText(f(4));
            QComboBox *prefix = fields.LookupDXCCPrefix;
            const QString wanted = f(8).trimmed();
            if (wanted.isEmpty() || wanted == QLatin1String("?")
                || !common::Common::SetCombo(prefix, f(8)))
                prefix->setCurrentIndex(prefix->count() > 0 ? 0 : -1);
            DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(", .LookupDXCCPrefix = ")
                     + prefix->currentText());
            state = 25;
            QCoreApplication::processEvents();
            awaitModeSwitch(main);
            state = 27;
            main.RestoreFocus();
            logging::PSKMinilog::ClearFieldErrors();
            PSKDDEClient::SetSpotColor(0);
            PSKDDEClient::SetCallsignFontBold();
            state = 30;
            if (display::PSKDisplay::ContestMode() || directiveTicked(SetupCheck::PresetRST)) {
                state = 14;
                const QString report = common::Common::GetSignalReport(
                    config::defaultRst(), logging::PSKMinilog::CurrentMode());
                fields.RSTreceived->setText(report);
                fields.RSTsent->setText(report);
            }
            state = 31;
            if (!config::qslMsg().trimmed().isEmpty())
                fields.QSLMsg->setEditText(config::qslMsg());
            if (directiveTicked(SetupCheck::ContestMode)) {
                state = 32;
                fields.ContestName->setEditText(config::setupText(config::SetupText::ContestID));
                fields.TXSerialNumber->setText(
                    config::setupText(config::SetupText::TXSerialNumber));
            }
            fields.TransmitPower->setText(psk::PSKXcvr::CurrentModeTransmitPower());
            state = 33;
            display::PSKDisplay::UpdateQSOInfoCaption();
            if (d.keyword == QLatin1String("setsrlfreqmode")) {
                m_servicing = false;
                return;
            }

            if (f(9).size() == 6)
                fields.GridSquare->setText(position::DXGridModule::formatgrid(f(9)));
            state = 34;
            namespace Server = common::Server;
            if (f(6) == QLatin1String("0")) {
                state = 35;
                if (PSKDDEClient::ServerConnected(Server::Lookup)) {
                    main.RotorHeadingLink->LinkRequest();
                    main.LookupField13Link->LinkRequest();
                    main.LookupField_Change(13);
                } else {
                    common::Common::SetCombo(fields.AntPathCombo, config::defaultAntPath());
                }
            } else if (f(6) == QLatin1String("2")) {
                state = 36;
                common::Common::SetCombo(fields.AntPathCombo, QStringLiteral("S"));
            } else if (f(6) == QLatin1String("4")) {
                state = 37;
                common::Common::SetCombo(fields.AntPathCombo, QStringLiteral("L"));
            }
            state = 38;
            fields.LookupCQ->setText(f(11));
            fields.LookupITU->setText(f(12));
            fields.LookupIOTA->setText(f(13));
            common::Common::SetCombo(fields.LookupCont, f(16));
            if (config::setupCheck(SetupCheck::LogSpecialCallsignTags) != 0)
                fields.Notes->setText(f(17));
            state = 39;
            if (directiveShown(fields.LookupState))
                common::Common::SetCombo(fields.LookupState, f(14));
            else if (directiveShown(fields.LookupProvince))
                common::Common::SetCombo(fields.LookupProvince, f(14));
            else
                fields.StateReplica->setText(f(14));
            state = 50;
            main.LookupField[2]->setText(PSKDDEClient::ServerConnected(Server::Lookup)
                                             ? DDEClient::instance().TimeZone.text()
                                             : QString());
            state = 51;
            const platform::Result<double> kHz = platform::textToDouble(f(1));
            const QString entryFreq =
                kHz ? platform::formatNumber(*kHz / 1000, QStringLiteral("####.0000"))
                    : QStringLiteral("0");
            DebugLog(QLatin1String(kDirectiveName)
                     + QStringLiteral(", SRLCommand = SetSRLNewEntryCommand, call = ") + f(4)
                     + QStringLiteral(", filter = ") + f(7) + QStringLiteral(", DXCC = ") + f(8)
                     + QStringLiteral(", freq = ") + entryFreq + QStringLiteral(", mode = ")
                     + f(5) + QStringLiteral(", rotation = ") + f(6)
                     + QStringLiteral(", DX grid = ") + f(9) + QStringLiteral(", Primary = ")
                     + f(14) + QStringLiteral(", Region Code = ") + f(15)
                     + QStringLiteral(", Continent = ") + f(16));
            state = 52;
            if (directiveTicked(SetupCheck::AutoLookup)
                && PSKDDEClient::ServerConnected(Server::Logging)) {
                state = 53;
                tolerant = true;
                PSKDDEClient::LastSearchCallbookCallsign(f(4));
                sendNewEntry({{"entrycallsign", f(4)}, {"entryfreq", entryFreq},
                              {"entrymode", f(5)},     {"rotate", f(6)},
                              {"logfilter", f(7)},     {"prefix", f(8)},
                              {"grid", f(9)},          {"Suppress", "Y"},
                              {"cq", f(11)},           {"itu", f(12)},
                              {"iota", f(13)},         {"primary", f(14)},
                              {"appsource", "MV"},     {"region", f(15)},
                              {"continent", f(16)},    {"tags", ""},
                              {"npota", ""},           {"sota", f(19)},
                              {"pota", f(20)},         {"wwff", f(21)}});
            } else {
                PSKDDEClient::TrackMorvaneFreq();
                state = 54;
                PSKDDEClient::Lookup(f(4), QString(), display::PSKDisplay::GetCurrentPane());
                // An empty or unreadable rotation turns nothing (DoRotate(0)).
                PSKDDEClient::DoRotate(platform::textToInt16(f(6)).valueOr(0));
            }
            step([&] {
                state = 55;
                if (directiveShown(fields.Award))
                    fields.Award->setText(f(15));
            });
            step([&] { fields.SOTA->setText(f(19)); });
            step([] { qsoinfo::UserDefinedFieldsModule::InitializeUserDefinedFields(); });
            step([&] {
                state = 56;
                namespace Udf = qsoinfo::UserDefinedFieldsModule;
                const std::pair<qint16, int> items[] = {
                    {Udf::GetNpotaField(), 18}, {Udf::GetPOTAField(), 20}, {Udf::GetWWFFField(), 21}};
                for (const auto &[index, n] : items) {
                    if (index >= 0 && index < qint16(fields.CaptureUDFBox.size()))
                        fields.CaptureUDFBox[std::size_t(index)]->setText(f(n));
                }
            });
            step([&] { PSKDDEClient::WaymarrowLookup(f(4)); });
            step([&] {
                if (directiveTicked(SetupCheck::ContestMode)
                    && directiveTicked(SetupCheck::GrabFocusOnSpot)
                    && directiveShown(main.Keyboard)) {
                    state = 57;
                    try {
                        main.RXSerialNumber->setFocus();
                    } catch (...) {
                    }
                }
            });
        }
        step([&] {
            state = 58;
            if (PSKDDEClient::ServerConnected(common::Server::XcvrControl)) {
                main.frequency.XCVR_RXFreqLink->LinkRequest();
                main.frequency.QSOFrequencyLink->LinkRequest();
            }
        });
        step([&] {
            state = 59;
            main.RestoreMainWindowState();
        });
        m_servicing = false;
        DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(" complete"));
    } catch (...) {
        common::Common::ReportProgramError(directiveErrorNumber(),
                                           QLatin1String(kDirectiveName)
                                               + QStringLiteral(", State = ")
                                               + QString::number(state));
        common::Common::WriteLogLine(QStringLiteral("   Call = ") + f(4)
                                     + QStringLiteral(", DXCC = ") + f(8)
                                     + QStringLiteral(",  Mode = ") + f(3)
                                     + QStringLiteral(", Freq = ") + f(1)
                                     + QStringLiteral(", QSX = ") + f(2));
        m_servicing = false;
    }
}

void DDEServer::LookupCmdTimer_Timer()
{
    LookupCmdTimer.stop();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &fields = main.qsoFields;
    QList<DDEToken> entry;
    try {
        const bool qpsk = config::qpskSelected();
        if (!directiveTicked(SetupCheck::AutoLookup)
            || !PSKDDEClient::ServerConnected(common::Server::Logging)) {
            PSKDDEClient::Lookup(main.Callsign->text(), fields.GridSquare->text(),
                                 display::PSKDisplay::GetCurrentPane());
            return;
        }
        // The receive-frequency display of the mode, kHz. Those of RTTY, CW
        // and Phone are their panels' labels, found by name.
        const auto display = [&main](const char *name) {
            const QLabel *label = main.findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QString();
        };
        static constexpr struct
        {
            int button;
            const char *bpsk;
            const char *qpsk; // null: no QPSK variant
            const char *display;
        } kModes[] = {{0, "PSK31", "QPSK31", nullptr},
                      {2, "PSK63", "QPSK63", nullptr},
                      {5, "PSK125", "QPSK125", nullptr},
                      {1, "RTTY", nullptr, "RTTYReceiveFreq"},
                      {3, "CW", nullptr, "CWReceiveFreq"},
                      {4, nullptr, nullptr, "PhoneReceiveFreq"}};
        QString mode;
        QString frequency;
        for (const auto &row : kModes) {
            if (!main.modes.isMode(row.button))
                continue;
            mode = row.bpsk ? QLatin1String(qpsk && row.qpsk ? row.qpsk : row.bpsk)
                            : config::phoneXcvrMode();
            const QString kHz = row.display ? display(row.display) : main.psk().RXFreq->text();
            frequency = platform::generalNumberText(platform::textToDouble(kHz).valueOr(0) / 1000,
                                                    15, platform::currentSymbols());
            break;
        }
        entry = {{"entrycallsign", main.Callsign->text()},
                 {"entryfreq", frequency},
                 {"entrymode", mode},
                 {"rotate", "0"},
                 {"logfilter", "call"},
                 {"prefix", fields.LookupDXCCPrefix->currentText()},
                 {"grid", fields.GridSquare->text()},
                 {"Suppress", "Y"},
                 {"cq", fields.LookupCQ->text()},
                 {"itu", fields.LookupITU->text()},
                 {"iota", fields.LookupIOTA->text()},
                 {"primary", main.LookupField[3]->text()},
                 {"appsource", "MV"},
                 {"region", fields.Award->text()},
                 {"continent", fields.LookupCont->currentText()}};
        PSKDDEClient::LastSearchCallbookCallsign(main.Callsign->text());
    } catch (...) {
        common::Common::ReportProgramError(directiveErrorNumber(),
                                           QStringLiteral("DDEServer.LookupCmdTimer_Timer"));
        return;
    }
    try {
        sendNewEntry(entry);
    } catch (...) {
    }
}

} // namespace suitelinks
