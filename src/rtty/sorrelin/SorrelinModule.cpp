// The RTTY tab's decoder frame: which decoder program, and whether it runs.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/SingleByte.h"
#include "platform/WholeFile.h"
#include "common/CharRing.h"
#include "display/PSKDisplay.h"
#include "display/PaneBatch.h"
#include "display/ReceivePanes.h"
#include "platform/EngineClient.h"
#include "platform/WindowMessages.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/sorrelin/Sorrelin.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rtty/RttyLifecycle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalBlocker>

namespace rtty::SorrelinModule {

namespace {

using common::RTTYTabKeys;

QString procedure(const char *name)
{
    return QStringLiteral("SorrelinModule.") + QLatin1String(name);
}

// The name passed in is that of the calling procedure, so that a failed write is reported under
// the action that wanted it.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure(name));
}

using common::Common::DebugLog;

// With the error timer's 25 ms this spans about one second after the start.
constexpr int kErrorPolls = 40;
constexpr qint16 kPane = 2;

// What is known of the decoder between calls. "running" follows the connection alone, while
// "status" is the last result of ticked and running together, kept so that UpdateStatus can tell a
// change from a repeat. The ring holds received codes from SaveNewChar until HandleNewChar drains
// them.
struct LinkState
{
    bool running = false;
    bool status = false;
    bool skipped = false; // the last start-up watch ran out
    common::CharRing<quint8> ring;
    int errorPolls = 0;
};

// Built at first use and kept until the program ends, so it outlives the Sorrelin window;
// Initialize has to reset it by hand.
LinkState &link()
{
    static LinkState s;
    return s;
}

bool boxAvailable()
{
    return config::rttyCheckAvailable(config::RttyCheck::SorrelinEnabled);
}

bool boxTicked()
{
    return config::rttyCheck(config::RttyCheck::SorrelinEnabled);
}

platform::EngineClient &control()
{
    return Sorrelin::instance().XMMR();
}

} // namespace

// Gives the names in the folder's name order, with the spelling they have on disk. The selector is
// filled from this list and ActivateSorrelin checks against it again, so a rule changed here
// changes both what can be chosen and what can be started.
QStringList FindSorrelinPrograms(const QString &folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // Only a regular executable file is a program to start; it is named
        // by its whole file name, there being no extension to drop on Linux.
        // The decoder's helper tools ("sorrelin_host", ...) are not decoders.
        const QString name = file.fileName();
        // The prefix is eight letters long, so mid(8) is what follows it: "sorrelin_host" leaves
        // "_host" and is dropped, "sorrelin-test" leaves "-test" and stays. Links have to be
        // refused by name, as the folder listing includes links to files.
        if (!name.startsWith(QLatin1String("sorrelin"), Qt::CaseInsensitive) ||
            name.mid(8).startsWith(QLatin1Char('_')) || file.isSymLink() ||
            !file.isExecutable())
            continue;
        names << file.fileName();
    }
    return names;
}

// Gives an empty path when no listed decoder is chosen, which callers take as nothing to write.
// The text must equal an entry exactly, and a name with a slash or made of dots is refused, so
// that the name cannot lead to another folder.
QString DecoderSettingsFile()
{
    const QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
    const QString name = selector->currentText();
    if (name.isEmpty() || selector->findText(name, Qt::MatchExactly) < 0 ||
        name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return QString();
    return platform::programIniPath(name);
}

namespace {

// Adds "key=value" at the top of the section (the section at the end when
// missing), keeping every other byte of the decoder's file.
void AddDecoderKey(const QString &file, const QString &section, const QString &key,
                   const QString &value)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           procedure("WriteDecoderInput"));
        return;
    }
    // Handled as bytes throughout, so that characters of the file that are not understood here go
    // back unchanged.
    QByteArray text = in.readAll();
    in.close();
    // A line end inside the value would split the entry in two, so both kinds are taken out.
    const QByteArray line = platform::toSingleByte(
        key + QLatin1Char('=') + QString(value).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    const QByteArray header = platform::toSingleByte(QLatin1Char('[') + section + QLatin1Char(']'));
    // The byte offset at which the new line goes in; -1 means that the section was not found.
    qsizetype at = -1;
    // Walks the file line by line. For "[Sorrelin]", return, line feed, "RXid=3" the line feed is
    // at offset 11, so "at" becomes 12, the start of the RXid line.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // Trimming drops the return left before the line feed, and the upper case makes the
        // section match in any letter case.
        if (text.mid(start, end - start).trimmed().toUpper() == header.toUpper()) {
            at = end < text.size() ? end + 1 : end;
            break;
        }
        start = end + 1;
    }
    // The new section goes at the end; a last line without a line end is closed first, or the
    // header would run on from it.
    if (at < 0) {
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += "\r\n";
        text += header + "\r\n" + line + "\r\n";
    } else {
        // The header is the last line and has no line end. One is added and the offset moved
        // behind it, or the key would land on the header's own line.
        if (at == text.size() && !text.endsWith('\n')) {
            text += "\r\n";
            at = text.size();
        }
        text.insert(at, line + "\r\n");
    }
    if (!platform::writeWholeFile(file, text))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           procedure("WriteDecoderInput"));
}

} // namespace

// Sets the decoder's input card in its own settings file. With createFile, as at a start of the
// decoder, a missing file or key is made; without it the work ends at the update of a key already
// present. With no listed decoder chosen nothing is written.
void WriteDecoderInput(const QString &device, bool createFile)
{
    const QString file = DecoderSettingsFile();
    if (file.isEmpty())
        return;
    const QString section = QStringLiteral("Sorrelin");
    const QString key = QStringLiteral("RXnameid");
    if (createFile && !QFileInfo::exists(file)) {
        // The decoder's own defaults stand for every other key.
        QSaveFile out(file);
        // QSaveFile puts the file in place only at commit, so a failed write leaves no
        // half-written settings for the decoder to read.
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(platform::toSingleByte(QLatin1Char('[') + section + QStringLiteral("]\r\n") +
                                             key + QLatin1Char('=') +
                                             QString(device).remove(QLatin1Char('\r'))
                                                 .remove(QLatin1Char('\n')) +
                                             QStringLiteral("\r\n"))) < 0 ||
            !out.commit())
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               procedure("WriteDecoderInput"));
        return;
    }
    common::Common::UpdateIniFileSetting(file, section, key, device);
    // A file from an earlier run of the decoder may lack the key, which the
    // update above only rewrites: when Morvane starts the decoder it must
    // hear Morvane's card, so the key goes in.
    if (createFile && !device.isEmpty()
        && common::Common::GetIniFileSetting(file, section, key, false) != device)
        AddDecoderKey(file, section, key, device);
}

// Signals are blocked so that the refill does not count as a choice and overwrite the saved name.
// Entry 0 is blank, so real programs start at index 1, which is why callers test for an index
// above 0.
void PopulateSorrelinSelector()
{
    QComboBox *list = config::rttyList(config::RttyList::Sorrelin);
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(QString());
    list->addItems(FindSorrelinPrograms(platform::executableFolder()));
    // Adding to an empty list selects its first entry by itself. Going back to -1 makes whichever
    // entry the caller picks next a change that is signalled.
    list->setCurrentIndex(-1);
}

// Brings the frame to its starting state: first the link, the ring and the drain timer are
// cleared, then the window is made sure of, then the list is filled and the stored choice applied.
// The list has to be filled before the stored name can be looked up in it.
void Initialize()
{
    common::trapErrors(procedure("Initialize"), [] {
        link().running = false;
        link().status = false;
        link().skipped = false;
        link().ring.clear();
        if (display::ReceivePanes *panes = display::ReceivePanes::current())
            panes->resetLines(display::PaneWriter::Decoder);
        if (RttyPanel *panel = shellLinks().panel())
            panel->SorrelinCharTimer.stop();
        Sorrelin::instance();
        PopulateSorrelinSelector();
        QComboBox *list = config::rttyList(config::RttyList::Sorrelin);
        // Names match whatever their letter case ("Sorrelin" is "sorrelin").
        const int entry = list->findText(
            common::Common::GetStringSetting(RTTYTabKeys::SorrelinFilename), Qt::MatchFixedString);
        // Index 0 is the blank entry and -1 is no match, so an empty stored name and an unknown
        // one both take the other branch.
        if (entry > 0) {
            // Read first: choosing the entry clears the box and saves that.
            const bool enabled =
                common::Common::GetIntegerSetting(RTTYTabKeys::SorrelinEnabled) == 1;
            list->setCurrentIndex(entry);
            config::setRttyCheck(config::RttyCheck::SorrelinEnabled, enabled);
        } else {
            // An unknown or empty choice falls to the shipped decoder (else
            // the first listed), so that a program in the folder is always
            // the one saved; it stays off until the operator ticks it.
            config::setRttyCheck(config::RttyCheck::SorrelinEnabled, false);
            const int shipped = list->findText(QStringLiteral("sorrelin"), Qt::MatchFixedString);
            // With "sorrelin" listed at index 2 that one is chosen; without it index 1 is taken,
            // and 0, the blank, when the folder holds no decoder.
            list->setCurrentIndex(shipped > 0 ? shipped : (list->count() > 1 ? 1 : 0));
        }
        // Nothing needs registering on Linux: the decoder's control is always there.
    });
}

// Handles a click on the box. The link is switched first when the mode is RTTY, then the tick is
// saved, and the status is worked out last because it depends on the box.
void SaveSorrelinEnabled()
{
    common::trapErrors(procedure("SaveSorrelinEnabled"), [] {
        link().skipped = false; // a click tries the decoder again
        if (shellLinks().modeIsRtty())
            StartSorrelin();
        save(RTTYTabKeys::SorrelinEnabled,
             config::rttyCheck(config::RttyCheck::SorrelinEnabled) ? QStringLiteral("1")
                                                                   : QStringLiteral("0"),
             "SaveSorrelinEnabled");
        UpdateStatus();
    });
}

// Does not turn the decoder on itself. With the box ticked and MMTTY enabled or suspended, it asks
// MMTTY to shut down and to activate the decoder afterwards; with neither, a ticked box changes
// nothing here. With the box clear it turns the control off.
void StartSorrelin()
{
    common::trapErrors(procedure("StartSorrelin"), [] {
        if (!boxAvailable()) {
            DebugLog(QStringLiteral("SorrelinModule.StartSorrelin: Sorrelin not enabled"));
            return;
        }
        if (boxTicked()) {
            if (MMTTYModule::GetSuspended() || MMTTYModule::GetEnabled()) {
                DebugLog(QStringLiteral("SorrelinModule.StartSorrelin: shutting down MMTTY"));
                // The request is left before the shutdown begins, so that it is already in place
                // whenever the shutdown completes.
                MMTTYModule::ActivateSorrelinOnShutdown();
                MMTTYModule::StartShutdown(shellLinks().window());
            }
            return;
        }
        DebugLog(QStringLiteral("SorrelinModule.StartSorrelin: deactivating XMMR"));
        control().setActive(false);
    });
}

void ActivateSorrelin()
{
    announceStep(QStringLiteral("SorrelinModule.ActivateSorrelin"));
    common::trapErrors(procedure("ActivateSorrelin"), [] {
        if (!boxAvailable()) {
            DebugLog(QStringLiteral("SorrelinModule.ActivateSorrelin: Sorrelin not enabled"));
            return;
        }
        platform::EngineClient &xmmr = control();
        // Written before the name is checked, so it is set even when no decoder is chosen.
        xmmr.setProperty3(false);
        const QString name = config::rttyList(config::RttyList::Sorrelin)->currentText().trimmed();
        const QString folder = platform::executableFolder();
        // Only a program listed from the program's folder is ever started.
        if (name.isEmpty() || !FindSorrelinPrograms(folder).contains(name))
            return;
        // The decoder hears the card that Morvane's RTTY receive uses; with
        // no card chosen its own choice stands.
        const QString card =
            config::soundList(config::SoundList::PskRttyInput)->currentText().trimmed();
        // Has to come before the activation below, so that the file already names the card when
        // the decoder program starts.
        if (!card.isEmpty())
            WriteDecoderInput(card, true);
        xmmr.setProgramPath(platform::joinPath(folder, name));
        xmmr.setActive(true);
        // Lets waiting events run now, so handlers of the control or of the window may run inside
        // this call, before the error poll is armed.
        QCoreApplication::processEvents();
        // Counted from zero for each start, or a later start would inherit the spent polls of an
        // earlier one.
        link().errorPolls = 0;
        Sorrelin::instance().SorrelinErrorTimer.start();
    });
}

// One look for the decoder's error window. Finding it clears the box and ends the poll, since the
// timer is not started again.
void CheckForError()
{
    common::trapErrors(procedure("CheckForError"), [] {
        if (platform::windowMessages().findWindow(QStringLiteral("Sorrelin Info")) != 0) {
            config::setRttyCheck(config::RttyCheck::SorrelinEnabled, false);
            return;
        }
        // The count goes up before the test, so checks 1 to 39 start the timer again and the
        // fortieth does not.
        if (++link().errorPolls < kErrorPolls)
            Sorrelin::instance().SorrelinErrorTimer.start();
    });
}

void StopSorrelin()
{
    announceStep(QStringLiteral("SorrelinModule.StopSorrelin"));
    common::trapErrors(procedure("StopSorrelin"), [] {
        DebugLog(QStringLiteral("SorrelinModule.StopSorrelin"));
        link().skipped = false; // RTTY is left: the next entry tries the decoder again
        if (!boxAvailable()) {
            DebugLog(QStringLiteral("SorrelinModule.StopSorrelin: Sorrelin not enabled"));
            return;
        }
        // Asks for the window with loaded() and not instance(), so that stopping also works when
        // there is no window and does not bring one into being.
        if (Sorrelin *window = Sorrelin::loaded(); window && window->XMMR().active()) {
            window->XMMR().setActive(false);
            // Cleared here at once, without waiting for the control to report the disconnection.
            link().running = false;
        }
    });
}

// Records what the control reports about the connection. The flag is set before UpdateStatus,
// which reads it, and MMTTY is offered its own start afterwards if it is not enabled, whether the
// decoder came up or went down.
void SetRunning(bool running)
{
    common::trapErrors(procedure("SetRunning"), [running] {
        DebugLog(QStringLiteral("SorrelinModule.SetRunning, theValue = ") +
                 (running ? QStringLiteral("True") : QStringLiteral("False")));
        link().running = running;
        UpdateStatus();
        if (!MMTTYModule::GetEnabled())
            MMTTYModule::EnableClick();
    });
}

// Tells whether the decoder is connected, whatever the box says; GetSorrelinEnabled needs the tick
// as well.
bool GetSorrelinRunning()
{
    return link().running;
}

bool GetSorrelinSkipped()
{
    return link().skipped;
}

// Ends a start-up that brought no connection. The skipped mark is set before the control is turned
// off, so whatever that sets going already finds it. It lasts until the box is clicked, RTTY is
// left or Initialize runs.
void GiveUpStartup()
{
    DebugLog(QStringLiteral("SorrelinModule: the decoder did not connect; going on without it"));
    link().skipped = true;
    control().setActive(false);
}

// Works out the status from the box and the connection, and reselects the channel only when the
// result has changed. A connected decoder with a clear box counts as off.
void UpdateStatus()
{
    const bool status = boxTicked() && link().running;
    if (status == link().status)
        return;
    // Stored before the call, so that code asking GetSorrelinEnabled during the selection gets the
    // new value.
    link().status = status;
    RTTYXcvr::UpdateChannelSelection(true);
}

bool GetSorrelinEnabled()
{
    return link().status;
}

// Sets the status without reselecting the channel. The next UpdateStatus works it out anew and may
// replace it.
void SetSorrelinEnabled(bool enabled)
{
    link().status = enabled;
}

qint16 GetReceivePane()
{
    return kPane;
}

void InitializeNewCharBuffer()
{
    link().ring.clear();
}

void SaveNewChar(qint16 code)
{
    // Code 0 would end a drain early and hold back what follows it.
    if (code <= 0 || code > 255)
        return;
    // The range check above makes this cast exact; 256 would otherwise wrap to 0, the value that
    // ends a drain.
    link().ring.save(quint8(code));
}

bool HoldsNewChar()
{
    return link().ring.holdsCharacter();
}

quint8 GetNewChar()
{
    return link().ring.take();
}

// Without a panel there is no timer to start, and the characters stay in the ring.
void StartCharTimer()
{
    if (RttyPanel *panel = shellLinks().panel())
        panel->SorrelinCharTimer.start();
}

// Empties the ring into the decoder's pane in one go, with the batch object alive for the whole
// drain. A 0 from the ring ends the loop, which is why SaveNewChar lets no 0 in. With no panes
// present the characters are still taken out and are lost.
void HandleNewChar()
{
    display::ReceivePanes *panes = display::ReceivePanes::current();
    const display::PaneBatch batch(common::RttyPane::Decoder);
    while (const quint8 c = GetNewChar()) {
        // The engine's state as the drain shows the character.
        const bool transmitting = MMTTYModule::Transmitting();
        if (panes)
            panes->write(kPane, c,
                         display::PaneSource::rtty(display::PaneWriter::Decoder, transmitting,
                                                   transmitting));
    }
}

void SaveSorrelinFilename()
{
    save(RTTYTabKeys::SorrelinFilename, config::rttyList(config::RttyList::Sorrelin)->currentText(),
         "SaveSorrelinFilename");
}

void ShowSetup()
{
    if (!boxAvailable()) {
        DebugLog(QStringLiteral("SorrelinModule.ShowSetup: Sorrelin not enabled"));
        return;
    }
    // The request goes to the decoder's own window, so it is sent only while the decoder is
    // connected.
    if (link().running)
        control().postToChild(rttyengine::Command::RXM_SHOW_SETUP, 0);
}

} // namespace rtty::SorrelinModule
