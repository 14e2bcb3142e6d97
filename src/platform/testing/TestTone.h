/*
 * Computes a sine sample by sample from phase zero; the sum runs in double and is narrowed to
 * float only when stored.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// A sine of frequencyHz sampled at rateHz.
inline std::vector<float> tone(double frequencyHz, double rateHz, std::size_t count,
                               double amplitude)
{
    std::vector<float> samples(count);
    for (std::size_t n = 0; n < count; ++n)
        samples[n] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * n / rateHz));
    return samples;
}
