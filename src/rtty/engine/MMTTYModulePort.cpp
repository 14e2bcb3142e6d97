// The engine's port (PTT or FSK keying) and its sound-card settings file.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/PTTComm.h"
#include "rtty/engine/SoundcardRTTYPTTErrorForm.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QComboBox>
#include <QCoreApplication>

namespace rtty::MMTTYModule {

namespace {

using common::Common::DebugLog;

constexpr qint16 kPttModeRtsDtr = 3;
constexpr qint16 kPttModeXcvrCtrlApp = 4;
// Marks "no device" in two places: deviceNumber falls back to the stored number when a look-up
// gives it, and updateDevice uses it for a file entry without a readable number.
constexpr qint16 kNoDevice = -2;

// What the engine was last told about its port. A port number of 0 means it holds no serial port,
// either because none is set or because an FSK plug-in does the keying.
struct PortState
{
    qint16 mmttyPTTPort = 0; // the serial port last handed to the engine
    QString portName;        // the last name written into the block
};

PortState &port()
{
    static PortState s;
    return s;
}

// Engine modes 1 and 3 are the FSK ones; any other value, a negative one included, counts as not
// FSK.
bool fskModulation()
{
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    return mode == 1 || mode == 3;
}

void message(const QString &text)
{
    platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
}

// A key's number in the engine's file; nullopt when the file, the key or a
// number is missing.
std::optional<qint32> iniNumber(const QString &path, const char *key)
{
    const QString text =
        common::Common::GetIniFileSetting(path, QStringLiteral("Define"), QLatin1String(key), true);
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    // Empty or non-numeric text leaves ok false, so a stored 0 stays distinct from no number at
    // all.
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// A key whose value is blank counts as absent, and the callers then leave the file alone.
bool iniKeyPresent(const QString &path, const char *key)
{
    return !common::Common::GetIniFileSetting(path, QStringLiteral("Define"), QLatin1String(key),
                                              false)
                .isEmpty();
}

// Writes one device number when the file holds the key with another value.
void updateDevice(const QString &path, const char *key, qint32 device, const QString &failure,
                  const QString &debugLine)
{
    const qint32 current = iniNumber(path, key).value_or(kNoDevice);
    // The tests run left to right, so the file is written only if the value differs and the key
    // exists. A true result from UpdateIniFileSetting is treated as failure, which is why it leads
    // to the message.
    if (current != device && iniKeyPresent(path, key) &&
        common::Common::UpdateIniFileSetting(path, QStringLiteral("Define"), QLatin1String(key),
                                             QString::number(device)))
        message(failure + QString::number(device));
    // Logged in each case, also when the file already held this device.
    DebugLog(debugLine + QString::number(device));
}

// The saved name takes precedence over the saved number. The number is read only if the name is
// blank or the look-up answers kNoDevice; a look-up answer of 2 is returned whatever number is
// stored.
qint32 deviceNumber(const platform::SettingKey &nameKey, const platform::SettingKey &numberKey,
                    const std::function<qint16(const QString &)> &lookUp)
{
    const QString name = common::Common::GetStringSetting(nameKey).trimmed();
    const qint32 found = name.isEmpty() ? kNoDevice : lookUp(name);
    return found == kNoDevice ? common::Common::GetIntegerSetting(numberKey) : found;
}

} // namespace

// Records the port without telling the engine. The record matters to GetVerifiedPTTPort, which
// skips its trial for a port equal to it.
void SetPTTPort(qint16 pttPort)
{
    common::trapErrors(QStringLiteral("MMTTYModule.SetPTTPort"), [pttPort] {
        port().mmttyPTTPort = pttPort;
        DebugLog(QStringLiteral("MMTTYModule.SetPTTPort, MMTTYPTTPort = ") +
                 QString::number(pttPort));
    });
}

qint16 GetMMTTYPTTPort()
{
    return port().mmttyPTTPort;
}

// Returns the configured PTT port if the engine can have it, else 0. The answer starts at 0 and is
// set on the accepting paths only, so a failed trial reads as "no port".
qint16 GetVerifiedPTTPort()
{
    qint16 answer = 0;
    common::trapErrors(QStringLiteral("MMTTYModule.GetVerifiedPTTPort"), [&answer] {
        DebugLog(QStringLiteral("MMTTYModule.GetVerifiedPTTPort"));
        const qint16 p = GetPskLink().pttPort();
        DebugLog(QStringLiteral("   PTTPort = ") + QString::number(p) +
                 QStringLiteral(", MMTTYPTTPort = ") + QString::number(port().mmttyPTTPort));
        // Zero or a negative number means there is nothing to try and is passed on unchanged. A
        // port already handed to the engine is accepted untried, since opening it here would
        // compete with the engine for it.
        if (p <= 0 || p == port().mmttyPTTPort) {
            answer = p;
            return;
        }
        PTTComm &ptt = PTTComm::instance();
        // Held open by another mode's transmitter: it is this program's, and
        // a trial would take it from that transmitter.
        if (ptt.PortOpened()) {
            answer = p;
            return;
        }
        // A trial opening only: the port is closed again whatever the outcome, because the engine
        // has to open it itself.
        ptt.OpenPort(p, 2400, QStringLiteral("N"), QStringLiteral("8"), QStringLiteral("1"),
                     false);
        // Read before ClosePort, as it is the result of the opening that counts.
        const bool opened = ptt.PortOpened();
        ptt.ClosePort();
        if (opened) {
            answer = p;
            return;
        }
        DebugLog(QStringLiteral("   PTT port not available"));
        // Lets waiting events run before the error form is shown.
        QCoreApplication::processEvents();
        SoundcardRTTYPTTErrorForm::instance().ShowMessage(
            QStringLiteral("Port ") + QString::number(p) + QStringLiteral(" is not available"));
    });
    return answer;
}

// Works out which port name the engine should use, NONE, a plug-in's name or COMn, and hands it
// over through the shared block. With the engine not enabled the name is only worked out, and the
// recorded port stays as it was.
void UpdatePTTSetting()
{
    common::trapErrors(QStringLiteral("MMTTYModule.UpdatePTTSetting"), [] {
        PortState &s = port();
        DebugLog(QStringLiteral("MMTTYModule.UpdatePTTSetting"));
        const bool fsk = fskModulation();
        const qint16 mode = GetPskLink().pttMode();
        // Only a running engine needs its port tried: otherwise the port
        // may be another mode's, and the next start tries it anyway.
        const bool enabled = GetEnabled();
        const qint16 p = enabled ? GetVerifiedPTTPort() : GetPskLink().pttPort();
        DebugLog(QStringLiteral("   PTT mode = ") + QString::number(mode) +
                 QStringLiteral(", PTT Port = ") + QString::number(p));
        QComboBox *selector = config::rttyList(config::RttyList::FSKPort);
        const QString entry = selector->currentText();
        // The item data tells the kinds apart: PopulateFSKSelector gives plug-ins 1, and "none"
        // and the COM ports 0.
        const bool plugIn = selector->currentIndex() >= 0 && selector->currentData().toInt() == 1;
        const QString selectorLine = QStringLiteral("   FSK mode, FSK Selector = ") + entry;
        // Stays NONE when no plug-in applies and the port is 0 or less, which includes a port that
        // failed its trial.
        QString name = QStringLiteral("NONE");
        // A plug-in counts in FSK mode only. In the other modes the selector is ignored and the
        // PTT port decides.
        if (fsk && plugIn) {
            // The three named plug-ins go by their own names, any other by its entry.
            const QString upper = entry.toUpper();
            if (upper == QLatin1String("EXTFSK")) {
                name = QStringLiteral("EXTFSK");
                DebugLog(selectorLine);
            } else if (upper == QLatin1String("EXTFSK64") || upper == QLatin1String("TINYFSK")) {
                name = upper;
                DebugLog(selectorLine + QLatin1Char('(') + upper + QLatin1Char(')'));
            } else {
                name = entry;
                DebugLog(selectorLine + QStringLiteral("(FSK)"));
            }
            // A plug-in takes no serial port from here, so the record is cleared and a COM port
            // chosen later is tried afresh.
            if (enabled)
                s.mmttyPTTPort = 0;
        } else if (p <= 0) {
            if (enabled)
                s.mmttyPTTPort = 0;
        } else {
            name = QStringLiteral("COM") + QString::number(p);
            // Must be recorded before the selector changes below, as the nested run relies on it
            // to skip the trial. The port doubles as list index because "none" is entry 0: COM5 is
            // entry 5.
            if (enabled)
                s.mmttyPTTPort = p;
            // The selector's handler runs this once more, which finds the
            // port already the engine's.
            if (fsk && selector->currentIndex() != p)
                selector->setCurrentIndex(p);
        }
        unsigned char *block = SharedBlock();
        if (enabled && block) {
            // The name goes into the block before the message is posted, since the message carries
            // only a 0 and the engine has to find the name there.
            rttyengine::writeText(block, rttyengine::Block::PortName,
                                  rttyengine::Block::PortNameBytes, name);
            s.portName = name;
            postToEngine(rttyengine::Command::RXM_PORT_UPDATED, 0);
            DebugLog(QStringLiteral("   PTT Port Name ") + name + QStringLiteral(" sent to MMTTY"));
            DebugLog(QStringLiteral("   MMTTYPTTPort = ") + QString::number(s.mmttyPTTPort));
        } else {
            DebugLog(QStringLiteral("   MMTTY not running; port name not sent"));
        }
        DebugLog(QStringLiteral("   complete"));
    });
}

// Mode 3 implies a serial port whatever the modulation; mode 4 does so only with FSK.
bool MMTTYHasSerialPort()
{
    const qint16 mode = config::pttMode();
    if (mode == kPttModeRtsDtr)
        return true;
    return mode == kPttModeXcvrCtrlApp && fskModulation();
}

// Brings the engine's own settings file into line with the chosen input device, output device and
// audio channel. Entries the file lacks are not added.
void UpdateMMTTYSoundcardSettings()
{
    common::trapErrors(QStringLiteral("MMTTYModule.UpdateMMTTYSoundcardSettings"), [] {
        DebugLog(QStringLiteral("MMTTYModule.UpdateMMTTYSoundcardSettings"));
        const QString path = platform::userFile(QStringLiteral("mmtty.ini"));
        using Keys = common::PskTabKeys;
        updateDevice(path, "SoundDevice",
                     deviceNumber(Keys::SoundcardName, Keys::Soundcard,
                                  shellLinks().inputSoundcardNumber),
                     QStringLiteral("unable to set MMTTY soundcard to "),
                     QStringLiteral("   Selected input soundcard = "));
        updateDevice(path, "SoundOutDevice",
                     deviceNumber(Keys::OutputSoundcardName, Keys::OutputSoundcard,
                                  shellLinks().outputSoundcardNumber),
                     QStringLiteral("unable to set MMTTY output soundcard to "),
                     QStringLiteral("   Selected output soundcard = "));

        const QString source = common::Common::GetStringSetting(Keys::RTTYSoundSource).toUpper();
        // Stays -1 when no caption matches the stored source; then neither the tab nor the file is
        // touched. Case is ignored and the first match ends the loop.
        qint16 channel = -1;
        for (qint16 c = 0; c < 3 && channel < 0; ++c)
            if (config::rttyChannelCaption(c).toUpper() == source)
                channel = c;
        if (channel >= 0) {
            // A file without a readable number counts as channel 0.
            const qint32 current = iniNumber(path, "SoundStereo").value_or(0);
            if (current == channel) {
                // The file already agrees, so only the tab has to follow. Events are pumped
                // between the two calls so that handlers set off by the selection run inside the
                // bracket.
                config::IgnoreParameterChanges();
                config::selectRttyChannel(channel);
                QCoreApplication::processEvents();
                config::SaveParameterChanges();
            } else {
                config::selectRttyChannel(channel);
                if (iniKeyPresent(path, "SoundStereo") &&
                    common::Common::UpdateIniFileSetting(path, QStringLiteral("Define"),
                                                         QStringLiteral("SoundStereo"),
                                                         QString::number(channel)))
                    message(QStringLiteral("unable to set MMTTY soundcard audio channel to ") +
                            config::rttyChannelCaption(channel));
            }
        }
        // With no match the caption of channel 0 is logged, since -1 is no valid index.
        DebugLog(QStringLiteral("   Selected sound source = ") +
                 config::rttyChannelCaption(std::max<qint16>(channel, 0)));
        DebugLog(QStringLiteral("MMTTYModule.UpdateMMTTYSoundcardSettings complete"));
    });
}

namespace {

// Until SetPskLink is called the link answers port 0, mode 0 and false, and its two actions do
// nothing. Callers can therefore use it without testing for an empty function.
PskLink &pskLink()
{
    static PskLink link{[] { return qint16(0); }, [] { return qint16(0); }, [] { return false; },
                        [] {}, [] {}};
    return link;
}

} // namespace

// Replaces the contents of the one link object, so a reference obtained earlier from GetPskLink
// sees the new functions.
void SetPskLink(PskLink link)
{
    pskLink() = std::move(link);
}

const PskLink &GetPskLink()
{
    return pskLink();
}

} // namespace rtty::MMTTYModule
