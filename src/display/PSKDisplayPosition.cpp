// The display start-up's measures of the main window, the receive panes' and
// the frequency scale's stored fonts, the panes' shares, and the main
// window's stored place, size and state.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/FontCheck.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/Numbers.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QTextEdit>

#include <charconv>

namespace display::PSKDisplay {

namespace {

using common::DisplaySettings;
using common::DisplayTabKeys;
using common::GeneralSettings;

// Twips of a title bar and borders when the window starts minimised or
// maximised and cannot be measured.
constexpr qint32 kStateFrameHeightTwips = 405;
// Divided by the twips per pixel to give the gap between panes: 96 / 15 = 6.4, so 6 pixels.
constexpr double kStandardGapTwips = 96;
constexpr float kRttyShareDefaults[3] = {0.5f, 0.5f, 0.0f};

// Takes the fallback apart from the key, so a caller can supply its own, as the pane font size
// does with "10".
float positionSingle(const platform::SettingKey &key, const QString &fallback)
{
    return common::Common::GetSingleSetting(QString::fromLatin1(common::kProductName),
                                            key.section, key.name, fallback);
}

// A share as the log shows it: the shortest text that reads back as the
// same single ("0.33"), with the locale's decimal symbol.
QString positionShareText(float share)
{
    char text[32];
    // to_chars writes no terminating NUL, so the length comes from end.ptr. The shortest form of a
    // float fits well within 32 characters.
    const std::to_chars_result end = std::to_chars(std::begin(text), std::end(text), share);
    return QString::fromLatin1(text, end.ptr - text)
        .replace(QLatin1Char('.'), platform::currentSymbols().decimal.left(1));
}

// The shares are printed as fractions and the last has no percent sign: "0.33%, 0.33%, 0.33".
QString positionShares(const std::array<float, 3> &shares)
{
    return positionShareText(shares[0]) + QStringLiteral("%, ") + positionShareText(shares[1])
           + QStringLiteral("%, ") + positionShareText(shares[2]);
}

// Title bar and borders of the main window, twips; none while it has no
// frame (hidden, or offscreen).
qint32 positionFrameHeight(const QWidget &m)
{
    if (shellLinks().mainWindowState() != 0)
        return kStateFrameHeightTwips;
    // Outer height less client height: 37 pixels of title bar and borders give 555 twips. The
    // bounds keep the result between 0 and 32767.
    const int pixels = common::Common::outerGeometry(&m).height() - m.geometry().height();
    return qBound(0, pixels * common::Common::kTwipsPerPixel, 32767);
}

// One receive pane's stored font, each part applied on its own: a part that
// fails is logged for pane 0 only, and the next part follows.
void positionPaneFont(qint16 pane, std::array<float, 3> &shares)
{
    // The parts collect in a copy of the font and reach the pane with setFont near the end. An
    // exception before that leaves the pane's font as it was and its share at the caller's zero.
    QTextEdit *display = shellLinks().panes()->Display[std::size_t(pane)];
    const auto missing = [pane](const QString &line) {
        if (pane == 0)
            common::Common::WriteLogLine(line);
    };
    QFont font = display->font();
    const QString name = common::Common::GetStringSetting(DisplayTabKeys::PaneFontName.at(pane));
    if (!fontPresent(name))
        missing(QStringLiteral("Missing Receive Pane font: ") + name);
    // Applied even when the font is not present, so the stored name stays with the pane and is not
    // replaced by a substitute's.
    font = withStoredFace(font, name);
    font.setBold(common::Common::GetBooleanSetting(DisplayTabKeys::PaneFontBold.at(pane)));
    font.setItalic(common::Common::GetBooleanSetting(DisplayTabKeys::PaneFontItalic.at(pane)));
    const float size = positionSingle(DisplayTabKeys::PaneFontSize.at(pane), QStringLiteral("10"));
    // The stored size is recorded even if it is 0 or negative; the font itself then keeps the size
    // it had.
    detail::layout().PaneFontSizes[std::size_t(pane)] = size;
    common::Common::DebugLog(QStringLiteral("PSKDisplay.InitializePosition, I = ")
                             + QString::number(pane) + QStringLiteral(", Fontsize = ")
                             + positionShareText(size));
    if (size > 0)
        font.setPointSizeF(double(size));
    else
        missing(QStringLiteral("Missing Receive Pane font size: ") + positionShareText(size));
    display->setFont(font);
    shares[std::size_t(pane)] = positionSingle(DisplaySettings::PaneSize.at(pane),
                                               DisplaySettings::PaneSize.fallback);
}

// Works like the pane fonts, but reads the four font settings before changing anything, so a
// failed read leaves both the configuration controls and the scale as they were.
void positionScaleFont()
{
    tuning::TuningPanel &tuning = *shellLinks().tuningPanel();
    const float size = positionSingle(DisplayTabKeys::FreqScaleFontSize,
                                      DisplayTabKeys::FreqScaleFontSize.fallback);
    const QString name = common::Common::GetStringSetting(DisplayTabKeys::FreqScaleFontName);
    const bool bold = common::Common::GetBooleanSetting(DisplayTabKeys::FreqScaleFontBold);
    const bool italic = common::Common::GetBooleanSetting(DisplayTabKeys::FreqScaleFontItalic);
    // The controls get the stored values, including a missing font's name or a size that is not
    // applied to the scale below.
    config::setScaleFontControls(name, double(size), bold, italic);
    QFont face = tuning.scaleFont();
    if (size > 0)
        face.setPointSizeF(double(size));
    else
        common::Common::WriteLogLine(QStringLiteral("Missing Frequency Scale font size: ")
                                     + positionShareText(size));
    if (!fontPresent(name))
        common::Common::WriteLogLine(QStringLiteral("Missing Frequency Scale font: ") + name);
    face = withStoredFace(face, name);
    face.setBold(bold);
    face.setItalic(italic);
    tuning.setScaleFont(face);
    config::setSubbandColor(0, common::Common::GetLongSetting(
                                   DisplayTabKeys::FreqScaleFontColor.at(0).orElse("32768")));
    config::setSubbandColor(1, common::Common::GetLongSetting(
                                   DisplayTabKeys::FreqScaleFontColor.at(1).orElse("255")));
}

// The stored place, size and state; a failure leaves the window normal at
// the corner, unlogged.
void positionMainWindow(QWidget &m)
{
    const ShellLinks &shell = shellLinks();
    try {
        // The object name is part of the keys, as in "MorvaneMainLeft", so renaming the window
        // would lose its stored place.
        const QString name = m.objectName();
        const qint32 left = common::Common::GetLongSetting(GeneralSettings::WindowLeft.of(name));
        const qint32 top = common::Common::GetLongSetting(GeneralSettings::WindowTop.of(name));
        // The fallbacks for width and height are the window's present outer size in twips, so a
        // first start keeps the designed size.
        const qint32 width = common::Common::GetLongSetting(GeneralSettings::WindowWidth.of(name).orElse(
            QString::number(detail::toTwips(common::Common::outerGeometry(&m).width()))));
        const qint32 height = common::Common::GetLongSetting(
            GeneralSettings::WindowHeight.of(name).orElse(QString::number(shell.outerHeightTwips())));
        // Place and size come before the state, so a maximised window has its normal geometry set
        // first.
        PositionWindow(&m, left, top, width, height, true);
        shell.setMainWindowState(
            common::Common::GetIntegerSetting(GeneralSettings::WindowState.of(name)));
    } catch (...) {
        shell.setMainWindowState(0);
        m.move(0, 0);
    }
}

} // namespace

// 9000 twips over 570 pixels is 15.79 and gives 16. 100 over 570 rounds to 0 and gives the
// standard value, so no result is below 1 and GapPixels can divide by it.
qint32 TwipsPerPixel(qint32 windowHeightTwips, qint32 clientHeightPixels)
{
    // Covers a client height of 0, which would divide by zero, and negative heights.
    if (clientHeightPixels <= 0)
        return common::Common::kTwipsPerPixel;
    const double ratio =
        platform::roundHalfEven(double(windowHeightTwips) / double(clientHeightPixels));
    return ratio < 1 ? common::Common::kTwipsPerPixel : qint32(ratio);
}

// twipsPerPixel must not be 0. Both 96 / 16 = 6 and 96 / 15 = 6.4 give 6 pixels.
qint32 GapPixels(qint32 twipsPerPixel)
{
    return qint32(platform::roundHalfEven(kStandardGapTwips / twipsPerPixel));
}

// Measures the window, then loads the layout, fonts and shares, and places the window last. The
// order counts: the gap needs the twips per pixel, and both measures are taken before the stored
// size and state change the window.
void InitializePosition()
{
    detail::announce("InitializePosition");
    const ShellLinks &shell = shellLinks();
    QWidget &m = *shell.controls().window;
    // Set by the last statement of the trapped block. If an error ends that block early, the
    // window is not moved or resized.
    bool measured = false;
    common::trapErrors(QStringLiteral("PSKDisplay.InitializePosition"), [&] {
        detail::LayoutState &st = detail::layout();
        st.WindowFrameHeight = positionFrameHeight(m);
        st.TwipsPerPixelY = TwipsPerPixel(shell.outerHeightTwips(), m.height());
        st.PaneGap = GapPixels(st.TwipsPerPixelY);
        // Columns other than PSK and RTTY start empty, no pane maximised.
        detail::loadPaneLayout();

        // Starts at zero, so a pane whose settings fail to load gets a share of 0.
        std::array<float, 3> psk{};
        for (qint16 pane = 0; pane < 3; ++pane) {
            // Caught per pane and without a report, so one pane's bad setting does not cost the
            // other panes their fonts or end the start-up.
            try {
                positionPaneFont(pane, psk);
            } catch (...) {
            }
        }
        try {
            // Caught on its own for the same reason: the shares below are still restored if the
            // scale's font fails.
            positionScaleFont();
        } catch (...) {
        }
        // Column 0 of PaneShare is PSK; column 1, filled below, is RTTY.
        for (std::size_t i = 0; i < 3; ++i)
            st.PaneShare[i][0] = double(psk[i]);
        common::Common::DebugLog(
            QStringLiteral("PSKDisplay.InitializePosition: restored PSK PanePercentages = ")
            + positionShares(psk));
        std::array<float, 3> rtty{};
        // No catch inside this loop: an error here ends the whole block and so also prevents the
        // placing of the window.
        for (qint16 pane = 0; pane < 3; ++pane) {
            // The fallback is passed as text, made from the defaults: "0.5", "0.5" and "0" where
            // the decimal symbol is a point.
            rtty[std::size_t(pane)] =
                positionSingle(DisplaySettings::RTTYPaneSize.at(pane),
                               positionShareText(kRttyShareDefaults[pane]));
            st.PaneShare[std::size_t(pane)][1] = double(rtty[std::size_t(pane)]);
        }
        common::Common::DebugLog(
            QStringLiteral("PSKDisplay.InitializePosition: restored RTTY PanePercentages = ")
            + positionShares(rtty));
        measured = true;
    });
    if (measured)
        positionMainWindow(m);
}

} // namespace display::PSKDisplay
