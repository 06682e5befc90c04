// synth.h: the voices (leads, keys, bells, bass, drums), a reverb and the WAV writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

enum class Voice {
  Lead,      // bright pulse lead
  Flute,     // soft breathy lead
  EPiano,    // FM electric piano
  Pluck,     // filtered saw pluck
  Bell,      // glockenspiel / music box
  Bass,      // filtered saw bass
  SoftBass,  // round triangle bass
  Pad,       // slow detuned saws
  Kick,
  Snare,
  Clap,
  HatClosed,
  HatOpen,
  Shaker,
  Rim,
  Crash,
};

// A mono buffer that notes are mixed into. With wrap on, a note running past the end
// continues at the start, which makes a loop seamless by construction.
struct Bus {
  int rate;
  std::vector<float> s;
  bool wrap = false;
  void Add(long index, float v) {
    long n = long(s.size());
    if (wrap) {
      index %= n;
      if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
      return;
    }
    s[std::size_t(index)] += v;
  }
};

double MidiToHz(double midi);

// Renders one note starting at `at` seconds, held for `held` seconds (drums ignore the
// pitch). seed makes noise-based voices repeatable note by note.
void RenderNote(Bus& bus, Voice v, double at, double held, double midi, float velocity,
                std::uint64_t seed);

// Schroeder-style mono reverb; loops are run through it twice so the tail wraps too.
std::vector<float> Reverb(const std::vector<float>& in, int rate, float room, bool circular);

// Mastering: removes the mean, scales to peak, and fades the ends when not a loop.
void Finish(std::vector<float>& s, int rate, float peak, bool loop);

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace assetgen
