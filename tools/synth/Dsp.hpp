// Small sound-building blocks for the Gemfall synthesizer: oscillators, envelopes, filters, noise,
// and buffer helpers. Everything is deterministic: the same program writes the same files.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Seconds to whole samples.
int samples(double seconds);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiHz(double note);
// Note name such as "C5", "F#4" or "Bb3" to a MIDI number.
int noteNumber(const char* name);

// xorshift32: fast, repeatable white noise in [-1, 1).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float next();
  // Uniform in [lo, hi).
  double uniform(double lo, double hi);

 private:
  uint32_t state_;
};

// Phase accumulator; the oscillators take the phase in cycles [0, 1).
class Phase {
 public:
  // Advances by one sample at frequency hz and returns the phase before the step.
  double step(double hz);
  double increment() const { return inc_; }

 private:
  double phase_ = 0.0;
  double inc_ = 0.0;
};

double sine(double phase);
double triangle(double phase);
// Band-limited sawtooth and square (polyBLEP), inc = frequency / sample rate.
double saw(double phase, double inc);
double square(double phase, double inc);

// Linear attack, exponential decay towards 0 with time constant tau (seconds).
double pluckEnv(double t, double attack, double tau);
// Attack / decay / sustain held for `hold` seconds from the start, then a linear release.
double adsr(double t, double attack, double decay, double sustain, double hold, double release);

// One-pole low-pass: y += k (x - y).
class OnePole {
 public:
  void setCutoff(double hz);
  float lowpass(float x);
  float highpass(float x) { return x - lowpass(x); }

 private:
  double k_ = 1.0;
  double y_ = 0.0;
};

// Topology-preserving state-variable filter (Zavalishin), stable under fast cutoff sweeps.
class Svf {
 public:
  void set(double hz, double q);
  struct Out {
    float low, band, high;
  };
  Out process(float x);

 private:
  double g_ = 0.0, k_ = 1.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Buffer helpers.
void addInto(Buffer& dst, const Buffer& src, int offset, float gain);
float peak(const Buffer& b);
double rms(const Buffer& b);
void scale(Buffer& b, float gain);
// Linear fades that start and end exactly at silence.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Scales the buffer so its peak sits at the given level in dBFS.
void normalizePeak(Buffer& b, double dbfs);

double dbToGain(double db);
double gainToDb(double gain);

}  // namespace synth
