// The engine's signal level and the receive squelch threshold on the RTTY
// panel's level bar.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "tuning/PictureBox.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/RttyPanel.h"
#include "rtty/engine/RttyTones.h"
#include "rtty/RttyShellLinks.h"

#include <QLabel>

namespace rtty::MMTTYModule {

namespace {

// Level state behind the functions below. Engine reports land in the first field and the
// operator's threshold in the second; together they decide the bar's colour and where the marker
// sits.
struct LevelState
{
    qint32 squelchAndSignalStrength = 0;
    qint16 rcvSquelchThreshold = 500;
};

LevelState &level()
{
    static LevelState s;
    return s;
}

QString levelProcedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

// Null while there is no panel, so each caller tests the result before drawing.
tuning::PictureBox *levelBar()
{
    RttyPanel *panel = shellLinks().panel();
    return panel ? panel->MMTTYSignalStrengthControl : nullptr;
}

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);

} // namespace

// Stores the raw report only. Nothing is decoded or drawn until UpdateSignalStrength runs.
void SaveSquelchAndSignalStrength(qint32 report)
{
    level().squelchAndSignalStrength = report;
}

qint32 GetSquelchAndSignalStrength()
{
    return level().squelchAndSignalStrength;
}

qint16 GetRcvSquelchThreshold()
{
    return level().rcvSquelchThreshold;
}

void UpdateSignalStrength()
{
    // Decoded ahead of the trap, so that an error report can name the magnitude being drawn.
    const int signal = Level::SignalLevel(level().squelchAndSignalStrength);
    common::trapErrors(
        levelProcedure("UpdateSignalStrength, Magnitude = ") + QString::number(signal), [signal] {
            tuning::PictureBox *bar = levelBar();
            // Without a bar the whole step ends here, so the waterfall and XY checks below are
            // skipped as well.
            if (!bar)
                return;
            const double width = bar->scaleWidth();
            const double height = bar->scaleHeight();
            const int length = Level::BarLength(signal, width);
            // A signal equal to the threshold counts as open: with the initial 500, 499 is drawn
            // red and 500 yellow.
            bar->fillBox(0, 0, length, height - 1,
                         signal < level().rcvSquelchThreshold ? kRed : kYellow);
            bar->fillBox(length, 0, width, height - 1, Qt::black);
            // Has to follow both fills, which together cover the bar and would paint over the
            // marker. It also makes the bar's update() call.
            DisplayRcvSquelchThreshold();
            // The engine's level reports pace its pictures too.
            if (const unsigned char *block = SharedBlock()) {
                // The two pictures are tested separately, so one report may refresh both, one or
                // neither.
                if (DisplayDataReady(block, DisplayData::Spectrum))
                    UpdateWaterfallDisplay();
                if (DisplayDataReady(block, DisplayData::XY))
                    UpdateXYDisplay();
            }
        });
}

void DisplayRcvSquelchThreshold()
{
    common::trapErrors(levelProcedure("DisplayRcvSquelchThreshold"), [] {
        tuning::PictureBox *bar = levelBar();
        if (!bar)
            return;
        const int centre = Level::MarkerCentre(level().rcvSquelchThreshold, bar->scaleWidth());
        // The marker reaches 10 units to each side of its centre: a centre of 200 fills 190 to
        // 210.
        bar->fillBox(centre - 10, 0, centre + 10, bar->scaleHeight() - 1, kBlue);
        bar->update();
    });
}

void InitializeRcvSquelchThreshold()
{
    common::trapErrors(levelProcedure("InitializeRcvSquelchThreshold"), [] {
        // A new engine has reported no level yet.
        level().squelchAndSignalStrength = 0;
        level().rcvSquelchThreshold =
            common::Common::GetIntegerSetting(common::RTTYTabKeys::SquelchThreshold);
        // Sends the loaded value down the same path as a click, so label, engine and marker agree
        // from the start.
        UpdateSquelchThreshold();
    });
}

// Turns a click at x into a threshold, using the bar's current scale width. Without a bar the old
// threshold stays.
void ComputeSquelchThreshold(float x)
{
    common::trapErrors(levelProcedure("ComputeSquelchThreshold"), [x] {
        const tuning::PictureBox *bar = levelBar();
        if (!bar)
            return;
        level().rcvSquelchThreshold = Level::ThresholdFromClick(x, bar->scaleWidth());
        UpdateSquelchThreshold();
    });
}

// The common path for a changed threshold: label, engine, marker, then the stored setting. The new
// value must already be in the level state.
void UpdateSquelchThreshold()
{
    common::trapErrors(levelProcedure("UpdateSquelchThreshold"), [] {
        const qint16 threshold = level().rcvSquelchThreshold;
        // Integer division drops the last digit, so 505 is shown as 50. Without a panel the engine
        // and the setting still get the value.
        if (RttyPanel *panel = shellLinks().panel())
            panel->MMTTYSquelchThresholdDisplay->setText(QString::number(threshold / 10));
        MMTTYMsgHandler::SetReceiveSquelch(threshold);
        DisplayRcvSquelchThreshold();
        SaveRcvSquelchThresholdSetting();
    });
}

void SaveRcvSquelchThresholdSetting()
{
    common::trapErrors(levelProcedure("SaveRcvSquelchThresholdSetting"), [] {
        common::Common::SaveSetting(common::RTTYTabKeys::SquelchThreshold,
                                    QString::number(level().rcvSquelchThreshold));
    });
}

} // namespace rtty::MMTTYModule
