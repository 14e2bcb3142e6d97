// The PSK transceiver's settings on the configuration window's General and
// Display tabs: the station's identity, the idle stop and the trace colour.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "tuning/SpectrumColour.h"

namespace psk::PSKXcvr {

namespace {

using common::GeneralTabKeys;

struct IdentityState
{
    QString identification;
};

IdentityState &identity()
{
    static IdentityState s;
    return s;
}

// A sample callsign of someone else for the received-text previews.
const QString kSampleCallsign = QStringLiteral("W1AW");

void save(const platform::SettingKey &key, const QString &value, const char *procedure)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QLatin1String("PSKXcvr.") + QLatin1String(procedure));
}

} // namespace

void InitializeCallsign()
{
    const auto load = [](qint16 index, const platform::SettingKey &key) {
        config::setMyCallsign(index, common::Common::GetStringSetting(key).trimmed());
    };
    load(0, GeneralTabKeys::Callsign);
    const QString station = config::myCallsign(0);
    load(1, GeneralTabKeys::OpCallsign.orElse(station));
    load(2, GeneralTabKeys::OwnerCallsign.orElse(station));
    load(3, GeneralTabKeys::OpFirstName);
    // Asked once a start: a cancel (or an empty answer, which the box cannot
    // tell from one) is an operator declining, and start-up goes on without a
    // callsign; the next start asks again.
    if (config::myCallsign(0).isEmpty()) {
        config::setMyCallsign(
            0, platform::prompts().inputBox(
                   QString::fromLatin1(common::kProductName) + QStringLiteral(" initialization"),
                   QStringLiteral("Welcome to Morvane - please specify your station callsign: ")));
    }
    config::setTrialTexts(QStringLiteral("de ") + kSampleCallsign,
                          QStringLiteral("de ") + config::myCallsign(0));
}

void SaveStationCallsignParameter()
{
    save(GeneralTabKeys::Callsign, config::myCallsign(0).trimmed(), "SaveStationCallsignParameter");
}

void SaveOpCallsignParameter()
{
    save(GeneralTabKeys::OpCallsign, config::myCallsign(1), "SaveOpCallsignParameter");
}

void SaveOwnerCallsignParameter()
{
    save(GeneralTabKeys::OwnerCallsign, config::myCallsign(2), "SaveOwnerCallsignParameter");
}

void SaveOpFirstNameParameter()
{
    save(GeneralTabKeys::OpFirstName, config::myCallsign(3), "SaveOpFirstNameParameter");
}

void SetIdentification(const QString &text)
{
    identity().identification = text;
}

QString GetIdentification()
{
    return identity().identification;
}

void InitializeIdleTXStop()
{
    config::setIdleTxStop(common::Common::GetIntegerSetting(GeneralTabKeys::IdleTXStop) == 1);
}

void SaveIdleTXStop()
{
    save(GeneralTabKeys::IdleTXStop,
         config::idleTxStop() ? QStringLiteral("1") : QStringLiteral("0"), "SaveIdleTXStop");
}

qint32 GetSpectrumDisplayColor()
{
    return tuning::spectrumDisplayColor();
}

void SetSpectrumDisplayColor(qint32 color)
{
    tuning::setSpectrumDisplayColor(color);
    save(common::DisplayTabKeys::SpectrumDisplayColor, QString::number(color),
         "SetSpectrumDisplayColor");
}

void InitializeSpectrumDisplayColor()
{
    SetSpectrumDisplayColor(
        common::Common::GetLongSetting(common::DisplayTabKeys::SpectrumDisplayColor));
}

} // namespace psk::PSKXcvr
