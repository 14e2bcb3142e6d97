#include "display/StartupMode.h"

#include "common/SharedTypes.h"

#include <QStringList>

namespace display::StartupMode {

namespace {

namespace Mode = common::OperatingMode;

bool isSideband(const QString &xcvrMode)
{
    return xcvrMode == QLatin1String("USB") || xcvrMode == QLatin1String("LSB");
}

bool pskUsesRTTY(qint16 pskXcvrMode)
{
    return pskXcvrMode == 1 || pskXcvrMode == 2;
}

bool pskUsesData(qint16 pskXcvrMode)
{
    return pskXcvrMode == 3 || pskXcvrMode == 4;
}

qint16 forDataMode(const Facts &f)
{
    if (common::isPskMode(f.saved)) {
        if (pskUsesData(f.pskXcvrMode))
            return f.saved;
        return IsDataMode(f.mmttyXcvrMode) ? qint16(Mode::RTTY) : f.saved;
    }
    if (f.saved == Mode::RTTY) {
        if (IsDataMode(f.mmttyXcvrMode))
            return Mode::RTTY;
        return pskUsesData(f.pskXcvrMode) ? Mode::PSK31 : Mode::RTTY;
    }
    return f.saved;
}

qint16 forSideband(const Facts &f)
{
    // An RTTY path configured for the radio's sideband mode means RTTY.
    const bool rttyOnSideband = isSideband(f.mmttyXcvrMode) || isSideband(f.modemXcvrMode);
    if (common::isPskMode(f.saved)) {
        if (f.pskXcvrMode == 0)
            return f.saved;
        return rttyOnSideband ? Mode::RTTY : Mode::Phone;
    }
    if (f.saved == Mode::RTTY) {
        if (rttyOnSideband)
            return Mode::RTTY;
        return f.pskXcvrMode == 0 ? Mode::PSK31 : Mode::Phone;
    }
    return Mode::Phone;
}

} // namespace

bool IsDataMode(const QString &xcvrMode)
{
    static const QStringList dataModes = {QStringLiteral("PKT"),    QStringLiteral("PKT-R"),
                                          QStringLiteral("DATA-L"), QStringLiteral("DATA-U"),
                                          QStringLiteral("DIGL"),   QStringLiteral("DIGU")};
    return dataModes.contains(xcvrMode);
}

qint16 Choose(const Facts &f)
{
    const QString &r = f.radioMode;
    if (r == QLatin1String("CW") || r == QLatin1String("CW-R"))
        return Mode::CW;
    if (r == QLatin1String("RTTY") || r == QLatin1String("RTTY-R"))
        return common::isPskMode(f.saved) && pskUsesRTTY(f.pskXcvrMode) ? f.saved
                                                                        : qint16(Mode::RTTY);
    if (r == QLatin1String("AM") || r == QLatin1String("FM"))
        return Mode::Phone;
    if (IsDataMode(r))
        return forDataMode(f);
    if (r == QLatin1String("SSB") || isSideband(r))
        return forSideband(f);
    // "INIT" before the first linked value, "CLOSE" after the link is lost.
    return Mode::NoMode;
}

} // namespace display::StartupMode
