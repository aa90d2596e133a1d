/*
 * Renders two looping tunes from chord names and melody text into sample buffers. For each song,
 * render() lays pads, bass, arpeggio and drums bar by bar, then the melody, on separate buses of
 * equal length. Notes that run past the end wrap to the start, so their tails carry over the loop
 * point. The arpeggio and lead buses get an echo that also runs round the loop, and the weighted
 * sum of all buses goes through master() for its final level. tracks() pairs each tune's name with
 * the function that renders it.
 */
#include "Music.hpp"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

// A circular mixing bus of whole bars. A beat is a whole number of samples, so bar lines fall on
// exact samples and the loop length is exact.
class Loop {
 public:
  // Rounding happens once, on the beat, and all else is a multiple of it: 100 bpm gives 26460
  // samples a beat, and 16 bars give 26460 * 64 = 1693440.
  Loop(double bpm, int bars)
      : beatSamples_(static_cast<size_t>(samples(60.0 / bpm))),
        length_(beatSamples_ * 4 * static_cast<size_t>(bars)) {}

  size_t length() const { return length_; }
  // Derived from the rounded beat, not from the bpm, so note lengths agree with the grid.
  double beat() const { return static_cast<double>(beatSamples_) / kRate; }
  Buffer bus() const { return Buffer(length_, 0.0f); }

  // Adds gen(t) (t in seconds from the note's start) for `seconds` from beat `at`, wrapping at the end.
  template <class Gen>
  void add(Buffer& bus, double at, double seconds, Gen&& gen) const {
    const size_t start = static_cast<size_t>(std::llround(at * static_cast<double>(beatSamples_))) % length_;
    const size_t n = static_cast<size_t>(samples(seconds));
    // gen runs exactly once per sample in time order, which the phases, filters and noise captured
    // by the instruments rely on.
    for (size_t i = 0; i < n; ++i)
      bus[(start + i) % length_] += static_cast<float>(gen(static_cast<double>(i) / kRate));
  }

 private:
  // Must stay declared before length_, whose initializer reads it.
  size_t beatSamples_;
  size_t length_;
};

// ---- instruments: each adds one note to a bus ----------------------------------------------------

void pad(const Loop& loop, Buffer& bus, double at, double holdBeats, double hz, double amp) {
  const double hold = holdBeats * loop.beat();
  Phase a, b, c;
  Svf f;
  f.set(1400.0, 0.6);
  // The 0.85 s release ends inside the 0.9 s tail, so the note reaches zero before it is cut. The
  // tail overlaps the next chord.
  loop.add(bus, at, hold + 0.9, [&](double t) {
    // The two saws sit 0.4% below and above the pitch and beat slowly against each other: at 220
    // Hz they run at 219.12 and 220.88, about 1.8 beats a second. The triangle adds the octave
    // below.
    const double v = saw(a.step(hz * 0.996), a.increment()) + saw(b.step(hz * 1.004), b.increment()) +
                     0.5 * triangle(c.step(hz * 0.5));
    return amp * adsr(t, 0.35, 0.5, 0.75, hold, 0.85) * f.process(static_cast<float>(0.4 * v)).low;
  });
}

void bass(const Loop& loop, Buffer& bus, double at, double holdBeats, double hz, double amp) {
  const double hold = holdBeats * loop.beat();
  Phase ph;
  OnePole lp;
  lp.setCutoff(650.0);
  loop.add(bus, at, hold + 0.1, [&](double t) {
    const double p = ph.step(hz);
    // pluckEnv alone would still be sounding when the note ends, so this extra 0.08 s ramp brings
    // it to zero within the 0.1 s tail.
    const double release = t < hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / 0.08);
    return amp * pluckEnv(t, 0.005, 0.45) * release *
           lp.lowpass(static_cast<float>(sine(p) + 0.35 * saw(p, ph.increment())));
  });
}

void pluck(const Loop& loop, Buffer& bus, double at, double hz, double amp, double tau) {
  Phase ph;
  OnePole lp;
  lp.setCutoff(5200.0);
  // After seven time constants the envelope is down to about 0.0009, so the cut is barely audible.
  loop.add(bus, at, tau * 7.0, [&](double t) {
    const double p = ph.step(hz);
    // sine accepts a phase beyond 1 because it is periodic; triangle does not wrap, so it needs p
    // itself.
    return amp * pluckEnv(t, 0.002, tau) * lp.lowpass(static_cast<float>(triangle(p) + 0.25 * sine(2.0 * p)));
  });
}

// bright = 0: a soft flute-like sine lead; bright = 1: a square/saw lead through a filter.
void lead(const Loop& loop, Buffer& bus, double at, double holdBeats, double hz, double amp, double bright) {
  // Holding 92% of the written length starts the release before the next note, which keeps
  // repeated notes apart.
  const double hold = holdBeats * loop.beat() * 0.92;
  Phase ph;
  Svf f;
  f.set(1800.0 + 1600.0 * bright, 0.8);
  loop.add(bus, at, hold + 0.25, [&](double t) {
    // No vibrato for the first 0.15 s, then its depth grows to 0.5% over 0.2 s, so short notes
    // stay steady.
    const double vib =
        1.0 + 0.005 * std::min(1.0, std::max(0.0, t - 0.15) / 0.2) * std::sin(kTwoPi * 5.2 * t);
    const double p = ph.step(hz * vib);
    const double soft = sine(p) + 0.22 * triangle(p);
    const double hard = 0.55 * square(p, ph.increment()) + 0.45 * saw(p, ph.increment());
    // A plain crossfade: values of bright between 0 and 1 blend both voices, and the filter runs
    // even at 0.
    const double v = (1.0 - bright) * soft + bright * f.process(static_cast<float>(hard)).low;
    return amp * adsr(t, 0.012, 0.12, 0.72, hold, 0.18) * v;
  });
}

void bell(const Loop& loop, Buffer& bus, double at, double hz, double amp) {
  loop.add(bus, at, 2.5, [=](double t) {
    // Frequency modulation at 3.5 times the pitch. The index fades faster than the loudness (0.25
    // s against 0.55 s), so the strike is rich in overtones and the tail nears a pure sine.
    const double index = 1.6 * std::exp(-t / 0.25);
    return amp * pluckEnv(t, 0.002, 0.55) *
           std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * 3.5 * hz * t));
  });
}

void kick(const Loop& loop, Buffer& bus, double at, double amp) {
  Phase ph;
  loop.add(bus, at, 0.45, [&](double t) {
    // The pitch falls from 135 Hz towards 45 Hz. Accumulating the phase keeps the wave continuous
    // while the frequency moves.
    return amp * pluckEnv(t, 0.002, 0.16) * sine(ph.step(45.0 + 90.0 * std::exp(-t / 0.035)));
  });
}

// The seed fixes the noise of this hit: callers pass a different one for each hit to vary the
// sound, yet every run renders the same.
void snare(const Loop& loop, Buffer& bus, double at, double amp, uint32_t seed) {
  Noise noise(seed);
  Svf f;
  f.set(1900.0, 0.8);
  loop.add(bus, at, 0.3, [&](double t) {
    return amp * (pluckEnv(t, 0.001, 0.085) * f.process(noise.next()).band * 1.6 +
                  0.45 * pluckEnv(t, 0.001, 0.05) * std::sin(kTwoPi * 190.0 * t));
  });
}

void hat(const Loop& loop, Buffer& bus, double at, double amp, double tau, uint32_t seed) {
  Noise noise(seed);
  Svf f;
  f.set(7500.0, 0.7);
  loop.add(bus, at, tau * 8.0,
           [&](double t) { return amp * pluckEnv(t, 0.0005, tau) * f.process(noise.next()).high; });
}

// ---- harmony and melody ----------------------------------------------------------------------------

struct Chord {
  int bassNote;
  std::vector<int> padNotes;
  // Needs at least four notes, because the arpeggio patterns and the bell in render() index up to
  // 3.
  std::vector<int> arpNotes;
};

std::vector<int> notesOf(const std::string& names) {
  std::vector<int> out;
  std::istringstream in(names);
  std::string n;
  while (in >> n) out.push_back(noteNumber(n.c_str()));
  return out;
}

Chord chord(const std::string& name) {
  static const std::map<std::string, std::pair<std::string, std::string>> table = {
      {"C", {"C4 E4 G4", "C5 E5 G5 C6"}},  {"Am", {"A3 C4 E4", "A4 C5 E5 A5"}},
      {"F", {"F3 A3 C4", "F4 A4 C5 F5"}},  {"G", {"G3 B3 D4", "G4 B4 D5 G5"}},
      {"Em", {"E3 G3 B3", "E4 G4 B4 E5"}}, {"E", {"E3 G#3 B3", "E4 G#4 B4 E5"}},
  };
  const auto it = table.find(name);
  // A misspelt chord stops the render instead of leaving a silent bar.
  if (it == table.end()) throw std::invalid_argument("unknown chord " + name);
  Chord c;
  c.padNotes = notesOf(it->second.first);
  c.arpNotes = notesOf(it->second.second);
  // The first pad note is taken as the root, so the table must list it first. It drops by octaves
  // until it is no higher than B2 (47): C4 is 60, then 48, then 36, while A3 goes from 57 to 45
  // and stops.
  c.bassNote = c.padNotes[0] - 12;
  while (c.bassNote > noteNumber("B2")) c.bassNote -= 12;
  return c;
}

struct MelodyNote {
  double beat;  // from the loop start
  double beats;
  int note;  // -1 = rest
};

// Bars separated by '|', tokens "E5:2" (note and length in eighth notes) or "r:2" (rest).
std::vector<MelodyNote> parseMelody(const std::string& text) {
  std::vector<MelodyNote> out;
  // Bar signs are only for the reader and are not checked. Each position is the sum of the lengths
  // before it, so one wrong length shifts all later notes, and notes beyond the last bar wrap to
  // the start of the loop.
  std::string spaced = text;
  for (char& ch : spaced)
    if (ch == '|') ch = ' ';
  std::istringstream in(spaced);
  std::string tok;
  double beat = 0.0;
  while (in >> tok) {
    const size_t colon = tok.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("bad melody token " + tok);
    // An eighth is half a beat, so "C6:3" lasts 1.5 beats.
    const double beats = std::stod(tok.substr(colon + 1)) * 0.5;
    const std::string name = tok.substr(0, colon);
    // Rests are stored too, but it is the advance of `beat` below that makes the gap; render()
    // skips them.
    out.push_back({beat, beats, name == "r" ? -1 : noteNumber(name.c_str())});
    beat += beats;
  }
  return out;
}

// ---- mixing ----------------------------------------------------------------------------------------

// Feedback echo computed round the loop until it has settled, so the echoes of the last bar land at
// the start. The echoes pass a low-pass so they darken as they repeat.
Buffer circularEcho(const Buffer& dry, size_t delay, double feedback, double mix) {
  const size_t n = dry.size();
  Buffer wet(n, 0.0f);
  OnePole lp;
  lp.setCutoff(3500.0);
  // The first pass finds silence before the start of the loop; later passes find the tail left by
  // the pass before. The feedback must stay below 1 for this to settle.
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      // Adding n first keeps the unsigned index from going below zero, provided delay is no larger
      // than n.
      const float back = wet[(i + n - delay) % n];
      wet[i] = dry[i] + static_cast<float>(feedback) * lp.lowpass(back);
    }
  }
  Buffer out(n);
  // wet - dry is the echo alone, so mix sets the echo level and leaves the dry sound unchanged.
  for (size_t i = 0; i < n; ++i) out[i] = dry[i] + static_cast<float>(mix) * (wet[i] - dry[i]);
  return out;
}

// Leaves samples up to 75% of the ceiling untouched and bends the rest with tanh, which joins at
// the knee with the same slope and cannot pass the ceiling. With ceiling 0.8 the knee is 0.6, and
// an input of 1.0 gives 0.6 + 0.2 * tanh(2), about 0.793.
float softLimit(float x, float ceiling) {
  const float knee = 0.75f * ceiling;
  const float a = std::fabs(x);
  if (a <= knee) return x;
  const float over = (a - knee) / (ceiling - knee);
  return std::copysign(knee + (ceiling - knee) * std::tanh(over), x);
}

// Sets the mix to the target RMS, limiting the peaks under the ceiling; a per-sample limiter keeps
// the signal periodic, so the loop point stays seamless.
Buffer master(const Buffer& mix) {
  const float ceiling = static_cast<float>(dbToGain(kMusicCeilingDb));
  // The mix must contain some signal, since its RMS is the divisor.
  double gain = dbToGain(kMusicRmsDb) / rms(mix);
  Buffer out(mix.size());
  for (int it = 0; it < 4; ++it) {
    for (size_t i = 0; i < mix.size(); ++i) out[i] = softLimit(static_cast<float>(gain * mix[i]), ceiling);
    // Limiting lowers the RMS, so the gain is corrected by the shortfall measured on the output.
    // Each round starts again from the unlimited mix, so the limiter is never applied on top of
    // itself.
    gain *= dbToGain(kMusicRmsDb) / rms(out);
  }
  return out;
}

// The number of chords sets the length of the loop, and the melody has to be written to fit it.
struct Song {
  double bpm;
  std::vector<std::string> chords;  // one per bar
  std::string melody;
  bool lively;
};

Buffer render(const Song& song) {
  const int bars = static_cast<int>(song.chords.size());
  const Loop loop(song.bpm, bars);
  // Separate buses let the echo reach only arpeggios and leads, and let each group have its own
  // weight in the mix.
  Buffer pads = loop.bus(), basses = loop.bus(), arps = loop.bus(), leads = loop.bus(), drums = loop.bus();
  for (int bar = 0; bar < bars; ++bar) {
    const Chord c = chord(song.chords[static_cast<size_t>(bar)]);
    const double b0 = 4.0 * bar;
    for (int n : c.padNotes) pad(loop, pads, b0, 4.0, midiHz(n), 0.3);
    if (song.lively) {
      // Semitones above the bass note, one per eighth: 12 is the octave and 7 the fifth.
      static const int bassLine[] = {0, 0, 12, 0, 0, 12, 0, 7};
      for (int k = 0; k < 8; ++k)
        bass(loop, basses, b0 + 0.5 * k, 0.42, midiHz(c.bassNote + bassLine[k]), 0.55);
      // Indexes into arpNotes, not semitones; sixteen steps of a quarter beat fill the bar, an
      // octave above the table.
      static const int arpLine[] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 3, 2, 1, 2};
      for (int k = 0; k < 16; ++k)
        pluck(loop, arps, b0 + 0.25 * k, midiHz(c.arpNotes[static_cast<size_t>(arpLine[k])] + 12),
              k % 4 == 0 ? 0.3 : 0.2, 0.09);
      for (int k = 0; k < 4; ++k) kick(loop, drums, b0 + k, 0.9);
      // Beats count from 0, so the snare falls on the second and fourth beat of the bar.
      snare(loop, drums, b0 + 1, 0.55, 300u + static_cast<uint32_t>(bar));
      snare(loop, drums, b0 + 3, 0.55, 400u + static_cast<uint32_t>(bar));
      // Odd steps are the offbeats and sound louder; the last one rings longer to lead into the
      // next bar.
      for (int k = 0; k < 8; ++k)
        hat(loop, drums, b0 + 0.5 * k, k % 2 ? 0.32 : 0.18, k == 7 ? 0.09 : 0.022,
            500u + static_cast<uint32_t>(bar * 8 + k));
    } else {
      bass(loop, basses, b0, 1.8, midiHz(c.bassNote), 0.6);
      // The fifth above the root answers on the third beat, a little softer.
      bass(loop, basses, b0 + 2, 1.8, midiHz(c.bassNote + 7), 0.45);
      static const int arpLine[] = {0, 1, 2, 3, 2, 1, 2, 1};
      for (int k = 0; k < 8; ++k)
        pluck(loop, arps, b0 + 0.5 * k, midiHz(c.arpNotes[static_cast<size_t>(arpLine[k])]),
              k % 2 ? 0.18 : 0.26, 0.2);
      kick(loop, drums, b0, 0.55);
      kick(loop, drums, b0 + 2, 0.4);
      for (int k = 0; k < 4; ++k)
        hat(loop, drums, b0 + k + 0.5, 0.14, 0.03, 600u + static_cast<uint32_t>(bar * 4 + k));
      // Placed on the lead bus so that it is echoed along with the melody.
      if (bar % 4 == 0) bell(loop, leads, b0, midiHz(c.arpNotes[3] + 12), 0.12);
    }
  }
  for (const MelodyNote& m : parseMelody(song.melody))
    if (m.note >= 0)
      lead(loop, leads, m.beat, m.beats, midiHz(m.note), song.lively ? 0.32 : 0.42, song.lively ? 1.0 : 0.0);
  // Three quarters of a beat, so the repeats fall between the beats: at 100 bpm, 0.75 * 26460 =
  // 19845 samples.
  const size_t echoDelay = static_cast<size_t>(std::llround(0.75 * loop.beat() * kRate));
  const Buffer wetLeads = circularEcho(leads, echoDelay, 0.38, 0.35);
  const Buffer wetArps = circularEcho(arps, echoDelay, 0.3, 0.25);
  Buffer mix(loop.length());
  // Only the ratios between these weights shape the balance, as master() sets the overall level.
  for (size_t i = 0; i < mix.size(); ++i)
    mix[i] = 0.55f * pads[i] + 0.8f * basses[i] + 0.45f * wetArps[i] + 0.7f * wetLeads[i] + 0.6f * drums[i];
  return master(mix);
}

}  // namespace

// Sixteen bars at 100 bpm last 38.4 s. Each melody bar adds up to eight eighths, and the closing G
// chord leads back to the opening C.
Buffer homeMusic() {
  const Song song{100.0,
                  {"C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"},
                  "E5:2 G5:2 C6:3 B5:1 | A5:4 E5:2 C5:2 | F5:2 A5:2 C6:2 A5:2 | G5:6 r:2 |"
                  "E5:2 G5:2 C6:2 D6:2 | E6:3 D6:1 C6:2 A5:2 | A5:2 G5:2 F5:2 A5:2 | G5:4 B5:2 D6:2 |"
                  "C6:3 A5:1 F5:4 | D6:3 B5:1 G5:4 | E5:2 G5:2 B5:2 E6:2 | C6:6 r:2 |"
                  "A5:2 C6:2 F6:3 E6:1 | D6:2 B5:2 G5:4 | E5:2 G5:2 C6:2 E6:2 | D6:4 B5:2 G5:2",
                  false};
  return render(song);
}

// Sixteen bars at 120 bpm last 32 s. The closing E chord, with G# in the melody too, pulls back to
// the opening A minor.
Buffer playMusic() {
  const Song song{
      120.0,
      {"Am", "F", "C", "G", "Am", "F", "C", "G", "F", "G", "Em", "Am", "F", "G", "Am", "E"},
      "A5:1 C6:1 E6:2 D6:1 C6:1 B5:2 | C6:2 A5:2 F5:2 A5:2 | G5:1 C6:1 E6:2 G6:2 E6:2 | D6:3 B5:1 G5:2 B5:2 |"
      "A5:1 C6:1 E6:2 A6:2 G6:1 E6:1 | F6:2 E6:1 D6:1 C6:2 A5:2 | E6:2 D6:1 C6:1 G5:2 C6:2 | B5:4 D6:4 |"
      "A5:2 C6:2 F6:2 E6:2 | D6:2 B5:2 G5:2 D6:2 | E6:2 B5:2 G5:2 B5:2 | C6:2 E6:2 A6:4 |"
      "A6:1 G6:1 F6:2 E6:1 D6:1 C6:2 | D6:1 E6:1 D6:2 B5:2 G5:2 | A5:2 C6:2 E6:2 C6:2 | B5:2 G#5:2 E5:2 B5:2",
      true};
  return render(song);
}

// Building the list renders nothing, since it holds function pointers; each call through one
// renders the tune afresh. The list is static, so the reference stays valid after the return.
const std::vector<Track>& tracks() {
  static const std::vector<Track> all = {{"home", homeMusic}, {"play", playMusic}};
  return all;
}

}  // namespace synth
