#include "runtime/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lt::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

/// A small deterministic random source (xorshift32), the same on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    /// Uniform in [-1, 1].
    float white() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 23) - 1.0f; }
    /// Uniform in [lo, hi].
    float range(float lo, float hi) { return lo + (hi - lo) * (white() * 0.5f + 0.5f); }

private:
    uint32_t m_state;
};

uint32_t hashName(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

/// RBJ biquad; band-pass (constant peak gain) or low-pass.
class Biquad {
public:
    static Biquad bandPass(double freq, double q) { return make(freq, q, true); }
    static Biquad lowPass(double freq, double q = 0.7071) { return make(freq, q, false); }
    float operator()(float x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return static_cast<float>(y);
    }

private:
    static Biquad make(double freq, double q, bool band) {
        Biquad f;
        freq = std::clamp(freq, 10.0, kSampleRate * 0.45);
        const double w = kTwoPi * freq / kSampleRate;
        const double alpha = std::sin(w) / (2 * q);
        const double cw = std::cos(w);
        const double a0 = 1 + alpha;
        if (band) {
            f.m_b0 = alpha / a0;
            f.m_b1 = 0;
            f.m_b2 = -alpha / a0;
        } else {
            f.m_b0 = (1 - cw) / 2 / a0;
            f.m_b1 = (1 - cw) / a0;
            f.m_b2 = (1 - cw) / 2 / a0;
        }
        f.m_a1 = -2 * cw / a0;
        f.m_a2 = (1 - alpha) / a0;
        return f;
    }
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

/// What every generator gets: the buffer to fill (already sized) and the variation asked for.
struct Job {
    std::vector<float>& out;
    float pitch;
    Noise noise;
    bool loop;
    double seconds() const { return static_cast<double>(out.size()) / kSampleRate; }
    /// A frequency that completes a whole number of cycles over the buffer, so a loop has no seam.
    double loopFreq(double f) const {
        if (!loop) return f;
        const double cycles = std::max(1.0, std::round(f * seconds()));
        return cycles / seconds();
    }
    /// A sine at `freq` Hz (times the pitch) at sample i.
    float sine(double freq, size_t i) const {
        return static_cast<float>(std::sin(kTwoPi * loopFreq(freq * pitch) * static_cast<double>(i) / kSampleRate));
    }
};

double t(size_t i) { return static_cast<double>(i) / kSampleRate; }
float decay(double time, double tau) { return static_cast<float>(std::exp(-time / tau)); }
/// A linear attack of `attack` seconds, then exponential decay with time constant `tau`.
float strike(double time, double attack, double tau) {
    if (time < 0) return 0;
    if (time < attack) return static_cast<float>(time / attack);
    return decay(time - attack, tau);
}

/// Adds one footfall at `at` seconds: a soft heel thump and a gritty crunch of gravel.
void footfall(Job& j, double at, float gain) {
    Biquad crunch = Biquad::bandPass(j.noise.range(1400, 2600) * j.pitch, 1.2);
    Biquad thumpNoise = Biquad::lowPass(180 * j.pitch);
    const double thumpHz = j.noise.range(70, 95);
    const size_t start = static_cast<size_t>(at * kSampleRate);
    const size_t len = static_cast<size_t>(0.22 * kSampleRate);
    for (size_t k = 0; k < len; ++k) {
        const size_t i = (start + k) % j.out.size();  // loops wrap the last step round to the start
        const double tt = t(k);
        const float thump = static_cast<float>(std::sin(kTwoPi * thumpHz * j.pitch * tt)) * strike(tt, 0.004, 0.03) * 0.8f +
                            thumpNoise(j.noise.white()) * strike(tt, 0.002, 0.04) * 1.5f;
        const float grit = crunch(j.noise.white()) * strike(tt - 0.01, 0.006, 0.05) * 2.2f;
        j.out[i] += gain * (thump + grit);
    }
}

void footstep(Job& j) { footfall(j, 0.0, 1.0f); }

void footsteps(Job& j) {
    // Walking pace: one step every half second, alternating a little in weight.
    const int steps = std::max(1, static_cast<int>(std::lround(j.seconds() / 0.5)));
    for (int s = 0; s < steps; ++s) footfall(j, j.seconds() * s / steps, s % 2 ? 0.85f : 1.0f);
}

void bell(Job& j) {
    // A cast bell: inharmonic partials (hum, prime, tierce, quint, nominal…), the high ones dying first.
    struct Partial {
        double ratio, gain, tau;
    };
    const Partial partials[] = {{0.5, 0.5, 1.6}, {1.0, 1.0, 1.1}, {1.19, 0.6, 0.9}, {1.5, 0.4, 0.7},
                                {2.0, 0.7, 0.6}, {2.74, 0.35, 0.35}, {3.76, 0.25, 0.22}, {5.4, 0.15, 0.12}};
    const double base = 392;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float s = 0;
        for (const auto& p : partials) s += static_cast<float>(p.gain) * j.sine(base * p.ratio, i) * strike(tt, 0.002, p.tau);
        // The clapper's knock.
        s += j.noise.white() * strike(tt, 0.0005, 0.006) * 0.6f;
        j.out[i] = s;
    }
}

void doorCreak(Job& j) {
    // Stick-slip friction of a hinge: a train of short resonant ticks whose rate wanders up and down.
    Biquad body = Biquad::bandPass(620 * j.pitch, 6);
    Biquad rasp = Biquad::bandPass(1900 * j.pitch, 3);
    double phase = 0;
    const double len = j.seconds();
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const double rate = 38 + 30 * std::sin(kPi * tt / len * 1.7) + 12 * std::sin(kTwoPi * 3.1 * tt);
        phase += rate * j.pitch / kSampleRate;
        float tick = 0;
        if (phase >= 1) {
            phase -= 1;
            tick = 1;
        }
        const float env = static_cast<float>(std::sin(kPi * std::min(1.0, tt / len)));
        const float x = tick * 6 + j.noise.white() * 0.05f;
        j.out[i] = (body(x) * 1.0f + rasp(x) * 0.5f) * env;
    }
}

void glassBreak(Job& j) {
    // The crack (a broadband burst) and dozens of shards ringing at high, random pitches.
    Biquad crack = Biquad::bandPass(3500 * j.pitch, 0.8);
    for (size_t i = 0; i < j.out.size(); ++i) j.out[i] = crack(j.noise.white()) * strike(t(i), 0.001, 0.05) * 3;
    for (int s = 0; s < 40; ++s) {
        const double at = j.noise.range(0, 0.5f) * j.noise.range(0, 1);  // most shards early
        const double freq = j.noise.range(2500, 7500) * j.pitch;
        const double tau = j.noise.range(0.03f, 0.18f);
        const float gain = j.noise.range(0.1f, 0.35f);
        const size_t start = static_cast<size_t>(at * kSampleRate);
        for (size_t i = start; i < j.out.size(); ++i) {
            const double tt = t(i - start);
            if (tt > tau * 8) break;
            j.out[i] += gain * static_cast<float>(std::sin(kTwoPi * freq * tt)) * strike(tt, 0.0005, tau);
        }
    }
    // Small pieces landing on the floor.
    for (int s = 0; s < 12; ++s) {
        const double at = j.noise.range(0.25f, static_cast<float>(j.seconds() * 0.9));
        Biquad tink = Biquad::bandPass(j.noise.range(4000, 8000) * j.pitch, 8);
        const size_t start = static_cast<size_t>(at * kSampleRate);
        for (size_t i = start; i < j.out.size() && i < start + 2000; ++i)
            j.out[i] += tink(j.noise.white()) * strike(t(i - start), 0.0005, 0.015) * 1.5f;
    }
}

void woodSaw(Job& j) {
    // Saw strokes: rasping band-passed noise whose brightness follows the stroke's speed, pushed
    // harder on the way down than back up.
    const int strokes = 4;
    const double stroke = j.seconds() / strokes;
    Biquad low = Biquad::bandPass(900 * j.pitch, 1.5);
    Biquad high = Biquad::bandPass(3200 * j.pitch, 2);
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const int n = static_cast<int>(tt / stroke);
        const double within = std::fmod(tt, stroke) / stroke;
        const float speed = static_cast<float>(std::sin(kPi * within));
        const float push = n % 2 ? 0.6f : 1.0f;
        // Teeth catching: a fast buzz at a rate that follows the stroke speed.
        const float teeth = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 140 * j.pitch * tt * (0.5 + speed)));
        const float x = j.noise.white() * teeth;
        j.out[i] = (low(x) * 1.2f + high(x) * speed) * speed * push;
    }
}

void gate(Job& j) {
    // An iron gate: the latch's clank, the long squeal of the hinge, and the clang of it swinging home.
    Biquad rumble = Biquad::bandPass(240 * j.pitch, 2);
    const double len = j.seconds();
    const double metal[] = {312, 741, 1187, 1730};
    double squeal = 0;  // phase: the hinge's pitch wanders
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float s = 0;
        for (double f : metal) s += j.sine(f, i) * strike(tt, 0.001, 0.12) * 0.3f;
        const double home = tt - len * 0.72;
        for (double f : metal) s += j.sine(f * 0.94, i) * strike(home, 0.001, 0.18) * 0.35f;
        squeal += kTwoPi * (900 + 180 * std::sin(kTwoPi * 0.9 * tt)) * j.pitch / kSampleRate;
        const float squealEnv = static_cast<float>(std::max(0.0, std::sin(kPi * std::clamp((tt - 0.1) / (len * 0.6), 0.0, 1.0))));
        s += static_cast<float>(std::sin(squeal)) * squealEnv * 0.18f;
        s += rumble(j.noise.white()) * squealEnv * 0.8f;
        j.out[i] = s;
    }
}

void coin(Job& j) {
    // Two bright chime notes, B5 then E6, like a coin on a counter.
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float s = (j.sine(988, i) + 0.3f * j.sine(2964, i)) * strike(tt, 0.002, 0.08);
        s += (j.sine(1319, i) + 0.3f * j.sine(3957, i)) * strike(tt - 0.07, 0.002, 0.18);
        j.out[i] = s;
    }
}

void pickup(Job& j) {
    // A soft upward blip with a breath of noise: something taken into the hand.
    Biquad air = Biquad::bandPass(2000 * j.pitch, 1);
    double phase = 0;
    const double len = j.seconds();
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        phase += kTwoPi * (420 + 500 * tt / len) * j.pitch / kSampleRate;
        const float env = strike(tt, 0.01, 0.09);
        j.out[i] = static_cast<float>(std::sin(phase)) * env + air(j.noise.white()) * env * 0.6f;
    }
}

void keypadBeep(Job& j) {
    // A key of a cheap keypad: a square-ish 1.2 kHz beep with a sharp edge.
    const double len = j.seconds();
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const float env = static_cast<float>(std::min({1.0, tt / 0.003, (len - tt) / 0.01}));
        j.out[i] = (j.sine(1200, i) + 0.33f * j.sine(3600, i) + 0.2f * j.sine(6000, i)) * env;
    }
}

void click(Job& j) {
    Biquad body = Biquad::bandPass(2500 * j.pitch, 2);
    for (size_t i = 0; i < j.out.size(); ++i) j.out[i] = body(j.noise.white()) * strike(t(i), 0.0005, 0.008) * 4;
}

void stinger(Job& j) {
    // The jump scare: a hit of noise and a low boom under a dissonant, rising string cluster.
    Biquad hit = Biquad::lowPass(2500 * j.pitch);
    const double cluster[] = {233.1, 246.9, 349.2, 370.0, 493.9, 523.3};
    const double len = j.seconds();
    double boom = 0;
    double strings[std::size(cluster)] = {};  // phases
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float s = hit(j.noise.white()) * strike(tt, 0.001, 0.12) * 1.6f;
        boom += kTwoPi * (55 - 15 * tt) * j.pitch / kSampleRate;  // falling as it dies
        s += static_cast<float>(std::sin(boom)) * strike(tt, 0.003, 0.35) * 1.2f;
        const double rise = 1 + 0.06 * tt / len;
        const float env = strike(tt, 0.02, 0.9);
        for (size_t k = 0; k < std::size(cluster); ++k) {
            const double vibrato = 1 + 0.004 * std::sin(kTwoPi * (5.5 + k * 0.4) * tt);
            strings[k] += kTwoPi * cluster[k] * rise * vibrato * j.pitch / kSampleRate;
            // A bright, saw-like string: the first partials.
            const double ph = strings[k];
            s += static_cast<float>((std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.3 * std::sin(3 * ph)) * 0.22) * env;
        }
        j.out[i] = s;
    }
}

void whistle(Job& j) {
    // A pea whistle blown twice, short then long: a shrill tone warbling fast as the pea rattles in
    // its chamber, with breath noise around it; each blast starts sharp and ends on a drop.
    struct Blast {
        double at, length;
    };
    const Blast blasts[] = {{0.0, 0.28}, {0.42, 0.9}};
    Biquad breath = Biquad::bandPass(3200 * j.pitch, 2);
    double phase = 0;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float env = 0;
        double into = 0;
        for (const Blast& b : blasts) {
            const double u = tt - b.at;
            if (u < 0 || u > b.length) continue;
            into = u / b.length;
            env = static_cast<float>(std::min({1.0, u / 0.015, (b.length - u) / 0.04}));
        }
        const double warble = 1 + 0.045 * std::sin(kTwoPi * 28 * tt) - (into > 0.85 ? 0.08 * (into - 0.85) / 0.15 : 0);
        phase += kTwoPi * 2900 * warble * j.pitch / kSampleRate;
        const float tone = static_cast<float>(std::sin(phase) + 0.25 * std::sin(2 * phase));
        j.out[i] = env * (tone + breath(j.noise.white()) * 0.9f);
    }
}

/// Noise that runs seamlessly round a loop: the filter sees the buffer twice and only the second
/// pass is kept, so its state at the end matches its state at the start.
std::vector<float> loopedFilteredNoise(Job& j, Biquad filter) {
    std::vector<float> raw(j.out.size());
    for (float& x : raw) x = j.noise.white();
    std::vector<float> out(raw.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < raw.size(); ++i) out[i] = filter(raw[i]);
    return out;
}

void drone(Job& j) {
    // The town at night: a low, slowly breathing chord and a far-off wind.
    const std::vector<float> wind = loopedFilteredNoise(j, Biquad::bandPass(420 * j.pitch, 0.8));
    const double chord[] = {55.0, 55.3, 82.4, 110.2, 164.8};
    const double len = j.seconds();
    const double breath = std::max(1.0, std::round(len / 4)) / len;  // whole breaths per loop
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        float s = 0;
        for (size_t k = 0; k < std::size(chord); ++k) {
            const double swell = 0.6 + 0.4 * std::sin(kTwoPi * breath * tt + k * 1.3);
            s += static_cast<float>(0.3 * swell) * j.sine(chord[k], i);
        }
        const double gust = 0.5 + 0.5 * std::sin(kTwoPi * breath * tt + 2.0);
        s += wind[i] * static_cast<float>(0.6 * gust);
        j.out[i] = s;
    }
}

void trainHorn(Job& j) {
    // A three-chime air horn (a minor triad), with a breathy onset and a falling tail.
    const double notes[] = {311.1, 370.0, 466.2};
    const double len = j.seconds();
    Biquad breath = Biquad::bandPass(1200 * j.pitch, 1);
    double phase = 0;  // of the lowest note; the others keep their ratios to it
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const float env = static_cast<float>(std::min({1.0, tt / 0.08, std::max(0.0, (len - tt) / 0.35)}));
        const double sag = 1 - 0.03 * std::max(0.0, (tt - (len - 0.35)) / 0.35);  // the air running out
        phase += kTwoPi * notes[0] * sag * j.pitch / kSampleRate;
        float s = 0;
        for (double n : notes) {
            const double ph = phase * n / notes[0];
            for (int h = 1; h <= 6; ++h) s += static_cast<float>(std::sin(h * ph) / h * 0.22);
        }
        s += breath(j.noise.white()) * static_cast<float>(std::max(0.0, 1 - tt / 0.3)) * 0.6f;
        j.out[i] = s * env;
    }
}

void trainEngine(Job& j) {
    // A diesel idling: a steady low throb, and chuffs of exhaust four times a second, all periodic
    // over the buffer so that the loop runs on without a seam.
    const std::vector<float> exhaust = loopedFilteredNoise(j, Biquad::bandPass(700 * j.pitch, 1.2));
    const std::vector<float> rumble = loopedFilteredNoise(j, Biquad::lowPass(120 * j.pitch));
    const double len = j.seconds();
    const double chuff = std::max(1.0, std::round(len * 4)) / len;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const double ph = std::fmod(tt * chuff, 1.0);
        const float puff = static_cast<float>((1 - std::exp(-ph * 80)) * std::exp(-ph * 9));  // a quick swell, no click
        float s = exhaust[i] * puff * 1.4f + rumble[i] * 2.5f;
        s += 0.35f * j.sine(41, i) + 0.2f * j.sine(82, i) * (0.6f + 0.4f * puff);
        j.out[i] = s;
    }
}

void hum(Job& j) {
    // An electric hum (mains and its harmonics) with a faint buzz: power back on, the shrink beam.
    const std::vector<float> buzz = loopedFilteredNoise(j, Biquad::bandPass(3000 * j.pitch, 2));
    for (size_t i = 0; i < j.out.size(); ++i)
        j.out[i] = 0.5f * j.sine(100, i) + 0.3f * j.sine(200, i) + 0.2f * j.sine(300, i) + 0.12f * j.sine(500, i) +
                   buzz[i] * 0.4f;
}

// --- The night around the town, and the steps on its surfaces ---------------------------------------------

enum class Ground { Asphalt, Grass, Wood, Metal };

/// One step on `ground` at `at` seconds (wrapping round a loop).
void stepOn(Job& j, Ground ground, double at, float gain) {
    const size_t start = static_cast<size_t>(at * kSampleRate);
    const size_t len = static_cast<size_t>(0.3 * kSampleRate);
    Biquad hiss = Biquad::bandPass(j.noise.range(2600, 3600) * j.pitch, 1.5);
    Biquad swish = Biquad::bandPass(j.noise.range(3500, 5000) * j.pitch, 0.9);
    Biquad low = Biquad::lowPass(160 * j.pitch);
    Biquad board = Biquad::bandPass(j.noise.range(170, 210) * j.pitch, 5);
    Biquad plank = Biquad::bandPass(j.noise.range(520, 640) * j.pitch, 4);
    const double clang[] = {j.noise.range(480, 560), j.noise.range(1200, 1330), j.noise.range(2050, 2250), j.noise.range(3200, 3450)};
    const double scuff = j.noise.range(0.03f, 0.05f);
    for (size_t k = 0; k < len; ++k) {
        const size_t i = (start + k) % j.out.size();
        const double tt = t(k);
        const float n = j.noise.white();
        float v = 0;
        switch (ground) {
            case Ground::Asphalt:  // a hard heel, the sole's scuff after it
                v = hiss(n) * (strike(tt, 0.001, 0.012) * 2.5f + strike(tt - scuff, 0.004, 0.03) * 0.9f) +
                    low(n) * strike(tt, 0.002, 0.025) * 2.0f;
                break;
            case Ground::Grass:  // a soft swish and a dull press, no heel
                v = swish(n) * strike(tt, 0.02, 0.07) * 1.6f + low(n) * strike(tt, 0.01, 0.05) * 1.0f;
                break;
            case Ground::Wood:  // a hollow knock of the boards
                v = board(n) * strike(tt, 0.002, 0.07) * 6.0f + plank(n) * strike(tt, 0.001, 0.03) * 3.0f +
                    hiss(n) * strike(tt, 0.001, 0.008) * 0.8f;
                break;
            case Ground::Metal:  // a ringing clang of a plate
                for (size_t p = 0; p < std::size(clang); ++p)
                    v += static_cast<float>(std::sin(kTwoPi * clang[p] * j.pitch * tt)) * strike(tt, 0.001, 0.16 / (1.0 + p)) * 0.35f;
                v += low(n) * strike(tt, 0.002, 0.03) * 1.5f;
                break;
        }
        j.out[i] += gain * v;
    }
}

template <Ground G>
void walkOn(Job& j) {
    const int steps = std::max(1, static_cast<int>(std::lround(j.seconds() / 0.5)));
    for (int s = 0; s < steps; ++s) stepOn(j, G, j.seconds() * s / steps, s % 2 ? 0.85f : 1.0f);
}

/// Adds fading echoes of the buffer (a sound heard across the roofs).
void echoes(Job& j, double delay, float gain, int count) {
    const size_t d = static_cast<size_t>(delay * kSampleRate);
    for (int e = 0; e < count; ++e)
        for (size_t i = j.out.size(); i-- > d;) j.out[i] += j.out[i - d] * gain;
}

void wind(Job& j) {
    // Gusts round the houses: a low rush and a thin whistle in the gaps, swelling and falling in
    // whole cycles over the loop.
    const std::vector<float> rush = loopedFilteredNoise(j, Biquad::lowPass(380 * j.pitch));
    const std::vector<float> whistle = loopedFilteredNoise(j, Biquad::bandPass(980 * j.pitch, 7));
    const double len = j.seconds();
    const double g1 = std::max(1.0, std::round(len / 6)) / len, g2 = std::max(1.0, std::round(len / 2.5)) / len;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const double gust = 0.55 + 0.3 * std::sin(kTwoPi * g1 * tt) + 0.15 * std::sin(kTwoPi * g2 * tt + 1.1);
        const double high = std::max(0.0, std::sin(kTwoPi * g1 * tt - 0.6));
        j.out[i] = static_cast<float>(rush[i] * 2.2 * gust + whistle[i] * 0.9 * high * high);
    }
}

void dogBark(Job& j) {
    // A dog a few streets away: three barks, dulled by distance, echoing off the houses.
    Biquad dull = Biquad::lowPass(1600 * j.pitch);
    const double at[] = {0.0, 0.42, 1.25};
    for (double a : at) {
        const double f0 = j.noise.range(470, 560);
        Biquad formant = Biquad::bandPass(1100 * j.pitch, 2);
        double phase = 0;
        const size_t start = static_cast<size_t>(a * kSampleRate);
        for (size_t k = 0; start + k < j.out.size() && k < static_cast<size_t>(0.28 * kSampleRate); ++k) {
            const double tt = t(k);
            phase += kTwoPi * f0 * (1 - 0.35 * tt / 0.28) * j.pitch / kSampleRate;
            // A buzzy, saw-like voice through the mouth's resonance, with breath.
            const double saw = std::fmod(phase / kTwoPi, 1.0) * 2 - 1;
            const float voice = formant(static_cast<float>(saw) + j.noise.white() * 0.4f);
            j.out[start + k] += voice * strike(tt, 0.012, 0.08) * 3.0f;
        }
    }
    for (float& x : j.out) x = dull(x);
    echoes(j, 0.19, 0.32, 1);
    echoes(j, 0.41, 0.18, 1);
}

void farHorn(Job& j) {
    // A train's horn miles off: the same chord as ours, soft at the start, dulled and echoing.
    const double notes[] = {311.1, 370.0, 466.2};
    Biquad dull = Biquad::lowPass(850 * j.pitch);
    const double len = j.seconds(), sound = len * 0.55;
    double phase = 0;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const float env = static_cast<float>(std::clamp(std::min(tt / 0.35, (sound - tt) / 0.5), 0.0, 1.0));
        phase += kTwoPi * notes[0] * 0.98 * j.pitch / kSampleRate;
        float s = 0;
        for (double n : notes) {
            const double ph = phase * n / notes[0];
            for (int h = 1; h <= 4; ++h) s += static_cast<float>(std::sin(h * ph) / h * 0.25);
        }
        j.out[i] = dull(s * env);
    }
    echoes(j, 0.55, 0.35, 2);
}

void crickets(Job& j) {
    // Three crickets in the grass, each chirping its own trill of three pulses at its own pace.
    struct Cricket {
        double hz, period, offset;
        float gain;
    };
    const double len = j.seconds();
    const Cricket cs[] = {{4650, 0.62, 0.05, 1.0f}, {4380, 0.78, 0.31, 0.7f}, {4920, 0.55, 0.18, 0.5f}};
    for (const Cricket& c : cs) {
        const int chirps = std::max(1, static_cast<int>(std::lround(len / c.period)));
        const double period = len / chirps;  // a whole number of chirps round the loop
        const double hz = j.loopFreq(c.hz * j.pitch);
        for (int n = 0; n < chirps; ++n)
            for (int p = 0; p < 3; ++p) {
                const double at = c.offset + n * period + p * 0.024;
                const size_t start = static_cast<size_t>(at * kSampleRate);
                for (size_t k = 0; k < static_cast<size_t>(0.016 * kSampleRate); ++k) {
                    const size_t i = (start + k) % j.out.size();
                    const double env = std::sin(kPi * static_cast<double>(k) / (0.016 * kSampleRate));
                    j.out[i] += static_cast<float>(std::sin(kTwoPi * hz * t(i)) * env * env) * c.gain;
                }
            }
    }
}

void lampBuzz(Job& j) {
    // An old street lamp's ballast: a buzz at twice the mains and its rattling odd harmonics.
    const std::vector<float> fizz = loopedFilteredNoise(j, Biquad::bandPass(5200 * j.pitch, 3));
    for (size_t i = 0; i < j.out.size(); ++i) {
        const float b = j.sine(100, i);
        const float buzz = std::clamp(b * 3.0f, -1.0f, 1.0f);  // squared off: the rattle
        j.out[i] = 0.45f * buzz + 0.25f * j.sine(300, i) + 0.12f * j.sine(500, i) + fizz[i] * 0.6f * (0.5f + 0.5f * b);
    }
}

void radioChatter(Job& j) {
    // A policeman's radio: the squelch opens, a crackling voice too far to make out, the squelch closes.
    Biquad band = Biquad::bandPass(1400 * j.pitch, 0.9);
    Biquad f1 = Biquad::bandPass(650 * j.pitch, 4), f2 = Biquad::bandPass(1700 * j.pitch, 5);
    const double len = j.seconds();
    double syllable = 0, rate = 5;
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const float n = j.noise.white();
        float s = 0;
        if (tt < 0.09 || tt > len - 0.12) {
            s = band(n) * 0.9f;  // squelch
        } else {
            syllable += rate / kSampleRate;
            if (syllable >= 1) {
                syllable -= 1;
                rate = j.noise.range(3.5f, 7.0f);
            }
            const float env = static_cast<float>(std::pow(std::sin(kPi * syllable), 2.0));
            const float buzz = static_cast<float>(std::fmod(tt * 140 * j.pitch, 1.0) * 2 - 1);
            s = (f1(buzz + n * 0.3f) * 1.2f + f2(buzz + n * 0.3f) * 0.8f) * env + band(n) * 0.12f;
        }
        j.out[i] = std::clamp(s * 2.0f, -0.8f, 0.8f);  // a cheap speaker, driven hard
    }
}

void breath(Job& j) {
    // Something breathing slowly nearby: a rasping in, a longer sigh out, a pause.
    const std::vector<float> air = loopedFilteredNoise(j, Biquad::bandPass(700 * j.pitch, 1.3));
    const std::vector<float> throat = loopedFilteredNoise(j, Biquad::bandPass(320 * j.pitch, 3));
    const double len = j.seconds();
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double ph = t(i) / len;  // one breath per loop
        double env = 0;
        if (ph < 0.35) env = std::sin(kPi * ph / 0.35) * 0.7;
        else if (ph < 0.8) env = std::sin(kPi * (ph - 0.35) / 0.45);
        const float rasp = 0.7f + 0.3f * j.sine(31, i);
        j.out[i] = static_cast<float>(env) * (air[i] * (ph < 0.35 ? 1.4f : 0.9f) + throat[i] * 1.6f * rasp);
    }
}

void tone(Job& j, double freq) {
    const double len = j.seconds();
    for (size_t i = 0; i < j.out.size(); ++i) {
        const double tt = t(i);
        const float env = static_cast<float>(std::min({1.0, tt / 0.005, (len - tt) / 0.005}));
        j.out[i] = j.sine(freq, i) * env;
    }
}

struct Entry {
    Info info;
    void (*make)(Job&);
};

// clang-format off
const Entry kEntries[] = {
    {{"footstep1", "a footstep on gravel, take 1", 0.25f, false, true}, footstep},
    {{"footstep2", "a footstep on gravel, take 2", 0.25f, false, true}, footstep},
    {{"footstep3", "a footstep on gravel, take 3", 0.25f, false, true}, footstep},
    {{"footstep4", "a footstep on gravel, take 4", 0.25f, false, true}, footstep},
    {{"footsteps", "walking on gravel, two steps a second (loop)", 1.0f, true, true}, footsteps},
    {{"bell", "a large hand bell struck once", 2.5f, false, true}, bell},
    {{"door_creak", "a wooden door creaking open", 1.6f, false, true}, doorCreak},
    {{"glass_break", "a pane of glass smashed", 1.4f, false, true}, glassBreak},
    {{"wood_saw", "four strokes of a saw through wood", 1.6f, false, true}, woodSaw},
    {{"gate", "an iron gate unlatched, swung and closing home", 1.6f, false, true}, gate},
    {{"coin", "a coin picked up", 0.5f, false, true}, coin},
    {{"pickup", "an object taken into the hand", 0.3f, false, true}, pickup},
    {{"keypad_beep", "a keypad key pressed", 0.12f, false, true}, keypadBeep},
    {{"click", "a button click", 0.06f, false, true}, click},
    {{"stinger", "the jump-scare hit", 1.8f, false, true}, stinger},
    {{"whistle", "a police whistle blown twice, short then long", 1.4f, false, true}, whistle},
    {{"drone", "the low ambient drone of the town at night (loop)", 8.0f, true, true}, drone},
    {{"train_horn", "the train's horn", 2.4f, false, true}, trainHorn},
    {{"train_engine", "the train's engine idling (loop)", 4.0f, true, true}, trainEngine},
    {{"hum", "an electric hum (loop)", 2.0f, true, true}, hum},
    {{"footsteps_asphalt", "walking on asphalt or paving, two steps a second (loop)", 1.0f, true, false}, walkOn<Ground::Asphalt>},
    {{"footsteps_grass", "walking on grass, two steps a second (loop)", 1.0f, true, false}, walkOn<Ground::Grass>},
    {{"footsteps_wood", "walking on boards, two steps a second (loop)", 1.0f, true, false}, walkOn<Ground::Wood>},
    {{"footsteps_metal", "walking on a steel plate, two steps a second (loop)", 1.0f, true, false}, walkOn<Ground::Metal>},
    {{"wind", "night wind round the houses, gusting (loop)", 12.0f, true, false}, wind},
    {{"dog_bark", "a dog barking a few streets away", 2.4f, false, false}, dogBark},
    {{"far_horn", "a train's horn far away, echoing", 4.5f, false, false}, farHorn},
    {{"crickets", "crickets in the grass (loop)", 6.0f, true, false}, crickets},
    {{"lamp_buzz", "an old street lamp's buzz (loop)", 2.0f, true, false}, lampBuzz},
    {{"radio_chatter", "a police radio crackling", 1.8f, false, false}, radioChatter},
    {{"breath", "slow, rasping breathing (loop)", 4.0f, true, false}, breath},
    {{"tone", "a plain sine tone at \"frequency\" Hz (440 unless given)", 0.5f, false, false}, nullptr},
};
// clang-format on

const std::array<Info, std::size(kEntries)> kInfos = [] {
    std::array<Info, std::size(kEntries)> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = kEntries[i].info;
    return a;
}();

std::string validNames() {
    std::string s;
    for (const Info& i : kInfos) s += (s.empty() ? "" : ", ") + std::string(i.name);
    return s;
}

std::string number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::span<const Info> catalogue() { return kInfos; }

const Info* find(std::string_view name) {
    for (const Info& i : kInfos)
        if (name == i.name) return &i;
    return nullptr;
}

bool render(std::string_view name, const Params& params, Sound& out, std::string& error) {
    const Entry* entry = nullptr;
    for (const Entry& e : kEntries)
        if (name == e.info.name) entry = &e;
    if (!entry) {
        error = "unknown sound \"" + std::string(name) + "\"; the generator makes: " + validNames();
        return false;
    }
    if (!(params.pitch >= 0.25f && params.pitch <= 4.0f)) {
        error = "pitch " + number(params.pitch) + " is out of range; valid: 0.25 to 4 (1 = as designed)";
        return false;
    }
    if (params.seconds != 0 && !(params.seconds >= 0.05f && params.seconds <= 60.0f)) {
        error = "seconds " + number(params.seconds) + " is out of range; valid: 0.05 to 60 (0 = the designed length)";
        return false;
    }
    const bool isTone = entry->make == nullptr;
    if (params.frequency != 0 && (!isTone || !(params.frequency >= 20 && params.frequency <= 10000))) {
        error = isTone ? "frequency " + number(params.frequency) + " is out of range; valid: 20 to 10000 Hz"
                       : "frequency applies to \"tone\" only";
        return false;
    }
    const float seconds = params.seconds > 0 ? params.seconds : entry->info.seconds;
    std::vector<float> buf(std::max<size_t>(1, static_cast<size_t>(std::lround(seconds * kSampleRate))), 0.0f);
    // Each name has its own noise, so the numbered footsteps are different takes of one footfall.
    Job job{buf, params.pitch, Noise(hashName(name) ^ (params.seed * 0x9e3779b9u)), entry->info.loopable};
    if (isTone) tone(job, params.frequency > 0 ? params.frequency : 440.0);
    else entry->make(job);

    // A one-off sound dies away over its last 10 ms, so it never ends on a click.
    if (!entry->info.loopable) {
        const size_t fade = std::min(buf.size(), static_cast<size_t>(0.01 * kSampleRate));
        for (size_t k = 0; k < fade; ++k) buf[buf.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(fade);
    }
    float peak = 0;
    for (float x : buf) peak = std::max(peak, std::fabs(x));
    const float gain = peak > 0 ? 0.89f / peak : 0.0f;  // about -1 dBFS
    out.sampleRate = kSampleRate;
    out.loopable = entry->info.loopable;
    out.samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out.samples[i] = static_cast<int16_t>(std::lrint(std::clamp(buf[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return true;
}

std::vector<uint8_t> encodeWav(const Sound& sound) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sound.sampleRate));
    u32(static_cast<uint32_t>(sound.sampleRate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int16_t s : sound.samples) u16(static_cast<uint16_t>(s));
    return b;
}

}  // namespace lt::synth
