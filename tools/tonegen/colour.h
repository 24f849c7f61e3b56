// sRGB and CIELAB for the table generator.
#pragma once

#include <cmath>

namespace tonegen {

struct Lab {
    double l = 0, a = 0, b = 0;
};

// Takes a channel in 0..1 to linear light: 0.5 becomes about 0.214.
inline double decodeSrgb(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Linear-light sRGB (D65 white = 1, 1, 1) to CIELAB.
inline Lab labOfLinear(double r, double g, double b)
{
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight piece replaces the cube root near 0, where its slope grows without bound. Both
    // give 6/29 at the threshold, so there is no jump.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

inline double luminanceOfLinear(double r, double g, double b)
{
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// Left squared to spare the root: a limit of 1e-6 on it means a distance of 0.001.
inline double distanceSquared(const Lab& p, const Lab& q)
{
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

} // namespace tonegen
