#include "Effects.hpp"

#include <cmath>
#include <functional>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

// Renders gen(t) (t in seconds from `start`) into b up to the end of b. Layers never stop on their
// own; they decay in their envelopes and the end fade is the only cut, so nothing clicks midway.
void render(Buffer& b, double start, const std::function<double(double)>& gen) {
  const size_t first = static_cast<size_t>(samples(start));
  for (size_t j = first; j < b.size(); ++j)
    b[j] += static_cast<float>(gen(static_cast<double>(j - first) / kRate));
}

// A struck metal or glass partial: a sine with its own exponential decay.
void partial(Buffer& b, double start, double hz, double amp, double tau) {
  render(b, start, [=](double t) { return amp * pluckEnv(t, 0.0015, tau) * std::sin(kTwoPi * hz * t); });
}

// A short burst of filtered noise (clicks, cracks).
void noiseBurst(Buffer& b, double start, double amp, double tau, double centreHz, uint32_t seed) {
  Noise noise(seed);
  Svf f;
  f.set(centreHz, 1.2);
  render(b, start, [&](double t) { return amp * std::exp(-t / tau) * f.process(noise.next()).band; });
}

Buffer finish(Buffer b) {
  fadeEdges(b, 0.002, 0.02);
  normalizePeak(b, kEffectPeakDb);
  return b;
}

}  // namespace

// A bright rising chime of three notes with a shimmer of high noise.
Buffer jewelclr() {
  Buffer b(samples(0.55));
  const double notes[] = {midiHz(noteNumber("E6")), midiHz(noteNumber("B6")), midiHz(noteNumber("E7"))};
  const double starts[] = {0.0, 0.055, 0.11};
  const double amps[] = {1.0, 0.8, 0.35};
  for (int k = 0; k < 3; ++k) {
    const double f = notes[k];
    render(b, starts[k], [=](double t) {
      const double env = pluckEnv(t, 0.002, 0.11);
      return amps[k] * env *
             (std::sin(kTwoPi * f * t) + 0.35 * std::exp(-t / 0.05) * std::sin(kTwoPi * 2.0 * f * t) +
              0.18 * std::exp(-t / 0.03) * std::sin(kTwoPi * 3.01 * f * t));
    });
  }
  noiseBurst(b, 0.0, 1.2, 0.025, 7500.0, 11);
  return finish(b);
}

// A deep thump with a falling pitch, a noisy body and a little saturation.
Buffer boom() {
  Buffer b(samples(1.2));
  Phase ph;
  render(b, 0.0, [&](double t) {
    const double hz = 38.0 + 150.0 * std::exp(-t / 0.07);
    return pluckEnv(t, 0.003, 0.28) * sine(ph.step(hz));
  });
  Noise noise(5);
  OnePole lp;
  lp.setCutoff(520.0);
  render(b, 0.0, [&](double t) { return 1.1 * pluckEnv(t, 0.004, 0.18) * lp.lowpass(noise.next()); });
  noiseBurst(b, 0.0, 0.8, 0.006, 2500.0, 6);
  for (float& v : b) v = static_cast<float>(std::tanh(1.8 * v));
  return finish(b);
}

// A lightning strike: a crack, a falling noise sweep, crackles and a low thump.
Buffer bliz() {
  Buffer b(samples(0.65));
  noiseBurst(b, 0.0, 0.7, 0.01, 4500.0, 21);
  Noise noise(22);
  Svf sweep;
  render(b, 0.0, [&](double t) {
    sweep.set(650.0 + 5200.0 * std::exp(-t / 0.06), 2.5);
    return 1.4 * pluckEnv(t, 0.001, 0.17) * sweep.process(noise.next()).band;
  });
  Noise when(23);
  for (int k = 0; k < 36; ++k) {
    const double t = 0.32 * std::pow(when.uniform(0.0, 1.0), 1.6);
    noiseBurst(b, t, 0.9 * (1.0 - t / 0.36), 0.0015, when.uniform(2500.0, 7000.0),
               100u + static_cast<uint32_t>(k));
  }
  render(b, 0.0, [](double t) { return 0.55 * pluckEnv(t, 0.002, 0.1) * std::sin(kTwoPi * 70.0 * t); });
  // a little saturation gives the strike body next to its crack
  normalizePeak(b, 0.0);
  for (float& v : b) v = static_cast<float>(std::tanh(2.2 * v));
  return finish(b);
}

// Electric buzz of a row or column bolt: a ring-modulated wobbling saw, a falling zap and crackle.
Buffer elec() {
  Buffer b(samples(0.55));
  Phase body, zap;
  Svf tone;
  tone.set(3800.0, 0.9);
  render(b, 0.0, [&](double t) {
    const double hz = 95.0 + 35.0 * std::sin(kTwoPi * 13.0 * t);
    const double buzz =
        saw(body.step(hz), body.increment()) * (std::sin(kTwoPi * 37.0 * t) > 0.0 ? 1.0 : -0.6);
    const double zhz = 300.0 + 2700.0 * std::exp(-t / 0.08);
    const double z = 0.5 * std::exp(-t / 0.12) * saw(zap.step(zhz), zap.increment());
    return adsr(t, 0.004, 0.06, 0.7, 0.32, 0.16) * tone.process(static_cast<float>(buzz * 0.7 + z)).low;
  });
  Noise noise(31);
  Svf hp;
  hp.set(5000.0, 0.7);
  render(b, 0.0, [&](double t) {
    const double gate = std::sin(kTwoPi * 61.0 * t) > 0.55 ? 1.0 : 0.0;
    return 0.45 * gate * adsr(t, 0.002, 0.05, 0.6, 0.3, 0.12) * hp.process(noise.next()).high;
  });
  return finish(b);
}

// A soft falling "bwoop" for a swap that goes back.
Buffer unSwap() {
  Buffer b(samples(0.45));
  struct Note {
    double start, from, to, tau;
  };
  const Note notes[] = {{0.0, 640.0, 560.0, 0.05}, {0.095, 430.0, 380.0, 0.07}};
  for (const Note& n : notes) {
    Phase ph;
    render(b, n.start, [&](double t) {
      const double hz = n.to + (n.from - n.to) * std::exp(-t / 0.03);
      const double p = ph.step(hz);
      return pluckEnv(t, 0.004, n.tau) * (0.8 * triangle(p) + 0.4 * sine(p));
    });
  }
  OnePole lp;
  lp.setCutoff(3200.0);
  for (float& v : b) v = lp.lowpass(v);
  return finish(b);
}

// Ice cracking: a few sharp cracks and glassy tinkles.
Buffer icecash() {
  Buffer b(samples(0.6));
  const double crackAt[] = {0.0, 0.018, 0.041, 0.074, 0.12};
  const double crackAmp[] = {1.3, 0.9, 1.0, 0.6, 0.4};
  for (int k = 0; k < 5; ++k)
    noiseBurst(b, crackAt[k], crackAmp[k], 0.0025, 5200.0, 40u + static_cast<uint32_t>(k));
  Noise r(47);
  const double tinkle[] = {2637.0, 3322.0, 3951.0, 4699.0, 5588.0, 3136.0};
  for (double hz : tinkle) partial(b, r.uniform(0.0, 0.11), hz, r.uniform(0.22, 0.4), r.uniform(0.06, 0.16));
  return finish(b);
}

// A padlock springing open: click, metallic clank, the shackle's spring and a second lighter clank.
Buffer lockcash() {
  Buffer b(samples(0.8));
  noiseBurst(b, 0.0, 1.2, 0.003, 4200.0, 51);
  const double hz[] = {520.0, 1245.0, 1890.0, 2790.0, 3620.0};
  const double amp[] = {0.9, 0.55, 0.42, 0.28, 0.18};
  const double tau[] = {0.2, 0.14, 0.11, 0.08, 0.06};
  for (int k = 0; k < 5; ++k) partial(b, 0.008, hz[k], amp[k], tau[k]);
  for (int k = 0; k < 5; ++k) partial(b, 0.15, hz[k] * 1.5, amp[k] * 0.45, tau[k] * 0.8);
  Phase spring;
  render(b, 0.05, [&](double t) {
    return 0.3 * pluckEnv(t, 0.002, 0.035) * sine(spring.step(900.0 + 1000.0 * std::min(1.0, t / 0.07)));
  });
  noiseBurst(b, 0.15, 0.6, 0.003, 5000.0, 52);
  return finish(b);
}

// A short dry tick for buttons.
Buffer click() {
  Buffer b(samples(0.07));
  render(b, 0.0, [](double t) {
    return std::exp(-t / 0.008) * std::sin(kTwoPi * 2200.0 * t) +
           0.5 * std::exp(-t / 0.014) * std::sin(kTwoPi * 1100.0 * t);
  });
  noiseBurst(b, 0.0, 0.5, 0.0015, 6000.0, 61);
  Buffer out = b;
  fadeEdges(out, 0.0008, 0.01);
  normalizePeak(out, kEffectPeakDb);
  return out;
}

namespace {

// A brass-like note for the fanfare: square and saw through a soft filter, with late vibrato.
void brass(Buffer& b, double start, double hold, double hz, double amp) {
  Phase ph;
  Svf f;
  f.set(3400.0, 0.7);
  render(b, start, [&, hz](double t) {
    const double vib = t > 0.18 ? 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) : 1.0;
    const double p = ph.step(hz * vib);
    const double v = 0.6 * square(p, ph.increment()) + 0.4 * saw(p, ph.increment());
    return amp * adsr(t, 0.012, 0.08, 0.75, hold, 0.45) * f.process(static_cast<float>(v)).low;
  });
}

}  // namespace

// Level won: a rising arpeggio into a held major chord with sparkles.
Buffer pass() {
  Buffer b(samples(1.9));
  const char* arp[] = {"C5", "E5", "G5"};
  for (int k = 0; k < 3; ++k) brass(b, 0.11 * k, 0.12, midiHz(noteNumber(arp[k])), 0.5);
  for (const char* n : {"C6", "E6", "G6", "C5"}) brass(b, 0.33, 0.85, midiHz(noteNumber(n)), 0.32);
  const double bells[] = {2093.0, 2637.0, 3136.0, 4186.0};
  for (int k = 0; k < 4; ++k) partial(b, 0.33 + 0.12 * k, bells[k], 0.25, 0.22);
  return finish(b);
}

// Time up: three sliding "wah" notes falling to a long wobbling fourth.
Buffer fail() {
  Buffer b(samples(1.75));
  struct Note {
    const char* name;
    double start, hold;
  };
  const Note notes[] = {{"G4", 0.0, 0.22}, {"F#4", 0.28, 0.22}, {"F4", 0.56, 0.22}, {"E4", 0.84, 0.5}};
  for (const Note& n : notes) {
    const double hz = midiHz(noteNumber(n.name));
    const bool last = n.hold > 0.4;
    Phase ph;
    Svf wah;
    render(b, n.start, [&, hz, last](double t) {
      double f = hz * (1.0 - 0.03 * std::max(0.0, t - n.hold * 0.6) / n.hold);
      if (last) f = hz * (1.0 - 0.06 * std::min(1.0, t / 0.9)) * (1.0 + 0.015 * std::sin(kTwoPi * 6.0 * t));
      wah.set(450.0 + 1500.0 * pluckEnv(t, 0.04, 0.14), 1.6);
      const double p = ph.step(f);
      return adsr(t, 0.02, 0.1, 0.8, n.hold, 0.3) *
             wah.process(static_cast<float>(saw(p, ph.increment()))).low;
    });
  }
  return finish(b);
}

const std::vector<Effect>& effects() {
  static const std::vector<Effect> all = {
      {"jewelclr", jewelclr}, {"boom", boom},         {"bliz", bliz},   {"elec", elec}, {"unSwap", unSwap},
      {"icecash", icecash},   {"lockcash", lockcash}, {"click", click}, {"pass", pass}, {"fail", fail},
  };
  return all;
}

}  // namespace synth
