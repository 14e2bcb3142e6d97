// The squelch threshold set by a click on the signal bar. Its saver belongs
// to the PSK settings' work; until that lands the threshold is saved here.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PictureBox.h"
#include "psk/TuningGeometry.h"
#include "pskengine/EngineCalls.h"

#include <QLabel>

namespace psk::PSKXcvr {

void UpdateSquelchThreshold(qint16 channel, float x)
{
    mainwindow::trapErrors(QStringLiteral("PSKXcvr.UpdateSquelchThreshold"), [=] {
        if (channel < 0 || channel >= common::kReceivePaneCount)
            throw int(platform::Err::SubscriptOutOfRange);
        mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
        const qint16 threshold = qint16(tuning::nearest(
            double(x) / m.SignalStrengthControl->scaleWidth() * 99.0));
        state().SquelchThreshold[std::size_t(channel)] = threshold;
        pskengine::fnSetSquelchThreshold(threshold, config::GetReceiveSquelchSpeed(), channel);
        if (channel == ActiveChannel())
            m.RcvSquelchThresholdDisplay->setText(QString::number(threshold));
        DisplayRcvSquelchThreshold(channel);
        common::Common::SaveSetting(common::PskTabKeys::SquelchThreshold.at(channel),
                                    QString::number(threshold));
    });
}

} // namespace psk::PSKXcvr
