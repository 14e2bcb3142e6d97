// The operating mode chosen for each transceiver mode, and the few CW-tab
// controls that the transceiver-control link reads.
#include "common/Combos.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"

#include <QCheckBox>
#include <QComboBox>

namespace config {

namespace {

// The rows of OpModeSelectCombo.
enum Row : qint16 { CW = 0, CWR, USB, LSB, RTTY, RTTYR, PKT, PKTR, AM, FM };

qint16 digitalMode(const QString &rowText)
{
    using namespace common::OperatingMode;
    if (rowText == QLatin1String("PSK31"))
        return PSK31;
    if (rowText == QLatin1String("PSK63"))
        return PSK63;
    if (rowText == QLatin1String("PSK125"))
        return PSK125;
    if (rowText == QLatin1String("RTTY"))
        return common::OperatingMode::RTTY;
    return -1;
}

} // namespace

qint16 MorvaneSetup::GetOperatingMode(const QString &mode)
{
    qint16 result = -1;
    const QString name = mode.toLower();
    const auto rowText = [this](Row row) {
        return OpModeSelectCombo[std::size_t(row)]->currentText();
    };
    // Phone rows also choose the phone transceiver mode.
    const auto phone = [&](Row row, const char *phoneMode) {
        if (rowText(row) == QLatin1String("Phone")) {
            common::Common::SetCombo(PhoneXcvrModeCombo, QString::fromLatin1(phoneMode));
            result = common::OperatingMode::Phone;
        }
    };
    if (name == QLatin1String("cw") || name == QLatin1String("cw-r")) {
        if (rowText(name == QLatin1String("cw") ? CW : CWR) == QLatin1String("CW"))
            result = common::OperatingMode::CW;
    } else if (name == QLatin1String("usb") || name == QLatin1String("lsb")) {
        const Row row = name == QLatin1String("usb") ? USB : LSB;
        phone(row, "SSB");
        if (result < 0)
            result = digitalMode(rowText(row));
    } else if (name == QLatin1String("rtty") || name == QLatin1String("digl")) {
        result = digitalMode(rowText(RTTY));
    } else if (name == QLatin1String("rtty-r") || name == QLatin1String("digu")) {
        result = digitalMode(rowText(RTTYR));
    } else if (name == QLatin1String("pkt") || name == QLatin1String("data-l")) {
        result = digitalMode(rowText(PKT));
    } else if (name == QLatin1String("pkt-r") || name == QLatin1String("data-u")) {
        result = digitalMode(rowText(PKTR));
    } else if (name == QLatin1String("am")) {
        phone(AM, "AM");
    } else if (name == QLatin1String("fm")) {
        phone(FM, "FM");
    }
    return result;
}

qint16 GetOperatingMode(const QString &mode)
{
    return MorvaneSetup::instance().GetOperatingMode(mode);
}

void setOpModeSelection(qint16 row, const QString &text)
{
    common::Common::SetCombo(MorvaneSetup::instance().OpModeSelectCombo[std::size_t(row)], text);
}

bool cwKeyerParallelPortRadioPTT()
{
    return MorvaneSetup::instance().CWKeyerParallelPortRadioPTT->isChecked();
}

void setCwKeyerParallelPortRadioPTT(bool on)
{
    MorvaneSetup::instance().CWKeyerParallelPortRadioPTT->setChecked(on);
}

} // namespace config
