#include "soundgen/instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double orDefault(double v, double fallback) { return v >= 0 ? v : fallback; }

// Reproducible white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Attack, a gentle sag while held, then a release that eases out.
double softEnvelope(double t, double held, double attack, double release) {
    if (t < attack) return t / attack;
    const double sustain = 0.75 + 0.25 * std::exp(-(t - attack) / 0.4);
    if (t < held) return sustain;
    const double heldLevel = 0.75 + 0.25 * std::exp(-(std::max(held, attack) - attack) / 0.4);
    const double r = (t - held) / release;
    if (r >= 1) return 0;
    return heldLevel * (1 - r) * (1 - r);
}

std::vector<float> tone(const NoteSpec& n, int rate, bool triangle) {
    const double attack = std::max(0.002, orDefault(n.attack, triangle ? 0.01 : 0.02));
    const double release = std::max(0.005, orDefault(n.release, 0.15));
    const double total = n.seconds + release;
    std::vector<float> out(static_cast<std::size_t>(total * rate));
    const double nyquist = rate * 0.45;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double phase = kTwoPi * n.frequency * t;
        double v = 0;
        if (triangle) {
            // Odd harmonics falling as 1/k^2, kept below the Nyquist frequency so nothing folds back.
            for (int k = 1; k <= 15 && k * n.frequency < nyquist; k += 2) {
                v += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin(k * phase) / (k * k);
            }
            v *= 8 / (std::numbers::pi * std::numbers::pi);
        } else {
            v = std::sin(phase) + (2 * n.frequency < nyquist ? 0.12 * std::sin(2 * phase) : 0.0);
        }
        out[i] = static_cast<float>(v * softEnvelope(t, n.seconds, attack, release));
    }
    return out;
}

// Inharmonic partials that die away at their own speed: a small struck bell.
std::vector<float> bell(const NoteSpec& n, int rate) {
    struct Partial {
        double ratio, level, decayShare;
    };
    static constexpr Partial partials[] = {{1.0, 1.0, 1.0},  {2.0, 0.55, 0.7},  {2.76, 0.4, 0.5},
                                           {5.40, 0.2, 0.3}, {8.93, 0.08, 0.2}, {13.34, 0.04, 0.12}};
    const double decay = orDefault(n.decay, 0.9);
    const double attack = std::max(0.001, orDefault(n.attack, 0.002));
    const double total = decay * 4;
    std::vector<float> out(static_cast<std::size_t>(total * rate));
    const double fade = 0.02;  // the last moment eases to zero instead of stopping dead
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (const auto& p : partials) {
            const double f = n.frequency * p.ratio;
            if (f >= rate * 0.45) continue;
            v += p.level * std::exp(-t / (decay * p.decayShare)) * std::sin(kTwoPi * f * t);
        }
        double env = std::min(1.0, t / attack);
        if (t > total - fade) env *= (total - t) / fade;
        out[i] = static_cast<float>(0.5 * v * env);
    }
    return out;
}

// Karplus-Strong: a burst of noise circulating in a delay line one period long, softened
// on every pass.
std::vector<float> pluck(const NoteSpec& n, int rate) {
    const double decay = orDefault(n.decay, 1.2);
    const double release = std::max(0.005, orDefault(n.release, 0.08));
    const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(rate / n.frequency)));
    const double loss = std::exp(-1.0 / (decay * n.frequency));  // per pass, so ~1/e after `decay` seconds
    std::vector<double> line(period);
    Noise noise(n.seed);
    double prev = 0;
    for (auto& s : line) {  // a slightly dulled burst sounds less like a harpsichord
        prev = 0.6 * noise.next() + 0.4 * prev;
        s = prev;
    }
    const double total = n.seconds + release;
    std::vector<float> out(static_cast<std::size_t>(total * rate));
    std::size_t at = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t next = (at + 1) % period;
        const double v = line[at];
        line[at] = loss * 0.5 * (line[at] + line[next]);
        at = next;
        const double t = static_cast<double>(i) / rate;
        double env = t < n.seconds ? 1.0 : std::max(0.0, 1.0 - (t - n.seconds) / release);
        env *= std::min(1.0, t / 0.001);
        out[i] = static_cast<float>(0.8 * v * env);
    }
    return out;
}

// A burst of noise through a one-pole low-pass: the pitch, if any, sets how bright it is.
std::vector<float> noiseHit(const NoteSpec& n, int rate) {
    const double decay = orDefault(n.decay, 0.06);
    const double cutoff = n.frequency > 0 ? n.frequency : 6000.0;
    const double a = 1 - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45) / rate);
    const double total = decay * 6;  // a hit rings on its own time, whatever its written length
    std::vector<float> out(static_cast<std::size_t>(total * rate));
    Noise noise(n.seed);
    double y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        y += a * (noise.next() - y);
        const double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
        out[i] = static_cast<float>(y * env);
    }
    return out;
}

// A sine whose pitch drops quickly to its resting note: a soft drum or a "bloop".
std::vector<float> drum(const NoteSpec& n, int rate) {
    const double decay = orDefault(n.decay, 0.15);
    const double f0 = n.frequency > 0 ? n.frequency : 70.0;
    const double total = decay * 6;
    std::vector<float> out(static_cast<std::size_t>(total * rate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = f0 * (1 + 1.5 * std::exp(-t / 0.03));
        phase += kTwoPi * f / rate;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
        out[i] = static_cast<float>(std::sin(phase) * env);
    }
    return out;
}

}  // namespace

std::vector<float> renderNote(const NoteSpec& note, int rate) {
    std::vector<float> out;
    switch (note.instrument) {
        case Instrument::Sine:
            out = tone(note, rate, false);
            break;
        case Instrument::Triangle:
            out = tone(note, rate, true);
            break;
        case Instrument::Bell:
            out = bell(note, rate);
            break;
        case Instrument::Pluck:
            out = pluck(note, rate);
            break;
        case Instrument::Noise:
            out = noiseHit(note, rate);
            break;
        case Instrument::Drum:
            out = drum(note, rate);
            break;
    }
    for (auto& s : out) s *= static_cast<float>(note.velocity);
    return out;
}

}  // namespace soundgen
