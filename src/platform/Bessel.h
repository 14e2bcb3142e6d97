#pragma once

namespace platform {

// The modified Bessel function of the first kind, order 0, by its power
// series; the Kaiser window's shape.
inline double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-12 * sum)
            break;
    }
    return sum;
}

} // namespace platform
