// The callsign's colours from the spot application's settings, and the
// spot, QSL-route and forecast requests.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/RttyPanel.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PskPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// Packs red into the lowest byte and blue into the third, the order setCallsignColor takes apart
// again: blue (0, 0, 255) is 16711680 and red (255, 0, 0) is 255.
constexpr qint32 packedColor(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

constexpr qint32 kBlack = packedColor(0, 0, 0);
constexpr qint32 kBlue = packedColor(0, 0, 255);
constexpr qint32 kRed = packedColor(255, 0, 0);
constexpr qint32 kMagenta = packedColor(255, 0, 255);
// Mean of the three channels, on a scale of 0 to 255, below which a background is rejected.
constexpr double kDarkestBackgroundMean = 65;

// Defaults of the entries that are read; entry 3 is never read.
struct Default
{
    // Position in SpotColors, stored with the colour because the table is not in index order and
    // skips 3.
    int index;
    qint32 color;
};
constexpr Default kDefaults[] = {
    {0, kBlack}, {1, kBlue},  {2, kRed},  {5, kRed},
    {6, kBlack}, {7, kMagenta}, {4, packedColor(255, 255, 0)}, {8, packedColor(255, 215, 255)},
    {9, packedColor(215, 255, 255)},
};

// The fixed text colours of the types that set one.
std::optional<qint32> fixedColor(qint16 type)
{
    // Types without a case, such as 3, 4, 8 and 9, yield no value, and the callers then leave the
    // text colour alone.
    switch (type) {
    case 0:
    case 6:
        return kBlack;
    case 1:
        return kBlue;
    case 2:
    case 5:
        return kRed;
    case 7:
        return kMagenta;
    default:
        return std::nullopt;
    }
}

bool useOwnColors()
{
    return config::setupCheck(config::SetupCheck::UseSightrellColors) == 1;
}

void setCallsignColor(qint32 bgr)
{
    QLineEdit *callsign = mainwindow::MorvaneMain::instance().Callsign;
    QPalette palette = callsign->palette();
    // Undoes the packing: 16711935 gives red 255, green 0 and blue 255.
    palette.setColor(QPalette::Text, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    callsign->setPalette(palette);
}

void setCallsignBold(bool bold)
{
    QLineEdit *callsign = mainwindow::MorvaneMain::instance().Callsign;
    QFont font = callsign->font();
    font.setBold(bold);
    callsign->setFont(font);
}

void logColors(const QString &heading, const QString &label)
{
    if (!common::Common::GetDebug())
        return;
    DebugLog(heading);
    for (int i = 0; i < int(state().SpotColors.size()); ++i)
        DebugLog(label + QString::number(i) + QStringLiteral(" = ") +
                 RGBValues(state().SpotColors[std::size_t(i)]));
}

} // namespace

// Reloads the colours, checks the backgrounds and repaints the callsign for its current type.
// Entries 4, 8 and 9 are the backgrounds; one that is too dark replaces every loaded colour with
// its default, not just its own.
void UpdateSpotColors()
{
    State &s = state();
    DebugLog(QStringLiteral("PSKDDEClient.UpdateSpotColors, UseSightrellColors = ") +
             QString::number(config::setupCheck(config::SetupCheck::UseSightrellColors)));
    for (const Default &entry : kDefaults)
        s.SpotColors[std::size_t(entry.index)] = common::Common::GetLongSetting(
            QStringLiteral("Sightrell"), QStringLiteral("Spot"),
            QStringLiteral("PaneColor") + QString::number(entry.index),
            QString::number(entry.color));
    logColors(QStringLiteral("  SpotColors"), QStringLiteral("     Color "));
    bool restored = false;
    for (const int index : {4, 8, 9}) {
        const qint32 color = s.SpotColors[std::size_t(index)];
        if (!BackgroundColorTooDark(color))
            continue;
        DebugLog(QStringLiteral("  Background color ") + QString::number(index) +
                 QStringLiteral(" is too dark: ") + RGBValues(color));
        for (const Default &entry : kDefaults)
            s.SpotColors[std::size_t(entry.index)] = entry.color;
        // "Cclor" letter for letter: readers of the log match it.
        logColors(QStringLiteral("  Default SpotColors"), QStringLiteral("     Cclor "));
        restored = true;
        // The whole table now holds defaults, so the remaining backgrounds need no check.
        break;
    }
    mainwindow::MorvaneMain::instance().UpdateLotWeQSLParticipation();
    const qint16 type = s.CurrentSpotColorType;
    // A type without a fixed colour leaves both colour and weight as they are; this test also
    // keeps the index into SpotColors to the types that fixedColor knows.
    if (const std::optional<qint32> fixed = fixedColor(type)) {
        setCallsignColor(useOwnColors() && !restored ? s.SpotColors[std::size_t(type)] : *fixed);
        setCallsignBold(type != 0 && type != 6);
    }
    DebugLog(QStringLiteral("PSKDDEClient.UpdateSpotColors complete"));
}

// Colours the callsign and records the type for UpdateSpotColors and SetCallsignFontBold. With own
// colours on, a type outside SpotColors is reported and not recorded. With them off, a type that
// has no fixed colour, such as 9, leaves the text colour unchanged but is still recorded.
void SetSpotColor(qint16 type)
{
    State &s = state();
    if (useOwnColors()) {
        if (type < 0 || type >= qint16(s.SpotColors.size())) {
            common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                               QStringLiteral("PSKDDEClient.SetSpotColor"));
            return;
        }
        setCallsignColor(s.SpotColors[std::size_t(type)]);
    } else if (const std::optional<qint32> fixed = fixedColor(type)) {
        setCallsignColor(*fixed);
    }
    s.CurrentSpotColorType = type;
}

// Takes the weight from the recorded type, so SetSpotColor has to come first when the type
// changes. Types not listed keep the present weight.
void SetCallsignFontBold()
{
    switch (state().CurrentSpotColorType) {
    case 0:
        setCallsignBold(false);
        break;
    case 1:
    case 2:
    case 5:
    case 7:
        setCallsignBold(true);
        break;
    default:
        break;
    }
}

// Compares the plain mean of the channels with the limit: the default of entry 4 (255, 255, 0) has
// mean 170 and passes, (65, 65, 65) just passes, and (64, 65, 65), at about 64.7, is too dark.
bool BackgroundColorTooDark(qint32 color)
{
    const int blue = (color & 0xFF0000) / 65536;
    const int green = (color & 0xFF00) / 256;
    const int red = color & 0xFF;
    return (blue + green + red) / 3.0 < kDarkestBackgroundMean;
}

// Writes blue, green and red in that order: yellow, packed as 65535, gives "0 255 255".
QString RGBValues(qint32 color)
{
    return QString::number(color / 65536) + QLatin1Char(' ') +
           QString::number((color / 256) & 0xFF) + QLatin1Char(' ') +
           QString::number(color & 0xFF);
}

void SpotStation(const QString &callsign)
{
    if (!ServerConnected(common::Server::Spots))
        return;
    // A failure is of no consequence: the spot application only shows it.
    DDEClient::instance().DDESightrell.LinkExecute(
        common::commandPrefix(common::Server::Spots) + QStringLiteral("spotstation") +
        DDECommon::EncodeField(QStringLiteral("SpotStationCallsign"), callsign));
}

void WaymarrowLookup(const QString &callsign)
{
    if (!ServerConnected(common::Server::QSLRoute))
        return;
    DebugLog(QStringLiteral("PSKDDEClient.WaymarrowLookup: ") + callsign);
    const int error = DDEClient::instance().WaymarrowDDECommand.LinkExecute(
        common::commandPrefix(common::Server::QSLRoute) + QStringLiteral("getqslinfo") +
        DDECommon::EncodeField(QStringLiteral("callsign"), callsign));
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.WaymarrowLookup: ") + platform::ErrorText(error));
        // Clearing the flag makes later lookups return at the first check until the server is
        // marked as connected again.
        SetServerConnected(common::Server::QSLRoute, false);
    }
}

// Sends the transmit frequency of the active mode to the propagation application, provided that
// both it and the lookup server are connected. The frequency comes as text from the mode's panel
// and has to be parsed. A family outside the four handled here has no caption, so the frequency
// stays 0 and nothing is sent.
void RequestSkyferneForecast()
{
    if (!ServerConnected(common::Server::Lookup) || !ServerConnected(common::Server::Propagation))
        return;
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    using Family = common::ModeFamily;
    const Family family = main.modes.family();
    std::optional<QString> caption;
    if (family == Family::PSK)
        caption = main.psk().transmitFrequencyText();
    else if (family == Family::RTTY)
        caption = main.rtty().transmitFrequencyText();
    else if (family == Family::CW)
        caption = main.cw().transmitFrequencyText();
    else if (family == Family::Phone)
        caption = main.phone().transmitFrequencyText();
    double frequencyKHz = 0;
    if (caption) {
        const platform::Result<double> read = platform::textToDouble(*caption);
        // Text that is not a number is handled like a failed link: it is logged and the
        // propagation server marked as not connected, so further requests stop at the top.
        if (!read) {
            DebugLog(QStringLiteral("PSKDDEClient.RequestSkyferneForecast: ") +
                     platform::ErrorText(platform::Err::TypeMismatch));
            SetServerConnected(common::Server::Propagation, false);
            return;
        }
        frequencyKHz = *read;
    }
    // A frequency of zero or below ends the request without touching the connection flag.
    if (frequencyKHz <= 0)
        return;
    const int error = DDEClient::instance().SkyferneDDECommand.LinkExecute(
        common::commandPrefix(common::Server::Propagation) + QStringLiteral("predict") +
        platform::generalNumberText(frequencyKHz, 15, platform::currentSymbols()));
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.RequestSkyferneForecast: ") +
                 platform::ErrorText(error));
        SetServerConnected(common::Server::Propagation, false);
    }
}

} // namespace suitelinks::PSKDDEClient
