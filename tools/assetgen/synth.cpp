// synth.cpp: oscillators, filters, the voices and drums, reverb, mastering and WAV output.
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/assetgen/rng.h"

namespace assetgen {
namespace {

// Turns notes into samples and samples into a 16-bit WAV file. RenderNote builds one note at a
// time from phase counters, filters and envelopes that are local to the call, so notes share
// nothing but the Bus they are added to. Reverb and Finish then work on whole buffers. Finish
// belongs last before WriteWav, because mixing and reverb leave levels unbounded and WriteWav
// clips anything outside -1 to 1.
constexpr double kTau = 2 * std::numbers::pi;

// Correction for the step in a naive saw or square (band-limits the discontinuity).
double Blep(double t, double dt) {
  // t is the phase since the jump and dt the phase step per sample, so only the samples on either
  // side of a wrap are changed. The correction runs from 0 up to 1 before the wrap and from -1
  // back to 0 after it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Saw(double ph, double dt) {
  // At ph = 0 the raw ramp gives -1 and Blep gives -1, so the result is 0, halfway through the
  // jump. dt must match the step that advances ph.
  return 2 * ph - 1 - Blep(ph, dt);
}

double Pulse(double ph, double dt, double width) {
  double v = ph < width ? 1 : -1;
  v += Blep(ph, dt);
  // The falling edge sits at ph = width, so the phase is shifted to make that point read as 0. The
  // sign is opposite to the rising edge because the step goes down.
  v -= Blep(std::fmod(ph + 1 - width, 1.0), dt);
  return v;
}

// Zavalishin's state-variable filter: stable at any cutoff below Nyquist.
struct Svf {
  // ic1 and ic2 carry the filter's memory between samples, so each signal path needs its own Svf
  // and one Run per sample.
  double ic1 = 0, ic2 = 0;
  double lp = 0, bp = 0, hp = 0;
  void Run(double x, double cutoff, double rate, double q = 0.707) {
    // tan below grows without limit as the cutoff nears half the rate. At 22050 Hz, a request for
    // 11000 is held to 9922.5.
    cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
    double g = std::tan(std::numbers::pi * cutoff / rate), k = 1 / q;
    double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    lp = v2;
    // The band output is not normalised: its gain at the cutoff equals q, so raising q also makes
    // it louder.
    bp = v1;
    hp = x - k * v1 - v2;
  }
};

// Attack, decay to sustain, then a linear release after `held` seconds.
double Adsr(double t, double held, double a, double d, double s, double r) {
  auto level = [&](double x) {
    if (x < a) return x / a;
    if (x < a + d) return 1 - (1 - s) * (x - a) / d;
    return s;
  };
  if (t < held) return level(t);
  double rel = 1 - (t - held) / r;
  // The release scales the level reached at `held`, so a note let go early does not jump. With a =
  // 0.35 and held = 0.175, it fades from 0.5.
  return rel > 0 ? level(held) * rel : 0;
}

// Seconds rendered after `held`, or the whole length for a drum. A pitched voice's value must
// exceed its release time in RenderNote, or the note is cut off: Pad releases over 0.7 and gets
// 0.8.
double TailOf(Voice v) {
  switch (v) {
    case Voice::Bell:
      return 1.6;
    case Voice::EPiano:
      return 0.5;
    case Voice::Pad:
      return 0.8;
    case Voice::Kick:
      return 0.45;
    case Voice::Crash:
      return 1.8;
    case Voice::HatOpen:
      return 0.4;
    case Voice::Clap:
    case Voice::Snare:
      return 0.3;
    default:
      return 0.15;
  }
}

bool IsDrum(Voice v) {
  // Relies on the order of the enum: pitched voices must stay before Kick and drums from Kick
  // onwards.
  return v >= Voice::Kick;
}

}  // namespace

double MidiToHz(double midi) {
  // Note 69 is 440 Hz and each 12 steps double it, so 81 gives 880. Fractional notes work too.
  return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

void RenderNote(Bus& bus, Voice v, double at, double held, double midi, float velocity,
                std::uint64_t seed) {
  const double rate = bus.rate;
  const double hz = MidiToHz(midi);
  const double total = (IsDrum(v) ? 0 : held) + TailOf(v);
  const long start = std::lround(at * rate);
  const long n = std::lround(total * rate);
  Rng rng(seed * 0x9E3779B97F4A7C15ull + 17);
  Svf f1, f2;
  double ph[3] = {0, 0, 0};
  double mph = 0;
  for (long i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double out = 0;
    switch (v) {
      case Voice::Lead: {
        // Vibrato waits 0.12 s, then grows to 0.16 semitone by 0.32 s, so short notes stay steady.
        double depth = std::clamp((t - 0.12) / 0.2, 0.0, 1.0) * 0.16;
        double f = hz * std::pow(2.0, depth * std::sin(kTau * 5.5 * t) / 12);
        double dt = f / rate;
        // Adding up phase steps keeps the wave continuous while the vibrato moves the pitch.
        ph[0] = std::fmod(ph[0] + dt, 1.0);
        ph[1] = std::fmod(ph[1] + dt * 1.004, 1.0);
        double x = 0.6 * Pulse(ph[0], dt, 0.36) + 0.4 * Saw(ph[1], dt * 1.004);
        f1.Run(x, 1600 + 4200 * std::exp(-t * 7), rate);
        f2.Run(f1.lp, 5200, rate);
        out = f2.lp * Adsr(t, held, 0.006, 0.15, 0.65, 0.09);
        break;
      }
      case Voice::Flute: {
        double depth = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * 0.22;
        double f = hz * std::pow(2.0, depth * std::sin(kTau * 5.0 * t) / 12);
        ph[0] = std::fmod(ph[0] + f / rate, 1.0);
        double p = kTau * ph[0];
        double tone = std::sin(p) + 0.22 * std::sin(2 * p) + 0.08 * std::sin(3 * p);
        f1.Run(rng.Signed(), hz * 2, rate, 2.5);
        double breath = f1.bp * 0.18 * (0.4 + 0.6 * std::exp(-t * 12));
        out = (tone * 0.8 + breath) * Adsr(t, held, 0.035, 0.12, 0.82, 0.12);
        break;
      }
      case Voice::EPiano: {
        double index = 1.8 * std::exp(-t * 5) + 0.35;
        mph += hz / rate;
        // Left unwrapped because the tine multiplies this phase by 7.02; wrapping at 1 would make
        // it jump by 0.02 of a cycle.
        ph[0] += hz / rate;
        double mod = index * std::sin(kTau * mph);
        double body = std::sin(kTau * ph[0] + mod);
        double tine = 0.12 * std::sin(kTau * ph[0] * 7.02) * std::exp(-t * 28);
        double gate = t < held ? 1.0 : std::max(0.0, 1 - (t - held) / 0.35);
        out = (body + tine) * std::exp(-t * 1.1) * gate * std::min(1.0, t / 0.002);
        break;
      }
      case Voice::Pluck: {
        double dt = hz / rate;
        ph[0] = std::fmod(ph[0] + dt, 1.0);
        ph[1] = std::fmod(ph[1] + dt * 0.997, 1.0);
        double x = 0.6 * Saw(ph[0], dt) + 0.4 * Pulse(ph[1], dt * 0.997, 0.5);
        f1.Run(x, hz * 2 + 4800 * std::exp(-t * 16), rate);
        double gate = t < held ? 1.0 : std::max(0.0, 1 - (t - held) / 0.08);
        out = f1.lp * std::exp(-t * 4.5) * gate * std::min(1.0, t / 0.002);
        break;
      }
      case Voice::Bell: {
        static const double ratio[] = {1.0, 2.0, 2.76, 5.4};
        static const double amp[] = {1.0, 0.28, 0.32, 0.12};
        static const double decay[] = {2.2, 3.5, 4.5, 9.0};
        // Phase comes straight from t since the pitch is fixed. Higher partials fade faster, and
        // `held` only lengthens the render, with no release gate.
        for (int k = 0; k < 4; ++k)
          out += amp[k] * std::sin(kTau * hz * ratio[k] * t) * std::exp(-t * decay[k]);
        out *= std::min(1.0, t / 0.0015) * 0.6;
        break;
      }
      case Voice::Bass: {
        double dt = hz / rate;
        ph[0] = std::fmod(ph[0] + dt, 1.0);
        f1.Run(Saw(ph[0], dt), hz * 3 + 1300 * std::exp(-t * 11), rate, 0.9);
        double sub = std::sin(kTau * ph[0]);
        out = (0.75 * f1.lp + 0.55 * sub) * Adsr(t, held, 0.004, 0.22, 0.6, 0.06);
        break;
      }
      case Voice::SoftBass: {
        ph[0] = std::fmod(ph[0] + hz / rate, 1.0);
        // Runs from 1 at phase 0 to -1 at 0.5 and back, with no step, so it needs no Blep.
        double tri = 4 * std::fabs(ph[0] - 0.5) - 1;
        f1.Run(tri, 900, rate);
        out = (0.7 * f1.lp + 0.6 * std::sin(kTau * ph[0])) * Adsr(t, held, 0.01, 0.3, 0.62, 0.08);
        break;
      }
      case Voice::Pad: {
        static const double detune[] = {-0.09, 0.0, 0.085};
        double x = 0;
        for (int k = 0; k < 3; ++k) {
          double fk = hz * std::pow(2.0, detune[k] / 12);
          ph[k] = std::fmod(ph[k] + fk / rate, 1.0);
          x += Saw(ph[k], fk / rate);
        }
        f1.Run(x / 3, 1500, rate);
        f2.Run(f1.lp, 2600, rate);
        out = f2.lp * Adsr(t, held, 0.35, 0.5, 0.8, 0.7);
        break;
      }
      case Voice::Kick: {
        // The pitch drops from 163 Hz towards 48 Hz.
        double f = 48 + 115 * std::exp(-t * 32);
        ph[0] += f / rate;
        out = std::sin(kTau * ph[0]) * std::exp(-t * 7.5);
        if (t < 0.004) out += rng.Signed() * 0.35 * (1 - t / 0.004);
        break;
      }
      case Voice::Snare: {
        f1.Run(rng.Signed(), 1800, rate);
        f2.Run(f1.hp, 7000, rate);
        double noise = f2.lp * std::exp(-t * 16);
        double tone = std::sin(kTau * 190 * t) * std::exp(-t * 28);
        out = 0.9 * noise + 0.5 * tone;
        break;
      }
      case Voice::Clap: {
        double env = 0;
        for (double burst : {0.0, 0.011, 0.022})
          if (t >= burst) env = std::max(env, std::exp(-(t - burst) * 90));
        if (t >= 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) * 13));
        f1.Run(rng.Signed(), 1250, rate, 1.4);
        out = f1.bp * env * 2.2;
        break;
      }
      case Voice::HatClosed:
      case Voice::HatOpen: {
        f1.Run(rng.Signed(), 7200, rate);
        double env = std::exp(-t * (v == Voice::HatClosed ? 55 : 7));
        out = f1.hp * env * 0.8;
        break;
      }
      case Voice::Shaker: {
        f1.Run(rng.Signed(), 6200, rate, 1.2);
        double env = std::min(1.0, t / 0.008) * std::exp(-t * 34);
        out = f1.bp * env * 1.3;
        break;
      }
      case Voice::Rim: {
        f1.Run(rng.Signed(), 2400, rate, 3);
        out = (0.6 * std::sin(kTau * 820 * t) + 0.8 * f1.bp) * std::exp(-t * 55);
        break;
      }
      case Voice::Crash: {
        f1.Run(rng.Signed(), 4200, rate);
        f2.Run(f1.hp, 11000, rate);
        out = f2.lp * std::exp(-t * 2.4) * 0.7;
        break;
      }
    }
    // The Bus decides what happens to samples beyond its end: wrapped to the start or dropped.
    bus.Add(start + i, float(out * velocity));
  }
}

std::vector<float> Reverb(const std::vector<float>& in, int rate, float room, bool circular) {
  const double combMs[] = {29.7, 37.1, 41.1, 43.7};
  const double allMs[] = {5.0, 1.7};
  std::size_t n = in.size();
  // The first circular pass only fills the delay lines, so the second starts with the tail of the
  // loop's end already sounding.
  std::size_t passes = circular ? 2 : 1;
  std::vector<std::vector<float>> combs, alls;
  for (double ms : combMs) combs.emplace_back(std::size_t(ms * rate / 1000), 0.0f);
  for (double ms : allMs) alls.emplace_back(std::size_t(ms * rate / 1000), 0.0f);
  std::vector<std::size_t> ci(4, 0), ai(2, 0);
  std::vector<float> damp(4, 0.0f);
  // Holds only the reverberated signal, at the input's length. Without circular, a tail past the
  // end is lost unless the input has trailing silence.
  std::vector<float> out(n, 0.0f);
  // Room 0 gives 0.7 and room 1 gives 0.98. It must stay below 1 for the echoes to die away.
  const float feedback = 0.7f + 0.28f * room, damping = 0.3f;
  for (std::size_t pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      float x = in[i] * 0.25f, acc = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        float y = combs[k][ci[k]];
        // A low-pass inside the feedback loop, so high frequencies fade sooner with each repeat.
        damp[k] = y * (1 - damping) + damp[k] * damping;
        combs[k][ci[k]] = x + damp[k] * feedback;
        ci[k] = (ci[k] + 1) % combs[k].size();
        acc += y;
      }
      for (std::size_t k = 0; k < 2; ++k) {
        float b = alls[k][ai[k]];
        alls[k][ai[k]] = acc + b * 0.5f;
        acc = b - acc * 0.5f;
        ai[k] = (ai[k] + 1) % alls[k].size();
      }
      if (pass + 1 == passes) out[i] = acc;
    }
  }
  return out;
}

void Finish(std::vector<float>& s, int rate, float peak, bool loop) {
  if (s.empty()) return;
  double mean = 0;
  for (float v : s) mean += v;
  mean /= double(s.size());
  for (float& v : s) v = float(v - mean);
  // A loop skips the fades, which would leave an audible dip at the seam.
  if (!loop) {
    std::size_t in = std::size_t(rate * 0.002), fade = std::size_t(rate * 0.015);
    for (std::size_t i = 0; i < in && i < s.size(); ++i) s[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < fade && i < s.size(); ++i)
      s[s.size() - 1 - i] *= float(i) / float(fade);
  }
  // Measured after the mean and fades are applied, so the loudest sample lands on peak. Silence
  // leaves top at 0 and skips the division.
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) {
    // Bytes are written low first by hand, as WAV requires, whatever the host's byte order.
    unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                          std::uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header minus 8 is 36.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (float v : samples) {
    // Clamping first keeps the value within 16 bits; otherwise a sample of 1.5 would wrap to a
    // negative number.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    u16(std::uint16_t(std::int16_t(q)));
  }
  bool ok = std::ferror(f) == 0;
  // Closing flushes buffered data and can fail itself, so both results count. fclose comes first
  // in the test so that the file is closed even after a write error.
  return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
