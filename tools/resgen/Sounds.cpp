/*
 * Synthesises each named sound as floating-point samples at 44.1 kHz from seeded noise and
 * decaying sine partials. finish then scales every sound to the same peak and fades its ends. wav
 * frames the result as a 16-bit mono RIFF file. synthesizeSound chooses the recipe by exact name.
 */
#include "Painters.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace Tarvo::ResGen {
namespace {

constexpr int kRate = 44100;
constexpr double kPeak = 0.63; // about -4 dBFS
constexpr double kTau = 2 * std::numbers::pi;

using Samples = std::vector<double>;

// Repeatable noise: the same sounds come out of every build.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    double next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state, divided by 2^23, give 0 to just under 2. Subtracting 1
        // puts each value in [-1, 1).
        return static_cast<double>(state >> 8) / double(1u << 23) - 1.0;
    }
};

Samples make(double seconds, const std::function<double(double t)>& wave) {
    // The count is truncated: 0.045 s gives 1984.5, which becomes 1984 samples.
    Samples s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = wave(static_cast<double>(i) / kRate);
    return s;
}

double decay(double t, double tau) { return std::exp(-t / tau); }

// A short tick: a burst of noise over a ringing partial.
Samples tick(double pitch, double length, std::uint32_t seed) {
    Noise n{seed};
    double lp = 0;
    return make(length, [&](double t) {
        // A one-pole low-pass on the noise. A smaller factor gives a duller sound: the stapler
        // uses 0.12 and the clack 0.6.
        lp += 0.45 * (n.next() - lp);
        return lp * decay(t, 0.0025) * 1.4 + std::sin(kTau * pitch * t) * decay(t, 0.006);
    });
}

Samples buzz() {
    return make(0.32, [](double t) {
        double s = 0;
        for (int h = 1; h <= 15; h += 2) s += std::sin(kTau * 150.0 * h * t) / h; // square-ish
        // The tone sounds for 0.13 s of every 0.16 s period. Over 0.32 s that makes two bursts: t
        // = 0.14 is silent, and t = 0.17 falls 0.01 s into the second burst.
        const double gate = std::fmod(t, 0.16) < 0.13 ? 1.0 : 0.0;
        return s * gate;
    });
}

Samples chime() {
    constexpr double f = 1318.5;
    return make(0.95, [](double t) {
        return std::sin(kTau * f * t) * decay(t, 0.30) +
               0.45 * std::sin(kTau * f * 2.756 * t) * decay(t, 0.14) +
               0.20 * std::sin(kTau * f * 5.404 * t) * decay(t, 0.06);
    });
}

Samples twoTone() {
    return make(0.36, [](double t) {
        const double f = t < 0.16 ? 880.0 : 659.3;
        // The second note starts 0.18 s in, so samples between 0.16 and 0.18 get a negative local
        // time and are silent. Each note's decay counts from its own start.
        const double local = t < 0.16 ? t : t - 0.18;
        return local < 0 ? 0.0 : std::sin(kTau * f * t) * decay(local, 0.06);
    });
}

Samples stapler() {
    Noise n{7};
    double lp = 0;
    return make(0.28, [&](double t) {
        lp += 0.12 * (n.next() - lp);
        // The pitch glides from 155 Hz at t = 0 down toward 95 Hz.
        const double thump = std::sin(kTau * (95.0 + 60.0 * decay(t, 0.02)) * t) * decay(t, 0.05);
        const double snap = t > 0.07 ? lp * 3.0 * decay(t - 0.07, 0.012) : 0.0;
        return thump + lp * 2.5 * decay(t, 0.01) + snap;
    });
}

Samples whoosh() {
    Noise n{99};
    double lp = 0;
    return make(0.45, [&](double t) {
        // A half-sine over the sound's length both opens the filter, from 0.03 up to 0.28 at the
        // middle, and shapes the loudness.
        const double sweep = 0.03 + 0.25 * std::sin(std::numbers::pi * t / 0.45);
        lp += sweep * (n.next() - lp);
        return lp * std::sin(std::numbers::pi * t / 0.45);
    });
}

Samples clack() {
    Noise n{1234};
    double lp = 0;
    return make(0.22, [&](double t) {
        lp += 0.6 * (n.next() - lp);
        return lp * decay(t, 0.004) * 1.5 + 0.6 * std::sin(kTau * 930.0 * t) * decay(t, 0.03) +
               0.3 * std::sin(kTau * 2410.0 * t) * decay(t, 0.012);
    });
}

// Peak at kPeak, short fades so the file starts and ends at exactly zero.
void finish(Samples& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // The fade is 88 samples (44100 / 500) or a quarter of the sound, whichever is shorter. Its
    // gain is 0 at the first and last samples. An all-zero sound gets gain 0 and stays silent.
    const std::size_t fade = std::min<std::size_t>(s.size() / 4, kRate / 500);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double gain = peak > 0 ? kPeak / peak : 0.0;
        if (i < fade) gain *= static_cast<double>(i) / static_cast<double>(fade);
        if (s.size() - 1 - i < fade)
            gain *= static_cast<double>(s.size() - 1 - i) / static_cast<double>(fade);
        s[i] *= gain;
    }
}

void put16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A RIFF WAVE file: 16-bit PCM, mono.
QByteArray wav(const Samples& s) {
    const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    QByteArray out;
    out.append("RIFF");
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (double v : s)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
    return out;
}

} // namespace

QByteArray synthesizeSound(std::string_view name) {
    struct Recipe {
        std::string_view name;
        Samples (*make)();
    };
    // The lambdas capture nothing and so convert to plain function pointers. A name missing from
    // this list gets an empty byte array.
    static constexpr Recipe kRecipes[] = {
        {"Click", [] { return tick(2600, 0.045, 11); }},
        {"ClickUp", [] { return tick(3400, 0.035, 23); }},
        {"Error", buzz},
        {"Glass", chime},
        {"RunStop", twoTone},
        {"StaplerDown", stapler},
        {"Swift", whoosh},
        {"TypeReturn", clack},
    };
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        Samples s = r.make();
        finish(s);
        return wav(s);
    }
    return {};
}

} // namespace Tarvo::ResGen
