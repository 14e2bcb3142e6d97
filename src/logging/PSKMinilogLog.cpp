// Logging one QSO: the times, the QSO audio, the record from the panel, the
// minilog and the hand-off to the logging application.
#include "logging/PSKMinilog.h"

#include "common/Checks.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingShellLinks.h"
#include "logging/MinilogFile.h"
#include "logging/ModeLabels.h"
#include "logging/PSKMinilogState.h"
#include "logging/QsoRecord.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "phone/QSOAudioRecorder.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "position/DXGridModule.h"
#include "position/GPSSetup.h"
#include "position/PositionModules.h"
#include "psk/PskPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace logging::PSKMinilog {

namespace {

using common::Common::DebugLog;

// Bits of LogQSO's keys argument: 1 is Shift, 4 is Alt, and 5 carries both.
constexpr qint16 kShift = 1;
constexpr qint16 kAlt = 4;
constexpr qint16 kRegionLabel = 39;
const QString kAudioAlias = QStringLiteral("MVQSOsound");

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A failure at a marker, reported as "PSKMinilog.LogQSO, State = " marker.
struct Failed
{
    int error;
};

double megahertz(const std::optional<QString> &label, const LoggingShellLinks &m)
{
    return loggedMegahertz(label.value_or(QString()), m.frequencyBoxes()->QSOFrequency->text(),
                           platform::currentSymbols());
}

// Moves the last recording beside itself under the callsign, keeping its
// date part; the new path, or "" without a callsign.
QString renameLastRecording(const QString &callsign)
{
    const QString last = phone::QSOAudioModule::GetLastAudioPathname();
    const QString moved = phone::renamedRecordingPathname(last, callsign);
    if (moved.isEmpty())
        return QString();
    common::Common::MoveFile(last, moved);
    // The stored pathname has to follow the file, or a later rename or delete would look under the
    // old name.
    phone::QSOAudioModule::SetLastAudioPathname(moved);
    return moved;
}

// Step 4: the recording is saved, renamed, dropped or left as the automatic
// box, the audio state and Shift or Alt say.
void settleAudio(const LoggingShellLinks &m, const QString &callsign, qint16 keys, qint16 &marker)
{
    // Advancing the caller's marker by reference lets LogQSO report which branch failed: 10 is
    // automatic, 20 manual.
    marker = 3;
    phone::PhonePanel &audio = *m.phone();
    const bool automatic =
        phone::QSOAudioConfig::instance().QSOAudioAutoStartStop->isChecked();
    // State 1 is a running recording, to be saved or abandoned; state 2 is an ended one, whose
    // file can be renamed or deleted.
    const qint16 state = audio.GetAudioState();
    const bool shift = keys & kShift;
    // Shift wins: keys = 5 gives shift true and alt false, so holding both doesn't discard the
    // recording.
    const bool alt = !shift && (keys & kAlt);
    const auto save = [&] {
        const QString path = phone::QSOAudioModule::GetPathname(
            callsign, phone::QSOAudioModule::GetLastAudiBegin());
        const bool saved = phone::QSOAudioModule::StopSaveRecording(kAudioAlias, path);
        // The name is set just on success, because readFields later copies it into the record.
        if (saved)
            audio.setAudioFilename(path);
        return saved;
    };
    const auto rename = [&] { audio.setAudioFilename(renameLastRecording(callsign)); };
    // A case that matches no branch keeps its state, so a manual log without either key leaves a
    // running recording running.
    qint16 after = state;
    if (automatic) {
        marker = 10;
        if (state == 1)
            after = save() ? 3 : 0;
        else if (state == 2) {
            rename();
            after = 3;
        }
    } else {
        marker = 20;
        if (state == 1 && shift) {
            save();
            after = 0;
        } else if (state == 1 && alt) {
            phone::QSOAudioModule::AbandonRecording(kAudioAlias);
            after = 0;
        } else if (state == 2 && shift) {
            rename();
            after = 0;
        } else if (state == 2 && alt) {
            QFile::remove(phone::QSOAudioModule::GetLastAudioPathname());
            after = 0;
        }
    }
    audio.SetAudioState(after);
    if (automatic || after != state)
        audio.UpdateQSOAudioState();
}

QString trimmedCallsign(const QString &text)
{
    return display::PSKDisplay::DeSlash(text.trimmed().toUpper());
}

// The own latitude and longitude follow the own grid when either is empty.
void completeOwnPosition()
{
    position::GPSSetup &own = position::GPSSetup::instance();
    if (own.MyLatitude->text().trimmed().isEmpty() || own.MyLongitude->text().trimmed().isEmpty())
        position::PositionModule::ComputeLatLon();
}

// Copies what the boxes and the pane's state hold at this moment, so the times, the audio file
// name and the preset reports must be settled first. It also has effects: it selects the transmit
// band in the window and may fill in the own position.
QsoRecordFields readFields(const LoggingShellLinks &m, const ModeLabels &labels, double transmitMHz,
                           double receiveMHz, qint16 pane)
{
    using config::SetupCheck;
    const mainwindow::QSOFields &q = *m.qsoFields();
    const auto lookup = [&m](int i) { return m.lookupField(i)->text(); };
    QsoRecordFields f;
    f.callsign = display::PSKDisplay::DeSlash(m.callsignBox()->text().toUpper());
    f.name = q.OperatorName->text();
    f.qth = q.QTH->text();
    f.email = lookup(11);
    f.web = lookup(12);
    f.audioFile = m.phone()->audioFilename();
    f.grid = display::PSKDisplay::DeSlash(q.GridSquare->text());
    f.lookupLatitude = lookup(9);
    f.lookupLongitude = lookup(10);
    f.grids234 = {display::PSKDisplay::DeSlash(q.GridSquare2->text()),
                  display::PSKDisplay::DeSlash(q.GridSquare3->text()),
                  display::PSKDisplay::DeSlash(q.GridSquare4->text())};
    f.via = display::PSKDisplay::DeSlash(q.Via->text());
    f.notes = q.Notes->text();
    f.qslMsg = q.QSLMsg->currentText();
    f.dxcc = lookup(0);
    f.province = q.LookupProvince->currentText();
    f.stateReplica = q.StateReplica->text();
    f.county = q.LookupCounty->text();
    f.address = lookup(1);
    f.dxccPrefix = q.LookupDXCCPrefix->currentText();
    f.cont = q.LookupCont->currentText();
    f.cq = q.LookupCQ->text();
    f.itu = q.LookupITU->text();
    f.iota = q.LookupIOTA->text();
    f.sota = q.SOTA->text();
    f.qslRequested = q.QSLRequested->isChecked();
    // False just when contest mode is not 1 and the ignore option is nonzero. Mode 0 with option 1
    // gives false; mode 0 with option 0, or mode 1 with either, gives true.
    f.contestInfo = !(config::setupCheck(SetupCheck::ContestMode) != 1 &&
                      config::setupCheck(SetupCheck::IgnoreContestInfoIfNoContest) != 0);
    f.rxSerial = m.receivedSerialBox()->text();
    f.txSerial = q.TXSerialNumber->text();
    f.contestName = q.ContestName->currentText();
    f.sig = q.SIG->text();
    f.sigInfo = q.SIG_INFO->text();
    f.rstSent = q.RSTsent->text();
    f.rstReceived = q.RSTreceived->text();
    f.transmitMHz = transmitMHz;
    // The band lookup takes kHz, so 14.07165 MHz is passed as 14071.65 and gives 20M. The
    // selection must come before the next line reads the band box.
    display::PSKDisplay::SelectBand(display::PSKDisplay::GetBandForFrequency(transmitMHz * 1000));
    f.band = m.frequencyBoxes()->BandCombo->currentText();
    f.receiveMHz = receiveMHz;
    // The band box now holds the transmit band, so the receive band is looked up without it.
    f.receiveBand = display::PSKDisplay::GetBandForFrequency(receiveMHz * 1000);
    f.mode = labels.word;
    // Both times are dereferenced untested: settleTimes must have filled them, also for a QSO that
    // was never started.
    f.start = *minilogState().states.startTime(pane);
    f.stop = *minilogState().states.stopTime(pane);
    f.transmitPower = q.TransmitPower->text();
    for (qint16 i = 0; i < 3; ++i)
        f.myCallsigns[std::size_t(i)] = trimmedCallsign(config::myCallsign(i));
    f.rotorHeading = m.rotorHeadingBox()->text();
    f.antPath = lookup(14);
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    f.sfi = client.DefaultSFI.text();
    f.aIndex = client.DefaultAIndex.text();
    f.kIndex = client.DefaultKIndex.text();
    f.buro = q.BuroCheck->isChecked();
    f.lotwMember = lookup(4);
    f.eqslMember = lookup(5);
    const QLabel *region = q.qsolabel[kRegionLabel];
    // A hidden label leaves regionField at its default. With a visible "Area" label, the award "
    // north " is logged as APP_LEDGERLY_REGION NORTH.
    if (region && !region->isHidden())
        f.regionField = regionFieldName(region->text());
    f.award = q.Award->text().trimmed().toUpper();
    position::GPSSetup &own = position::GPSSetup::instance();
    f.myGrid = own.MyGridSquare->text();
    // Has to precede the two reads below, so that a position computed from the grid reaches this
    // very record.
    if (position::DXGridModule::IsGridSquare(f.myGrid))
        completeOwnPosition();
    f.myLatitude = own.MyLatitude->text();
    f.myLongitude = own.MyLongitude->text();
    f.myQthId = config::setupCheck(SetupCheck::GenerateMyQTHID) == 1;
    for (qint16 i = 0; i < 8; ++i) {
        f.userItems[std::size_t(i)] = qsoinfo::UserDefinedFieldsModule::ListStyle(i)
                                          ? q.CaptureUDFCombo[std::size_t(i)]->currentText()
                                          : q.CaptureUDFBox[std::size_t(i)]->text();
    }
    return f;
}

// Empty report boxes take the default report when contest mode or "initialize
// RST items to default" asks for it; they keep it after logging.
void presetReportBoxes(const LoggingShellLinks &m)
{
    if (!display::PSKDisplay::ContestMode() &&
        config::setupCheck(config::SetupCheck::PresetRST) != 1)
        return;
    // The default holds two reports and the mode picks one: "57/579" gives 579 in mode 3. Boxes
    // that already hold text are left alone.
    const QString preset = common::Common::GetSignalReport(config::defaultRst(), CurrentMode());
    for (QLineEdit *box : {m.qsoFields()->RSTsent, m.qsoFields()->RSTreceived}) {
        if (box->text().isEmpty())
            box->setText(preset);
    }
}

void tell(const QString &text)
{
    platform::prompts().messageBox(QLatin1String(common::kProductName), text,
                                   platform::Msg::OkOnly);
}

void endPane(qint16 pane)
{
    minilogState().states.reset(pane);
    display::PSKDisplay::UpdateQSOInfoCaption();
}

// Step 10: true without the logging application, else whether it took the record.
bool handOff(const QString &record, bool eQSL, bool LoTW, bool ClubLog, bool QRZ)
{
    // No connection counts as success, so a station without the logging application piles up no
    // unsent record.
    if (!suitelinks::PSKDDEClient::ServerConnected(common::Server::Logging))
        return true;
    // The five fixed flags reach the command as DeduceMissing 0, QueryCallbook 0, UpdateeQSL Y,
    // UpdateLoTW Y and CheckOverrides 0.
    return suitelinks::PSKDDEClient::SendLogNewQSO(record, eQSL, LoTW, ClubLog, QRZ, false, false,
                                                   true, true, false);
}

// Holds the logging flag for one scope, so early returns and exceptions clear it too. It must be
// created after the flag has been tested; otherwise a refused inner call would clear the flag of
// the outer one.
struct Busy
{
    Busy() { minilogState().logging = true; }
    ~Busy() { minilogState().logging = false; }
};

} // namespace

// The text of the record built last. It outlives the log that built it, and sending an unsent
// record again does not change it.
QString ADIFRecord()
{
    return minilogState().record.text();
}

// Logs the QSO shown in the given pane, in this order: stop time, audio, record, minilog,
// hand-off. True means that the logging application took the record or is not connected. False may
// still mean that the QSO is in the minilog, when just the hand-off failed; calling again then
// repeats the hand-off alone.
bool LogQSO(qint16 pane, bool eQSL, bool LoTW, bool ClubLog, bool QRZ, qint16 keys)
{
    DebugLog(QStringLiteral("PSKMinilog.LogQSO, thePane = ") + QString::number(pane) +
             QStringLiteral(", eQSl = ") + yesNo(eQSL) + QStringLiteral(", LoTW = ") +
             yesNo(LoTW) + QStringLiteral(", ClubLog = ") + yesNo(ClubLog) +
             QStringLiteral(", QRZ = ") + yesNo(QRZ));
    MinilogState &s = minilogState();
    // The waits below let timers run, and one of them may ask for a log.
    if (s.logging) {
        DebugLog(QStringLiteral("PSKMinilog.LogQSO: a log is under way; this one is refused"));
        return false;
    }
    // Checked before the pane is used as an index into the states and the unsent records.
    if (!QsoStates::validPane(pane)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKMinilog.LogQSO"));
        return false;
    }
    const Busy busy;
    const LoggingShellLinks &m = shellLinks();
    const QString callsign = m.callsignBox()->text();
    try {
        // This may wait and let other events run. An exception from it is dropped, so a failed
        // synchronisation does not stop the log.
        suitelinks::PSKDDEClient::SyncIcom();
    } catch (...) {
    }
    // What was asked for is no longer on display: log nothing.
    if (display::PSKDisplay::GetCurrentPane() != pane || m.callsignBox()->text() != callsign) {
        // Leaves without endPane, so the pane keeps its status and times and can still be logged.
        DebugLog(QStringLiteral("PSKMinilog.LogQSO: the pane or callsign changed while waiting"));
        return false;
    }

    std::optional<UnsentRecord> &unsent = s.unsent[std::size_t(pane)];
    // The comparison uses the box's text as typed. If dl1abc is unsent and the box now says K1ABC,
    // the kept copy is dropped, while the dl1abc record stays in the minilog.
    if (unsent && unsent->callsign != callsign)
        unsent.reset();
    qint16 marker = 1;
    bool result = false;
    try {
        if (!unsent) {
            // Status 1 is a QSO still running, which ends now: started at 09:05:42 and logged at
            // 09:15:42, it gets TIME_OFF 091542. One stopped by hand at 09:10:42 keeps 091042.
            if (s.states.state(pane) == 1)
                StopQSO(pane);
            marker = 2;
            s.states.settleTimes(pane, now());
            // Comes before readFields, because saving or renaming the recording decides the file
            // name that the record carries.
            settleAudio(m, callsign, keys, marker);

            marker = 30;
            const ModeLabels labels = modeLabels();
            marker = 34;
            const double receive = megahertz(labels.receive, m);
            const double transmit = megahertz(labels.transmit, m);
            QString spotMode = labels.word;
            // In mode 4 the radio's AM or FM counts if transceiver control is connected; otherwise
            // SSB is assumed. The result goes into the debug line below, while the record takes
            // labels.word.
            if (m.currentMode() == 4) {
                const QString radio = suitelinks::DDEClient::instance().RadioMode.text().toUpper();
                const bool amFm = suitelinks::PSKDDEClient::ServerConnected(
                                      common::Server::XcvrControl) &&
                                  (radio == QLatin1String("AM") || radio == QLatin1String("FM"));
                spotMode = amFm ? radio : QStringLiteral("SSB");
            }
            DebugLog(QStringLiteral("PSKMinilog.LogQSO, TXFreq = ") + QString::number(transmit) +
                     QStringLiteral(", RXFreq = ") + QString::number(receive) +
                     QStringLiteral(", Spotmode = ") + spotMode);

            marker = 42;
            // Cleared first, so that a failure while building does not leave the previous QSO's
            // text for ADIFRecord to return.
            s.record.clear();
            marker = 44;
            presetReportBoxes(m);
            s.record = buildQsoRecord(readFields(m, labels, transmit, receive, pane),
                                      platform::currentSymbols());
            marker = 88;
            const QString path = config::minilogPathname();
            const AdifRecord &record = s.record;
            // The callback is told how the existing file is encoded and shapes the record to suit.
            // A name with two accented letters out of four has length 6 in a UTF-8 log that counts
            // bytes and 4 in one that counts characters.
            const MinilogWrite written =
                appendToMinilog(path, [&record](const MinilogEncoding &encoding) {
                    return (encoding.utf8 ? record.utf8(encoding.lengthInBytes)
                                          : platform::toSingleByte(record.text())) +
                           QByteArrayLiteral("\r\n\r\n");
                });
            // A file that can't be opened is told to the operator and ends here. Other write
            // failures are thrown below, to be reported as a program error with marker 88. Neither
            // reaches the hand-off.
            if (written.failure == MinilogWrite::Failure::Open) {
                tell(QStringLiteral("unable to open log file ") + path + QStringLiteral(" - ") +
                     written.description());
                endPane(pane);
                return false;
            }
            if (!written.ok()) {
                tell(QStringLiteral("unable to write log file ") + path + QStringLiteral(" - ") +
                     written.description());
                throw Failed{platform::Err::DiskFull};
            }
            if (written.closedCutRecord) {
                const QString line = QStringLiteral("The log file ") + path +
                                     QStringLiteral(" ended in a cut record; it was closed before "
                                                    "this QSO was added, and nothing of it was "
                                                    "removed.");
                common::Common::WriteLogLine(line);
                tell(line);
            }
            if (common::Common::GetDebug())
                common::Common::WriteLogLine(QStringLiteral("   ") + s.record.text());
        } else {
            DebugLog(QStringLiteral("PSKMinilog.LogQSO: handing over again the record already in "
                                    "the minilog"));
        }
        marker = 89;
        // A repeated hand-off uses the kept text, since s.record may by now belong to another
        // pane's QSO.
        const QString record = unsent ? unsent->record : s.record.text();
        result = handOff(record, eQSL, LoTW, ClubLog, QRZ);
        if (result)
            unsent.reset();
        else
            unsent = UnsentRecord{callsign, record};
        marker = 90;
        // Set even when the hand-off failed, because the QSO is in the minilog by then. The
        // callsign is kept as typed, such as dl1abc.
        s.prevQSOCallsign = callsign;
        endPane(pane);
    } catch (const Failed &failure) {
        common::Common::ReportProgramError(failure.error, QStringLiteral("PSKMinilog.LogQSO, State = ") +
                                                              QString::number(marker));
        endPane(pane);
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("PSKMinilog.LogQSO, State = ") +
                                               QString::number(marker));
        endPane(pane);
    }
    return result;
}

} // namespace logging::PSKMinilog
