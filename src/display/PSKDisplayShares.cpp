// The receive panes' shares of the pane area per mode column: recomputed
// from the panes after every layout and splitter drag, maximised, restored
// and equalised, and kept in the settings for PSK and RTTY.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneHolds.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <QFontMetrics>
#include <cmath>
#include <QLabel>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

using detail::kShareColumns;
using detail::kSplitterHeight;
using detail::layout;

// Keeps a table of how much of the pane area each receive pane takes, with one column per mode, of
// which column 0 is stored for PSK and column 1 for RTTY. detail::loadPaneLayout fills it from the
// settings, and UpdatePaneSplits derives the current column again from the real pane heights. The
// other procedures change the numbers directly, and the two that equalise or reset everything then
// call AdjustWindowControls to apply them. All of them work on the shared record returned by
// layout().
constexpr double kEqualShare = 0.333;
// A share at or below this counts as a folded pane.
constexpr double kCountedShare = 0.05;

bool isSharePane(qint16 pane)
{
    return pane >= 0 && pane < 3;
}

// Indexes pane first, then column, without a range check, so callers must pass valid numbers. The
// public procedures test theirs before coming here.
double &share(int pane, int column)
{
    return layout().PaneShare[std::size_t(pane)][std::size_t(column)];
}

void setColumn(int column, double a, double b, double c)
{
    share(0, column) = a;
    share(1, column) = b;
    share(2, column) = c;
}

// Falls back in two steps when the text is not a number: first to the key's own fallback, then to
// 0. loadPaneLayout also uses it for font sizes.
double storedShare(const platform::SettingKey &key)
{
    return platform::textToDouble(common::Common::GetStringSetting(key))
        .valueOr(platform::textToDouble(key.fallback).valueOr(0));
}

void saveColumn(int column)
{
    // Any column other than 0 would be written under the RTTY key, so callers must let through 0
    // and 1 alone.
    const platform::SettingKey &key = column == 0 ? common::DisplaySettings::PaneSize
                                                  : common::DisplaySettings::RTTYPaneSize;
    for (int i = 0; i < 3; ++i)
        common::Common::SaveSetting(key.at(i), QString::number(share(i, column)));
}

// The ID boxes follow their panes and reach half-way into the gaps between
// them; a box too low for its number stays blank.
void followWithIDBoxes(ReceivePanes &panes, int &stage)
{
    // The stage number belongs to the caller's trap and tells it how far the work had got when an
    // error came.
    stage = 2;
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel *id = panes.PanelID[i];
        id->setGeometry(id->x(), panes.Display[i]->y(), id->width(), panes.Display[i]->height());
        UpdatePanelID(qint16(i));
    }
    stage = 3;
    const auto grow = [](QLabel *id, int up, int down) {
        id->setGeometry(id->x(), id->y() - up, id->width(), id->height() + up + down);
    };
    // For a splitter height of 6 the half is 3: the first box grows 3 down, the middle one starts
    // 3 higher and is 6 taller, and the last starts 3 higher and is 3 taller.
    const int half = kSplitterHeight / 2;
    grow(panes.PanelID[0], 0, half);
    grow(panes.PanelID[1], half, half);
    grow(panes.PanelID[2], half, 0);
    stage = 4;
    for (QLabel *id : panes.PanelID) {
        // Tested after the boxes have grown and after UpdatePanelID has run for them, since the
        // final height decides and a later update could write the number again.
        if (id->contentsRect().height() < QFontMetrics(id->font()).height())
            id->clear();
    }
}

} // namespace

// Must run before code that reads the shares or pane font sizes. It also clears the saved PSK
// shares, so nothing from before can be restored.
void detail::loadPaneLayout()
{
    static constexpr double kRttyDefaults[3] = {0.5, 0.5, 0};
    LayoutState &st = layout();
    for (int i = 0; i < 3; ++i) {
        using common::DisplaySettings;
        share(i, 0) = storedShare(DisplaySettings::PaneSize.at(i));
        share(i, 1) = storedShare(
            DisplaySettings::RTTYPaneSize.at(i).orElse(QString::number(kRttyDefaults[i])));
        // These two columns are not read from the settings; they start at 0.
        share(i, 3) = 0;
        share(i, 4) = 0;
        st.SavedPSKPaneShare[std::size_t(i)] = 0;
        st.PaneFontSizes[std::size_t(i)] =
            float(storedShare(common::DisplayTabKeys::PaneFontSize.at(i)));
    }
}

// Fits the panes between the splitters, then works out their shares from the resulting heights.
// The splitters and the keyboard must already be in position, because their y values are the
// input.
void UpdatePaneSplits()
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.UpdatePaneSplits"));
    int stage = 0;
    detail::trapStaged("PSKDisplay.UpdatePaneSplits", stage, [&] {
        const ShellControls m = shellLinks().controls();
        ReceivePanes &panes = *shellLinks().panes();
        stage = 1;
        // Keeps x and width and sets the vertical extent. If the bottom lies above the top, the
        // height becomes 0 instead of negative.
        const auto place = [](QWidget *pane, int top, int bottom) {
            pane->setGeometry(pane->x(), top, pane->width(), std::max(bottom - top, 0));
        };
        place(panes.Display[0], panes.Display[0]->y(), m.splitters[0]->y());
        place(panes.Display[1], m.splitters[0]->y() + kSplitterHeight, m.splitters[1]->y());
        place(panes.Display[2], m.splitters[1]->y() + kSplitterHeight, m.keyboard->y());
        followWithIDBoxes(panes, stage);
        stage = 5;
        const int total =
            panes.Display[0]->height() + panes.Display[1]->height() + panes.Display[2]->height();
        stage = 6;
        // With no display mode known, the shares go to column 0.
        const int column = detail::displayMode().value_or(0);
        stage = 7;
        // With no height at all there is nothing to divide by, so the column is zeroed and the
        // loop below does not run.
        if (total <= 0)
            setColumn(column, 0, 0, 0);
        stage = 8;
        for (int i = 0; total > 0 && i < 3; ++i) {
            QTextEdit *pane = panes.Display[std::size_t(i)];
            if (pane->height() >= 1) {
                // Heights of 100, 200 and 100 total 400 and give 0.25, 0.5 and 0.25.
                share(i, column) = std::min(double(pane->height()) / total, 1.0);
            } else {
                pane->resize(pane->width(), 0);
                share(i, column) = 0;
            }
            UpdatePanelToolTip(qint16(i));
        }
        stage = 9;
        if (column == 0 || column == 1)
            saveColumn(column);
    });
}

// Returns the smallest total height at which each counted pane still has room for a line of its
// font, or 0 if all are folded. With a 15-pixel line, a share of 0.5 needs 16 / 0.5 = 32, and
// 0.333 needs 49; the largest wins.
int detail::leastPaneArea(int column, int panes)
{
    const ReceivePanes &receive = *shellLinks().panes();
    int least = 0;
    for (int i = 0; i < panes; ++i) {
        const double s = share(i, column);
        // A folded pane must not count: dividing by a tiny share would demand a huge area, and by
        // 0 would be meaningless.
        if (s <= kCountedShare)
            continue;
        const int line = QFontMetrics(receive.Display[std::size_t(i)]->font()).height();
        // A pixel more than a line: each share is rounded on its own.
        least = std::max(least, int(std::ceil((line + 1) / std::min(s, 1.0))));
    }
    return least;
}

// Takes shares as given, without scaling them to a sum of 1 or moving the panes. The tool tips are
// updated after all three are in place.
void detail::keepShares(int column, const std::array<double, 3> &shares)
{
    for (int i = 0; i < 3; ++i)
        share(i, column) = shares[std::size_t(i)];
    if (column == 0 || column == 1)
        saveColumn(column);
    for (qint16 i = 0; i < 3; ++i)
        UpdatePanelToolTip(i);
}

// Changes the table in memory only; it neither stores the value nor moves a pane. A bad index is
// reported and leaves the table as it was.
void SetPanePercentage(qint16 column, qint16 pane, double value)
{
    if (column < 0 || column >= kShareColumns || !isSharePane(pane)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.SetPanePercentage"));
        return;
    }
    share(pane, column) = value;
}

// Answers 0 for a bad index without a report, unlike the setter.
double GetPanePercentage(qint16 column, qint16 pane)
{
    if (column < 0 || column >= kShareColumns || !isSharePane(pane))
        return 0;
    return share(pane, column);
}

float GetRTTYPanePercentage(qint16 pane)
{
    if (!isSharePane(pane)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.GetRTTYPanePercentage"));
        return 0;
    }
    return float(share(pane, 1));
}

void SetRTTYPanePercentage(qint16 pane, float value)
{
    if (!isSharePane(pane)) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.SetRTTYPanePercentage"));
        return;
    }
    share(pane, 1) = value;
}

float SngMax(float a, float b)
{
    return a > b ? a : b;
}

// Takes a copy in memory for RestorePSKPaneSplits and EqualizeActivePSKPaneSplits, so it must run
// before either.
void SavePSKPaneSplits()
{
    for (int i = 0; i < 3; ++i)
        layout().SavedPSKPaneShare[std::size_t(i)] = share(i, 0);
}

void RestorePSKPaneSplits()
{
    for (int i = 0; i < 3; ++i) {
        share(i, 0) = layout().SavedPSKPaneShare[std::size_t(i)];
        UpdatePanelToolTip(qint16(i));
    }
}

// Decides from the saved shares, not the current ones, which panes were in use. Saved shares of
// 0.5, 0.45 and 0.05 give 0.5, 0.5 and 0, since 0.05 is not above 0.1.
void EqualizeActivePSKPaneSplits()
{
    const auto &saved = layout().SavedPSKPaneShare;
    const auto visible = [&saved](int i) { return saved[std::size_t(i)] > 0.1; };
    int n = 0;
    for (int i = 0; i < 3; ++i)
        n += visible(i) ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        // With none visible before, all three count.
        share(i, 0) = n == 0 ? 1.0 / 3 : (visible(i) ? 1.0 / n : 0);
        UpdatePanelToolTip(qint16(i));
    }
}

void EqualizeAllPaneSplits()
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.EqualizeAllPaneSplits"));
    common::trapErrors(QStringLiteral("PSKDisplay.EqualizeAllPaneSplits"), [] {
        setColumn(0, kEqualShare, kEqualShare, kEqualShare);
        detail::setMaxPaneOfColumn(0, -1);
        const ShellLinks &shell = shellLinks();
        const bool modem = shell.rttyModemEnabled();
        const bool engine = shell.mmttyEnabled();
        const bool decoder = shell.sorrelinEnabled();
        // The order matters, because each test relies on the earlier ones having failed. Modem
        // alone gives the whole area to pane 1; modem, engine and decoder give equal thirds. With
        // neither modem nor engine, column 1 keeps its shares.
        if (modem && !engine)
            setColumn(1, 0, 1, 0);
        else if (modem && decoder)
            setColumn(1, kEqualShare, kEqualShare, kEqualShare);
        else if (modem)
            setColumn(1, 0.5, 0.5, 0);
        else if (engine && decoder)
            setColumn(1, 0.5, 0, 0.5);
        else if (engine)
            setColumn(1, 1, 0, 0);
        detail::setMaxPaneOfColumn(1, -1);
        AdjustWindowControls();
    });
}

// Unlike EqualizeAllPaneSplits, this ignores which RTTY decoders are on and gives column 1 the
// same 0.5, 0.5, 0 that loadPaneLayout uses as defaults.
void ResetPaneSplits()
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.ResetPaneSplits"));
    common::trapErrors(QStringLiteral("PSKDisplay.ResetPaneSplits"), [] {
        setColumn(0, kEqualShare, kEqualShare, kEqualShare);
        detail::setMaxPaneOfColumn(0, -1);
        setColumn(1, 0.5, 0.5, 0);
        detail::setMaxPaneOfColumn(1, -1);
        AdjustWindowControls();
    });
}

} // namespace display::PSKDisplay
