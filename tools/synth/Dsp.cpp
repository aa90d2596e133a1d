/*
 * Turns note names and times into numbers, and generates, filters and levels audio at the fixed
 * rate kRate. The oscillators are plain functions of a phase in cycles; Phase keeps the running
 * phase and the last increment, which saw and square need to smooth their jumps. Noise, Phase,
 * OnePole and Svf carry state from sample to sample, so each voice needs its own object, called
 * once per sample in time order. The buffer helpers then work on whole sample arrays.
 */
#include "Dsp.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace synth {

int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

int noteNumber(const char* name) {
  static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (!name || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument(std::string("bad note ") + name);
  int semi = kSemis[name[0] - 'A'];
  const char* p = name + 1;
  if (*p == '#') {
    ++semi;
    ++p;
  } else if (*p == 'b') {
    --semi;
    ++p;
  }
  if (*p < '0' || *p > '9') throw std::invalid_argument(std::string("bad note ") + name);
  const int octave = std::atoi(p);
  // Octaves change at C, not at A: A4 gives 12 * 5 + 9 = 69 and C4 gives 60. A flat can drop below
  // its octave, so Cb4 gives 59.
  return 12 * (octave + 1) + semi;
}

float Noise::next() {
  // Zero would map to itself for good, which is why the constructor replaces a zero seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

double Noise::uniform(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }

double Phase::step(double hz) {
  // Kept so that increment() matches the phase this call returns.
  inc_ = hz / kRate;
  const double p = phase_;
  phase_ += inc_;
  phase_ -= std::floor(phase_);
  return p;
}

double sine(double phase) { return std::sin(2.0 * kPi * phase); }

double triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - 0.5); }

namespace {
// Correction that removes most of the aliasing of a step at phase 0.
double polyBlep(double t, double dt) {
  if (dt <= 0.0) return 0.0;
  // Just after the jump. At t = 0 this returns -1, so saw gives -1 + 1 = 0, the middle of its jump
  // from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

double saw(double phase, double inc) { return 2.0 * phase - 1.0 - polyBlep(phase, inc); }

double square(double phase, double inc) {
  double v = phase < 0.5 ? 1.0 : -1.0;
  v += polyBlep(phase, inc);
  // Half a cycle on, the falling edge at 0.5 lands on phase 0, where the same correction applies
  // with the opposite sign.
  double shifted = phase + 0.5;
  shifted -= std::floor(shifted);
  v -= polyBlep(shifted, inc);
  return v;
}

double pluckEnv(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double adsr(double t, double attack, double decay, double sustain, double hold, double release) {
  if (t < 0.0) return 0.0;
  auto level = [&](double u) {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < hold) return level(t);
  const double r = 1.0 - (t - hold) / release;
  // The release starts from the level reached at `hold`, even mid-attack: attack 0.1 and hold 0.05
  // release from 0.5, without a jump.
  return r <= 0.0 ? 0.0 : level(hold) * r;
}

void OnePole::setCutoff(double hz) { k_ = 1.0 - std::exp(-2.0 * kPi * std::min(hz, kRate * 0.45) / kRate); }

float OnePole::lowpass(float x) {
  y_ += k_ * (x - y_);
  return static_cast<float>(y_);
}

void Svf::set(double hz, double q) {
  // tan grows without bound towards half the sample rate; the upper clamp keeps g_ finite.
  g_ = std::tan(kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate);
  k_ = 1.0 / std::max(q, 0.05);
}

Svf::Out Svf::process(float x) {
  const double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
  const double a2 = g_ * a1;
  const double a3 = g_ * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  // The three outputs satisfy x = high + k_ * band + low.
  const double high = x - k_ * v1 - v2;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
}

void addInto(Buffer& dst, const Buffer& src, int offset, float gain) {
  for (size_t i = 0; i < src.size(); ++i) {
    const size_t j = static_cast<size_t>(offset) + i;
    // Whatever runs past the end of dst is dropped; dst never grows.
    if (j >= dst.size()) break;
    dst[j] += gain * src[i];
  }
}

float peak(const Buffer& b) {
  float p = 0.0f;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}

double rms(const Buffer& b) {
  if (b.empty()) return 0.0;
  double sum = 0.0;
  for (float v : b) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(b.size()));
}

void scale(Buffer& b, float gain) {
  for (float& v : b) v *= gain;
}

void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const size_t n = b.size();
  const size_t fin = std::min(n, static_cast<size_t>(samples(inSeconds)));
  const size_t fout = std::min(n, static_cast<size_t>(samples(outSeconds)));
  // Both fades are capped at the buffer length, so on a short buffer they overlap and multiply.
  for (size_t i = 0; i < fin; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fin);
  for (size_t i = 0; i < fout; ++i) b[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fout);
}

void normalizePeak(Buffer& b, double dbfs) {
  const float p = peak(b);
  // A silent buffer stays as it is, which avoids dividing by zero.
  if (p > 0.0f) scale(b, static_cast<float>(dbToGain(dbfs) / p));
}

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

double gainToDb(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0; }

}  // namespace synth
