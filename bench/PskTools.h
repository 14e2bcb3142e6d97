#pragma once

// What psk_generate and psk_decode both take: every variant the engine has,
// at one range of audio frequencies; and the HF channel that psk_generate and
// psk_cer put a signal through.

#include "pskengine/HfChannel.h"

#include <cstdlib>
#include <optional>
#include <string>

#define PSK_TOOL_MODES "bpsk31|qpsk31|bpsk63|qpsk63|bpsk125|qpsk125"
#define PSK_TOOL_CHANNELS "good|moderate|poor|flutter"

constexpr int kPskToolLowestHz = 100;
constexpr int kPskToolHighestHz = 3500;
constexpr double kPskToolLongestDelayMs = 10.0;
constexpr double kPskToolWidestSpreadHz = 50.0;

// --channel NAME, or --delay-ms and --spread-hz for a custom channel (either
// alone leaves the other 0).
struct PskToolChannel
{
    std::string name;
    std::string delayMs;
    std::string spreadHz;

    // Takes option with its value when it is one of the three.
    bool take(const std::string &option, const char *value)
    {
        std::string *field = option == "--channel"     ? &name
                             : option == "--delay-ms"  ? &delayMs
                             : option == "--spread-hz" ? &spreadHz
                                                       : nullptr;
        if (field)
            *field = value;
        return field != nullptr;
    }
    bool given() const { return !name.empty() || !delayMs.empty() || !spreadHz.empty(); }

    // The channel, or nullopt with *problem set (empty when none was asked).
    std::optional<pskengine::HfChannelModel> model(std::string *problem) const
    {
        problem->clear();
        if (!name.empty()) {
            if (!delayMs.empty() || !spreadHz.empty())
                *problem = "--channel takes no --delay-ms or --spread-hz";
            else if (auto preset = pskengine::hfChannelPreset(name))
                return preset;
            else
                *problem = "--channel is one of " PSK_TOOL_CHANNELS;
            return std::nullopt;
        }
        if (!given())
            return std::nullopt;
        const auto number = [](const std::string &text, double high, double *value) {
            if (text.empty())
                return true;
            char *end = nullptr;
            *value = std::strtod(text.c_str(), &end);
            return end != text.c_str() && *end == '\0' && *value >= 0.0 && *value <= high;
        };
        double delay = 0.0;
        double spread = 0.0;
        if (!number(delayMs, kPskToolLongestDelayMs, &delay)) {
            *problem = "--delay-ms takes 0 to 10 ms";
            return std::nullopt;
        }
        if (!number(spreadHz, kPskToolWidestSpreadHz, &spread)) {
            *problem = "--spread-hz takes 0 to 50 Hz";
            return std::nullopt;
        }
        return pskengine::customHfChannel(delay, spread);
    }
};
