// The mark and optimal offsets of the RTTY and External Modem tabs.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "mainwindow/ErrorTrap.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "rtty/RTTYXcvr.h"

namespace rtty::RTTYXcvr {

namespace {

using common::RTTYTabKeys;
using config::RttyText;

constexpr qint16 kDefaultOptimalHz = 2210;

struct Offsets
{
    std::array<qint16, 2> mmttyOptimal{kDefaultOptimalHz, kDefaultOptimalHz};
    std::array<qint16, 2> modemOptimal{kDefaultOptimalHz, kDefaultOptimalHz};
};

Offsets &offsets()
{
    static Offsets s;
    return s;
}

void saveOffset(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("RTTYXcvr.") + QLatin1String(name));
}

// An optimal offset as a 16-bit number; 2210 when the text is not one.
qint16 optimalValue(const QString &text)
{
    const double value = platform::leadingNumber(text);
    if (value < -32768 || value > 32767)
        return kDefaultOptimalHz;
    return qint16(platform::roundHalfEven(value));
}

constexpr RttyText kModeOffsets[] = {RttyText::ModeOffset0, RttyText::ModeOffset1,
                                     RttyText::ModeOffset3};
constexpr RttyText kModemModeOffsets[] = {RttyText::ModemModeOffset0, RttyText::ModemModeOffset1,
                                          RttyText::ModemModeOffset3};
constexpr int kOffsetIndex[] = {0, 1, 3};

void loadOptimal(const platform::SettingKey &key, RttyText box0, RttyText box1,
                 std::array<qint16, 2> &values)
{
    const RttyText boxes[] = {box0, box1};
    for (int i = 0; i < 2; ++i) {
        const platform::Result<qint16> value =
            platform::textToInt16(common::Common::GetStringSetting(key.at(i)));
        values[std::size_t(i)] = value ? *value : kDefaultOptimalHz;
        config::setRttyText(boxes[i], QString::number(values[std::size_t(i)]));
        saveOffset(key.at(i), QString::number(values[std::size_t(i)]), "LoadRTTYOffsetSettings");
    }
}

void saveOptimal(const platform::SettingKey &key, RttyText box0, RttyText box1,
                 std::array<qint16, 2> &values, const char *name)
{
    const RttyText boxes[] = {box0, box1};
    for (int i = 0; i < 2; ++i) {
        const QString text = config::rttyText(boxes[i]);
        values[std::size_t(i)] = optimalValue(text);
        saveOffset(key.at(i), text, name);
    }
}

} // namespace

void LoadRTTYOffsetSettings()
{
    mainwindow::trapErrors(QStringLiteral("RTTYXcvr.LoadRTTYOffsetSettings"), [] {
        const auto text = [](const platform::SettingKey &key) {
            return common::Common::GetStringSetting(key);
        };
        config::setRttyText(RttyText::ModeOffset0, text(RTTYTabKeys::RTTYOffset.at(0)));
        config::setRttyText(RttyText::ModeOffset1, text(RTTYTabKeys::RTTYOffset.at(1)));
        loadOptimal(RTTYTabKeys::RTTYOptimalOffset, RttyText::OptimalOffset0,
                    RttyText::OptimalOffset1, offsets().mmttyOptimal);
        loadOptimal(RTTYTabKeys::RTTYModemOptimalOffset, RttyText::ModemOptimalOffset0,
                    RttyText::ModemOptimalOffset1, offsets().modemOptimal);
        config::setRttyText(RttyText::ModeOffset3, text(RTTYTabKeys::RTTYOffset.at(3).orElse(
                                                       config::rttyText(RttyText::ModeOffset1))));
        config::setRttyText(RttyText::ModemModeOffset0,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(0)));
        config::setRttyText(RttyText::ModemModeOffset1,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(1).orElse("-2125")));
        config::setRttyText(RttyText::ModemModeOffset3,
                            text(RTTYTabKeys::RTTYModemModeOffset.at(3).orElse("-2125")));
    });
}

void SaveMMTTYModeOffsets()
{
    for (int i = 0; i < 3; ++i)
        saveOffset(RTTYTabKeys::RTTYOffset.at(kOffsetIndex[i]), config::rttyText(kModeOffsets[i]),
                   "SaveMMTTYModeOffsets");
}

void SaveRTTYModemModeOffsets()
{
    for (int i = 0; i < 3; ++i)
        saveOffset(RTTYTabKeys::RTTYModemModeOffset.at(kOffsetIndex[i]),
                   config::rttyText(kModemModeOffsets[i]), "SaveRTTYModemModeOffsets");
}

void SaveMMTTYOptimalOffsets()
{
    saveOptimal(RTTYTabKeys::RTTYOptimalOffset, RttyText::OptimalOffset0, RttyText::OptimalOffset1,
                offsets().mmttyOptimal, "SaveMMTTYOptimalOffsets");
}

void SaveRTTYModemOptimalOffsets()
{
    saveOptimal(RTTYTabKeys::RTTYModemOptimalOffset, RttyText::ModemOptimalOffset0,
                RttyText::ModemOptimalOffset1, offsets().modemOptimal,
                "SaveRTTYModemOptimalOffsets");
}

qint16 GetMMTTYOptimalOffset(qint16 index)
{
    return offsets().mmttyOptimal[std::size_t(std::clamp<qint16>(index, 0, 1))];
}

qint16 GetCurrentOptimalOffset()
{
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    return GetMMTTYOptimalOffset(mode == 1 || mode == 3 ? 1 : 0);
}

qint16 GetRTTYModemOptimalOffset(qint16 index)
{
    return offsets().modemOptimal[std::size_t(std::clamp<qint16>(index, 0, 1))];
}

void UpdateChannelSelection(bool relayout)
{
    platform::CallJournal::Record("RTTYXcvr.UpdateChannelSelection",
                                  {platform::CallJournal::Flag(relayout)});
}

void NewXcvrModeString()
{
    platform::CallJournal::Record("RTTYXcvr.NewXcvrModeString", {});
}

} // namespace rtty::RTTYXcvr
