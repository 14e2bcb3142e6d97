#include "phone/PhoneXcvr.h"

#include "common/Common.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/SettingKey.h"

#include <QGroupBox>
#include <QString>

namespace phone {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QString::fromLatin1(procedure), {});
}

// The Phone frames are shown only while Phone is the mode: they stand where
// the other modes' frames stand.
void setFramesVisible(bool visible)
{
    if (mainwindow::MorvaneMain *m = mainwindow::MorvaneMain::loaded()) {
        m->PhoneReceiveFrame->setVisible(visible);
        m->PhoneTransmitFrame->setVisible(visible);
    }
}

// The stand-in opens no PTT port, so none is ever held: the switch out of
// RTTY completes as with no serial PTT port chosen. Tests hold it.
bool &pttPortAvailable()
{
    static bool available = true;
    return available;
}

// The device on which voice messages play, as the Soundcard tab chose it.
const platform::SettingKey kPhoneSoundcard{"Phone", "PhoneSoundcard", "-1"};
const platform::SettingKey kPhoneSoundcardName{"Phone", "PhoneSoundcardName"};

struct SoundDevice
{
    qint16 device = -1;
    QString name;
};

SoundDevice &soundDevice()
{
    static SoundDevice chosen;
    return chosen;
}

} // namespace

namespace PhoneXcvr {

void Initialize()
{
    record("PhoneXcvr.Initialize");
    SoundDevice &chosen = soundDevice();
    chosen.device = common::Common::GetIntegerSetting(kPhoneSoundcard);
    chosen.name = common::Common::GetStringSetting(kPhoneSoundcardName);
    config::selectSoundDevice(config::SoundList::PhoneOutput, chosen.device, chosen.name);
}
void Enable()
{
    record("PhoneXcvr.Enable");
    setFramesVisible(true);
}
void Disable()
{
    record("PhoneXcvr.Disable");
    setFramesVisible(false);
}
void Terminate()
{
    record("PhoneXcvr.Terminate");
}

void StartTransmit()
{
    record("PhoneXcvr.StartTransmit");
}
void StopTransmit()
{
    record("PhoneXcvr.StopTransmit");
}
void AbortTransmit()
{
    record("PhoneXcvr.AbortTransmit");
}

bool PhoneTransmitting()
{
    record("PhoneXcvr.PhoneTransmitting");
    return false;
}

bool PTTPortAvailable()
{
    record("PhoneXcvr.PTTPortAvailable");
    return pttPortAvailable();
}

void SetPTTPortAvailable(bool available)
{
    pttPortAvailable() = available;
}

void UpdateXCVRPhoneMode()
{
    record("PhoneXcvr.UpdateXCVRPhoneMode");
}

void DequeueAnnouncement()
{
    record("PhoneXcvr.DequeueAnnouncement");
}
void UpdateReceiveFrequency()
{
    record("PhoneXcvr.UpdateReceiveFrequency");
}

namespace {

class PhoneTransceiver final : public common::Transceiver
{
public:
    void Initialize() override { PhoneXcvr::Initialize(); }
    void Enable() override { PhoneXcvr::Enable(); }
    void Disable() override { PhoneXcvr::Disable(); }
    void Terminate() override { PhoneXcvr::Terminate(); }
    void StartTransmit() override { PhoneXcvr::StartTransmit(); }
    void StopTransmit() override { PhoneXcvr::StopTransmit(); }
    void AbortTransmit() override { PhoneXcvr::AbortTransmit(); }
    void ClearTXBuffer() override {}
    void TransmitCharacter(qint16) override {}
    bool Transmitting() override { return PhoneTransmitting(); }
};

} // namespace

common::Transceiver &transceiver()
{
    static PhoneTransceiver instance;
    return instance;
}


void UpdatePTTMode(qint16 mode)
{
    platform::CallJournal::Record(QStringLiteral("PhoneXcvr.UpdatePTTMode"),
                                  {QString::number(mode)});
}

void UpdatePTTPort(qint16 port)
{
    platform::CallJournal::Record(QStringLiteral("PhoneXcvr.UpdatePTTPort"),
                                  {QString::number(port)});
}

void SetSoundCard(qint16 device, const QString &name)
{
    platform::CallJournal::Record(QStringLiteral("PhoneXcvr.SetSoundCard"),
                                  {QString::number(device), platform::CallJournal::Quote(name)});
    soundDevice() = {device, name};
}

void SaveSoundcardParameter()
{
    record("PhoneXcvr.SaveSoundcardParameter");
    const SoundDevice &chosen = soundDevice();
    if (!common::Common::SaveSetting(kPhoneSoundcard, QString::number(chosen.device))
        || !common::Common::SaveSetting(kPhoneSoundcardName, chosen.name))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("PhoneXcvr.SaveSoundcardParameter"));
}

void SavePhoneOffset()
{
    record("PhoneXcvr.SavePhoneOffset");
}

void NewXcvrMode()
{
    record("PhoneXcvr.NewXcvrMode");
}

void SavePhonePTTEnable()
{
    record("PhoneXcvr.SavePhonePTTEnable");
}

void HandleMultimediaDone()
{
    record("PhoneXcvr.HandleMultimediaDone");
}

// --- What the suite links' spot directives reach ------------------------------------

void SetFreqMode(const QString &mode, const QString &frequency, const QString &qsx)
{
    using platform::CallJournal::Quote;
    platform::CallJournal::Record(QStringLiteral("PhoneXcvr.SetFreqMode"),
                                  {Quote(mode), Quote(frequency), Quote(qsx)});
}

} // namespace PhoneXcvr

namespace QSOAudioModule {

void Initialize()
{
    record("QSOAudioModule.Initialize");
}
void Terminate()
{
    record("QSOAudioModule.Terminate");
}

namespace {

struct LastRecording
{
    QString path;
    QDateTime begin;
    bool saves = true;
};

LastRecording &lastRecording()
{
    static LastRecording last;
    return last;
}

} // namespace

QString GetPathname(const QString &callsign, const QDateTime &begin)
{
    const QString name = callsign.trimmed().isEmpty() ? QStringLiteral("Audio")
                                                      : common::Common::Safefilename(callsign);
    return platform::joinPath(platform::joinPath(platform::userFolder(), QStringLiteral("QSOAudio")),
                              name + begin.toString(QStringLiteral("-yyyy-MM-dd-HH-mm-ss")) +
                                  QStringLiteral(".wav"));
}

bool StopSaveRecording(const QString &alias, const QString &path)
{
    platform::CallJournal::Record(QStringLiteral("QSOAudioModule.StopSaveRecording"),
                                  {alias, path});
    if (lastRecording().saves)
        lastRecording().path = path;
    return lastRecording().saves;
}

void AbandonRecording(const QString &alias)
{
    platform::CallJournal::Record(QStringLiteral("QSOAudioModule.AbandonRecording"), {alias});
}

QString GetLastAudioPathname()
{
    return lastRecording().path;
}

void SetLastAudioPathname(const QString &path)
{
    lastRecording().path = path;
}

QDateTime GetLastAudiBegin()
{
    return lastRecording().begin;
}

void SetLastAudiBegin(const QDateTime &begin)
{
    lastRecording().begin = begin;
}

void SetRecordingSaves(bool saves)
{
    lastRecording().saves = saves;
}

} // namespace QSOAudioModule
} // namespace phone
