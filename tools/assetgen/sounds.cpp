// sounds.cpp: the sound effects and the three music loops, composed note by note.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/audio.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/synth.h"

namespace assetgen {
namespace {

// Builds seven effects and three music loops as float samples and writes each to a .wav file.
// Music is first gathered in a Song, a list of events timed in beats; RenderSong then converts
// beats to samples, renders the notes one by one, and adds reverb and saturation. Effects work in
// seconds instead: they either call RenderNote into a Bus or compute samples in a loop. Noise and
// notes take fixed seeds, so their order in the code matters to the result. WriteSounds drives it
// all from one table.
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 32000;

// "C4" = 60, "F#5", "Bb3".
double ParseNote(std::string_view name) {
  // Semitones above C, because octave numbers change at C and not at A.
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The name must start with a capital letter from A to G, as it indexes the table directly.
  int n = steps[name[0] - 'A'];
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#') n += 1, ++i;
  if (i < name.size() && name[i] == 'b') n -= 1, ++i;
  // The rest of the name has to be a number, or std::stoi throws.
  int octave = std::stoi(std::string(name.substr(i)));
  // The added 1 puts C4 at 12 * 5 = 60. For Bb3, n is 11 - 1 = 10 and the result is 48 + 10 = 58.
  return 12 * (octave + 1) + n;
}

std::vector<double> Notes(std::string_view text) {
  std::vector<double> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    // Skips the empty pieces that doubled spaces leave.
    if (end > pos) out.push_back(ParseNote(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return out;
}

// One note to be played. beat and len count beats, midi is a note number that may have a fraction,
// and send is the share that goes to the reverb.
struct Event {
  Voice voice;
  double beat, len, midi;
  float vel, send;
};

// A piece as loose events, which need not be in time order. beats fixes the length of the rendered
// loop, so the parts written into it should add up to the same number.
struct Song {
  double bpm;
  int beats;
  std::vector<Event> events;

  // A line like "E5:0.5 G5:0.5 r:1" from beat `at`; returns the beat after it.
  double Line(Voice v, double at, std::string_view text, float vel, float send, double gate = 0.9) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find(' ', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view tok = text.substr(pos, end - pos);
      pos = end + 1;
      if (tok.empty()) continue;
      std::size_t colon = tok.find(':');
      // Each token needs its colon and a length that std::stod can read.
      double len = std::stod(std::string(tok.substr(colon + 1)));
      std::string_view name = tok.substr(0, colon);
      // gate shortens the sounding note, while at moves on by the full length: "G5:0.5" with gate
      // 0.9 sounds for 0.45 beats and the next note still starts half a beat later. A rest just
      // moves at.
      if (name != "r") events.push_back({v, at, len * gate, ParseNote(name), vel, send});
      at += len;
    }
    return at;
  }
  void Hit(Voice v, double at, double len, const std::vector<double>& notes, float vel,
           float send) {
    // All the notes share start, length and level, so this serves chords. Drum calls pass a single
    // 0 as the note.
    for (double m : notes) events.push_back({v, at, len, m, vel, send});
  }
};

std::vector<float> RenderSong(const Song& song, int rate, float room, float wet) {
  double secondsPerBeat = 60.0 / song.bpm;
  // The game loop has 64 beats at 150 bpm, which makes 25.6 seconds or 819200 samples at 32000 Hz.
  std::size_t length = std::size_t(std::lround(song.beats * secondsPerBeat * rate));
  Bus dry{rate, std::vector<float>(length, 0.0f), true};
  Bus send{rate, std::vector<float>(length, 0.0f), true};
  std::uint64_t seed = 1;
  for (const Event& e : song.events) {
    // Each note gets a buffer of its own, two seconds longer than its held length, to leave room
    // for the sound to ring out.
    Bus note{rate, std::vector<float>(std::size_t(rate * (e.len * secondsPerBeat + 2.0)), 0.0f)};
    // Rendered from time 0 and moved to its place below. The seed rises with each event, so
    // inserting one changes the seeds of those after it.
    RenderNote(note, e.voice, 0, e.len * secondsPerBeat, e.midi, e.vel, seed++);
    long start = std::lround(e.beat * secondsPerBeat * rate);
    for (std::size_t i = 0; i < note.s.size(); ++i) {
      if (note.s[i] == 0.0f) continue;
      dry.Add(start + long(i), note.s[i]);
      // The send bus gets a scaled copy, while the dry bus has the note at full level.
      if (e.send > 0) send.Add(start + long(i), note.s[i] * e.send);
    }
  }
  // Just the send bus passes through the reverb, so events with send 0 stay dry.
  std::vector<float> tail = Reverb(send.s, rate, room, true);
  std::vector<float> out(length);
  for (std::size_t i = 0; i < length; ++i) {
    // A touch of saturation glues the mix and tames the odd peak.
    out[i] = float(std::tanh((dry.s[i] + wet * tail[i]) * 1.1));
  }
  Finish(out, rate, 0.75f, true);
  return out;
}

struct Bar {
  std::vector<double> chord;  // voicing for keys and pads
  double root;                // bass note
};

// ---- music --------------------------------------------------------------------------

std::vector<float> GameMusic() {
  Song s{150, 64, {}};
  const Bar C{Notes("C4 E4 G4"), 36}, G{Notes("B3 D4 G4"), 43}, Am{Notes("C4 E4 A4"), 45},
      F{Notes("C4 F4 A4"), 41}, Em{Notes("B3 E4 G4"), 40}, Dm{Notes("C4 D4 F4 A4"), 38};
  // Half-bar changes are listed as two entries of two beats.
  struct Span {
    Bar bar;
    double beats;
  };
  // The spans add up to the Song's 64 beats. The first nine fill 32, so the second half starts on
  // the F after them.
  std::vector<Span> plan = {{C, 4},  {G, 4}, {Am, 4}, {F, 4},  {C, 4}, {G, 4},
                            {F, 2},  {G, 2}, {C, 4},  {F, 4},  {G, 4}, {Em, 4},
                            {Am, 4}, {F, 4}, {G, 4},  {Dm, 2}, {G, 2}, {C, 4}};
  double at = 0;
  for (const Span& sp : plan) {
    for (double b = 0; b < sp.beats; b += 1) {
      // The bass plays the root on the beat and its octave half a beat later, together with the
      // plucked chord.
      s.Hit(Voice::Bass, at + b, 0.42, {sp.bar.root}, 0.5f, 0);
      s.Hit(Voice::Bass, at + b + 0.5, 0.42, {sp.bar.root + 12}, 0.4f, 0);
      s.Hit(Voice::Pluck, at + b + 0.5, 0.3, sp.bar.chord, 0.13f, 0.25f);
    }
    // Ends a little early so that one chord doesn't run into the next.
    s.Hit(Voice::Pad, at, sp.beats - 0.1, sp.bar.chord, 0.07f, 0.4f);
    if (at >= 32) {  // second half: a music-box arpeggio on top
      for (double b = 0; b < sp.beats; b += 0.5) {
        const auto& ch = sp.bar.chord;
        // b * 2 counts half beats, and the modulo walks round the chord whether it has three notes
        // or four. Over C it gives 84, 88, 91, 84 and so on, two octaves above the voicing.
        double m = ch[std::size_t(b * 2) % ch.size()] + 24;
        s.Hit(Voice::Bell, at + b, 0.3, {m}, 0.07f, 0.4f);
      }
    }
    at += sp.beats;
  }
  double m = 0;
  // Verse and answer; the last beat of each half picks up into the next.
  m = s.Line(Voice::Lead, m,
             "E5:0.5 G5:0.5 C6:1 B5:0.5 G5:0.5 E5:1 "
             "D5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 D5:1 "
             "C5:0.5 E5:0.5 A5:1 G5:0.5 E5:0.5 C5:1 "
             "F5:1 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:1 "
             "E5:0.5 G5:0.5 C6:1 D6:0.5 C6:0.5 B5:0.5 C6:0.5 "
             "D6:1.5 B5:0.5 G5:1 r:1 "
             "A5:0.5 G5:0.5 F5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:0.5 "
             "C5:1.5 r:0.5 G4:0.5 A4:0.5 B4:1",
             0.3f, 0.25f, 0.85);
  // m is 32 here, as the eight rows above hold four beats each. Changing a length there would
  // shift this whole half.
  s.Line(Voice::Lead, m,
         "C5:0.5 F5:0.5 A5:1 A5:0.5 G5:0.5 F5:1 "
         "D5:0.5 G5:0.5 B5:1 B5:0.5 A5:0.5 G5:1 "
         "E5:0.5 G5:0.5 B5:1 C6:0.5 B5:0.5 G5:1 "
         "A5:1.5 G5:0.5 E5:1 C5:1 "
         "F5:0.5 F5:0.5 A5:0.5 C6:0.5 C6:1 A5:1 "
         "B5:0.5 B5:0.5 D6:0.5 B5:0.5 G5:1 D5:1 "
         "F5:0.5 E5:0.5 D5:0.5 F5:0.5 E5:0.5 D5:0.5 B4:0.5 D5:0.5 "
         "C5:2 r:1 G4:0.5 B4:0.5",
         0.3f, 0.25f, 0.85);
  for (int beat = 0; beat < 64; ++beat) {
    s.Hit(Voice::Kick, beat, 0.1, {0}, 0.85f, 0);
    if (beat % 2 == 1) s.Hit(Voice::Clap, beat, 0.1, {0}, 0.42f, 0.3f);
    s.Hit(Voice::HatClosed, beat, 0.05, {0}, 0.1f, 0);
    // True for beats 14, 30, 46 and 62, so the open hat marks the end of each group of four bars.
    bool open = beat % 16 == 14;
    s.Hit(open ? Voice::HatOpen : Voice::HatClosed, beat + 0.5, 0.05, {0}, open ? 0.16f : 0.24f, 0);
  }
  // Eight hits a quarter beat apart, from beat 62 to 63.75, rising in level from 0.18 to 0.46.
  for (int k = 0; k < 8; ++k)  // snare fill into the loop point
    s.Hit(Voice::Snare, 62 + k * 0.25, 0.1, {0}, 0.18f + 0.04f * float(k), 0.2f);
  s.Hit(Voice::Crash, 0, 0.1, {0}, 0.22f, 0.2f);
  // Falls where the second half begins and the arpeggio enters.
  s.Hit(Voice::Crash, 32, 0.1, {0}, 0.22f, 0.2f);
  return RenderSong(s, kMusicRate, 0.55f, 0.5f);
}

std::vector<float> TitleMusic() {
  Song s{96, 32, {}};
  struct Change {
    const char* voicing;
    double root, beats;
  };
  // The beats add up to 32, the length given to the Song.
  const std::vector<Change> plan = {
      {"A3 C4 E4 F4", 41, 4},  {"G3 B3 D4 E4", 40, 2},   {"G3 A3 C#4 E4", 45, 2},
      {"A3 C4 D4 F4", 38, 4},  {"G3 Bb3 C4 Eb4", 36, 2}, {"A3 C4 Eb4 F4", 41, 2},
      {"A3 Bb3 D4 F4", 34, 4}, {"G3 A3 C4 E4", 45, 2},   {"F#3 A3 C4 D4", 38, 2},
      {"G3 Bb3 D4 F4", 43, 4}, {"G3 Bb3 C4 F4", 36, 2},  {"G3 Bb3 C4 E4", 36, 2},
  };
  double at = 0;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const Change& c = plan[i];
    std::vector<double> chord = Notes(c.voicing);
    // Wraps round, so the last chord leads into the first when the loop repeats.
    double next = plan[(i + 1) % plan.size()].root;
    if (c.beats == 4) {
      s.Hit(Voice::EPiano, at, 1.2, chord, 0.16f, 0.3f);
      s.Hit(Voice::EPiano, at + 1.5, 2.2, chord, 0.13f, 0.3f);
      // A walking line of root, fifth, octave and a semitone below the next root. The first chord
      // has root 41 and the next 40, so it plays 41, 48, 53, 39.
      double line[] = {c.root, c.root + 7, c.root + 12, next - 1};
      for (int b = 0; b < 4; ++b) s.Hit(Voice::SoftBass, at + b, 0.85, {line[b]}, 0.5f, 0);
    } else {
      // Chords of two beats have no room for the walk, so they get one chord stroke, the root and
      // the fifth.
      s.Hit(Voice::EPiano, at, 1.6, chord, 0.15f, 0.3f);
      s.Hit(Voice::SoftBass, at, 0.85, {c.root}, 0.5f, 0);
      s.Hit(Voice::SoftBass, at + 1, 0.85, {c.root + 7}, 0.45f, 0);
    }
    s.Hit(Voice::Pad, at, c.beats - 0.05, chord, 0.05f, 0.5f);
    at += c.beats;
  }
  s.Line(Voice::Flute, 0,
         "A5:1 C6:0.5 A5:0.5 G5:1 F5:1 "
         "E5:1.5 G5:0.5 A5:1 G5:1 "
         "F5:0.5 A5:0.5 D6:1 C6:0.5 A5:0.5 F5:1 "
         "Eb5:1 G5:1 A5:1 C6:1 "
         "D6:1.5 C6:0.5 Bb5:1 A5:1 "
         "G5:1 E5:1 F#5:1 A5:1 "
         "Bb5:1 A5:0.5 G5:0.5 F5:1 D5:1 "
         "G5:2 E5:1 C5:1",
         0.36f, 0.45f, 0.92);
  // Kick on even beats and rim on odd ones. The shaker is louder between the beats than on them.
  for (int beat = 0; beat < 32; ++beat) {
    if (beat % 2 == 0) s.Hit(Voice::Kick, beat, 0.1, {0}, 0.45f, 0);
    if (beat % 2 == 1) s.Hit(Voice::Rim, beat, 0.1, {0}, 0.22f, 0.3f);
    s.Hit(Voice::Shaker, beat, 0.1, {0}, 0.1f, 0);
    s.Hit(Voice::Shaker, beat + 0.5, 0.1, {0}, 0.16f, 0);
  }
  return RenderSong(s, kMusicRate, 0.7f, 0.6f);
}

std::vector<float> ListMusic() {
  Song s{80, 32, {}};
  struct Change {
    const char* voicing;
    double bass;
    int third;  // 4 major, 3 minor, for the arpeggio
    // root drives the arpeggio and can differ from bass: the second entry has F# (42) in the bass
    // under a D arpeggio (50).
    double root, beats;
  };
  // These lengths also add up to the 32 beats of the Song.
  const std::vector<Change> plan = {
      {"B3 D4 G4", 43, 4, 55, 4}, {"A3 D4 F#4", 42, 4, 50, 4}, {"B3 E4 G4", 40, 3, 52, 4},
      {"C4 E4 G4", 36, 4, 48, 4}, {"B3 D4 G4", 43, 4, 55, 4},  {"A3 D4 F#4", 38, 4, 50, 4},
      {"C4 E4 G4", 36, 4, 48, 2}, {"A3 D4 F#4", 38, 4, 50, 2}, {"B3 D4 G4", 43, 4, 55, 4},
  };
  double at = 0;
  for (const Change& c : plan) {
    s.Hit(Voice::Pad, at, c.beats - 0.05, Notes(c.voicing), 0.07f, 0.5f);
    for (double b = 0; b < c.beats; b += 2)
      s.Hit(Voice::SoftBass, at + b, 1.8, {c.bass}, 0.42f, 0.1f);
    // Offsets of root, fifth, octave and the third above it, then back down. With root 55 and a
    // major third, the notes are 43, 50, 55, 59, 55, 50, 55, 50.
    const double steps[] = {0, 7, 12, 12.0 + c.third, 12, 7, 12, 7};
    // Two steps to a beat, so a chord of two beats plays just the first four.
    for (int k = 0; k < int(c.beats * 2); ++k)
      s.Hit(Voice::Pluck, at + k * 0.5, 0.4, {c.root - 12 + steps[k % 8]}, 0.12f, 0.35f);
    at += c.beats;
  }
  // The gate of 1.0 holds each bell note for its full written length.
  s.Line(Voice::Bell, 0,
         "B5:0.5 D6:0.5 G6:1 F#6:0.5 D6:0.5 B5:1 "
         "A5:0.5 D6:0.5 F#6:1 E6:0.5 D6:0.5 A5:1 "
         "G5:0.5 B5:0.5 E6:1 D6:0.5 B5:0.5 G5:1 "
         "E6:1 D6:0.5 C6:0.5 B5:1 A5:1 "
         "B5:0.5 D6:0.5 G6:1 A6:0.5 G6:0.5 D6:1 "
         "F#6:1.5 E6:0.5 D6:1 A5:1 "
         "E6:0.5 D6:0.5 C6:0.5 E6:0.5 D6:0.5 C6:0.5 B5:0.5 A5:0.5 "
         "G5:3 r:1",
         0.42f, 0.5f, 1.0);
  for (int beat = 0; beat < 32; ++beat) {
    s.Hit(Voice::Shaker, beat + 0.5, 0.1, {0}, 0.07f, 0);
    if (beat % 4 == 3) s.Hit(Voice::Rim, beat, 0.1, {0}, 0.1f, 0.4f);
  }
  return RenderSong(s, kMusicRate, 0.8f, 0.65f);
}

// ---- effects ------------------------------------------------------------------------

std::vector<float> NewEffect(double seconds) {
  // Silence of the given length; the fraction of a sample is dropped.
  return std::vector<float>(std::size_t(seconds * kEffectRate), 0.0f);
}

std::vector<float> CorrectChime() {
  Bus b{kEffectRate, NewEffect(1.1)};
  const char* notes[] = {"C6", "E6", "G6", "C7"};
  // A rising C major chord with starts 55 ms apart, the last note loudest. The faint G7 below
  // follows at 0.22 s, which keeps the same spacing.
  for (int i = 0; i < 4; ++i)
    RenderNote(b, Voice::Bell, 0.055 * i, 0.2, ParseNote(notes[i]), i == 3 ? 1.0f : 0.7f, 10 + i);
  RenderNote(b, Voice::Bell, 0.22, 0.2, ParseNote("G7"), 0.25f, 20);
  RenderNote(b, Voice::Pluck, 0.0, 0.12, ParseNote("C5"), 0.35f, 21);
  Finish(b.s, kEffectRate, 0.85f, false);
  return b.s;
}

std::vector<float> WrongBuzz() {
  Bus b{kEffectRate, NewEffect(0.42)};
  RenderNote(b, Voice::Bass, 0.0, 0.12, ParseNote("D3"), 0.9f, 30);
  // Sits 1.3 semitones above the D3 that starts with it, and the clash makes the buzz rough. The
  // second pair repeats this lower down, on A2.
  RenderNote(b, Voice::Bass, 0.0, 0.12, ParseNote("D#3") + 0.3, 0.6f, 31);
  RenderNote(b, Voice::Bass, 0.16, 0.18, ParseNote("A2"), 0.9f, 32);
  RenderNote(b, Voice::Bass, 0.16, 0.18, ParseNote("A#2") + 0.3, 0.6f, 33);
  Finish(b.s, kEffectRate, 0.75f, false);
  return b.s;
}

std::vector<float> Explosion() {
  std::vector<float> s = NewEffect(1.7);
  Rng rng(40);
  double lp = 0, lp2 = 0, phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kEffectRate;
    // Noise through a low-pass that closes: a bang that rolls away.
    double cutoff = 200 + 7000 * std::exp(-t * 3.2);
    // Turns the cutoff into a smoothing factor for this sample. At the start the cutoff is 7200 Hz
    // and a is about 0.64; it shrinks as the cutoff falls.
    double a = 1 - std::exp(-2 * 3.14159265 * cutoff / kEffectRate);
    lp += a * (rng.Signed() - lp);
    // A second pass with the same factor removes the highs more steeply than one would.
    lp2 += a * (lp - lp2);
    // Rises over 6 ms, so the noise doesn't start with a click, then fades.
    double env = std::min(1.0, t / 0.006) * std::exp(-t * 2.6);
    // Adds up cycles sample by sample, so the pitch can fall from 104 Hz towards 34 Hz without
    // jumps in the wave.
    phase += (34 + 70 * std::exp(-t * 9)) / kEffectRate;
    double thump = std::sin(2 * 3.14159265 * phase) * std::exp(-t * 4.5);
    // About 88 crackles a second at first, thinning out with time. The level is drawn just when
    // one occurs, so changing the odds also shifts the noise that follows.
    double crackle = rng.Uniform() < 0.002 * std::exp(-t * 2) ? rng.Signed() * 0.6 : 0;
    s[i] = float(1.6 * lp2 * env + 0.9 * thump + crackle);
  }
  Finish(s, kEffectRate, 0.88f, false);
  return s;
}

std::vector<float> GameOverJingle() {
  Bus b{kEffectRate, NewEffect(2.6)};
  const double beat = 60.0 / 160;
  // Used just to parse the melody. It never reaches RenderSong, so its beat count can stay 0, and
  // the loop below converts beats to seconds.
  Song line{160, 0, {}};
  line.Line(Voice::Lead, 0, "G5:0.5 E5:0.5 C5:0.5 E5:0.5 D5:0.5 B4:0.5 C5:2.5", 0.5f, 0, 0.9);
  std::uint64_t seed = 50;
  for (const Event& e : line.events)
    RenderNote(b, e.voice, e.beat * beat, e.len * beat, e.midi, e.vel, seed++);
  // The first six melody notes fill three beats, so this chord arrives with the long C5, along
  // with the bass, kick and crash.
  for (double m : Notes("C4 E4 G4 C5"))
    RenderNote(b, Voice::EPiano, 3 * beat, 2.4 * beat, m, 0.25f, seed++);
  RenderNote(b, Voice::Bass, 3 * beat, 2.4 * beat, ParseNote("C3"), 0.5f, seed++);
  // Three snare hits at beats 1.5, 2 and 2.5, each louder, lead up to that chord.
  for (int k = 0; k < 3; ++k)
    RenderNote(b, Voice::Snare, (1.5 + 0.5 * k) * beat, 0.1, 0, 0.25f + 0.1f * float(k), seed++);
  RenderNote(b, Voice::Kick, 3 * beat, 0.1, 0, 0.8f, seed++);
  RenderNote(b, Voice::Crash, 3 * beat, 0.1, 0, 0.35f, seed++);
  // The reverb is taken from the finished dry mix and added afterwards, so it covers all the
  // notes.
  std::vector<float> wet = Reverb(b.s, kEffectRate, 0.6f, false);
  for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] += 0.35f * wet[i];
  Finish(b.s, kEffectRate, 0.85f, false);
  return b.s;
}

std::vector<float> ButtonClick() {
  std::vector<float> s = NewEffect(0.09);
  double phase = 0;
  Rng rng(60);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kEffectRate;
    // The pitch drops from 1400 Hz towards 700 Hz, summed as a phase to keep the wave smooth.
    phase += (700 + 700 * std::exp(-t * 60)) / kEffectRate;
    double tone = std::sin(2 * 3.14159265 * phase) * std::exp(-t * 45);
    // Noise in the first 3 ms, fading to nothing, gives the click its hard edge.
    double tick = t < 0.003 ? rng.Signed() * (1 - t / 0.003) * 0.4 : 0;
    s[i] = float(tone + tick);
  }
  Finish(s, kEffectRate, 0.7f, false);
  return s;
}

std::vector<float> StartWhistle() {
  std::vector<float> s = NewEffect(0.75);
  Rng rng(70);
  double phase = 0, bp = 0, bpState = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kEffectRate;
    // Two blasts: a short pip, then the long call; the pea makes the warble.
    double gate = 0;
    auto blast = [&](double from, double to) {
      if (t < from || t > to) return 0.0;
      // The smallest of the three makes a flat top with sloped ends: 12 ms up and 30 ms down. At 6
      // ms into a blast the level is 0.5.
      return std::min({1.0, (t - from) / 0.012, (to - t) / 0.03});
    };
    gate = std::max(blast(0.0, 0.12), blast(0.19, 0.72));
    // Swings 38 times a second and moves both pitch, between 2560 and 2740 Hz, and loudness,
    // between half and full.
    double warble = std::sin(2 * 3.14159265 * 38 * t);
    double f = 2650 + 90 * warble;
    phase += f / kEffectRate;
    double tone = std::sin(2 * 3.14159265 * phase) * (0.75 + 0.25 * warble);
    // Breath: noise through a resonator near the whistle pitch.
    double w = 2 * 3.14159265 * 2650 / kEffectRate;
    bpState += w * (rng.Signed() - bp - bpState * 0.15);
    // Uses the bpState just updated above. With both steps taken from the old values, the
    // resonator would gain energy at this pitch and grow without limit.
    bp += w * bpState;
    s[i] = float(gate * (tone * 0.8 + bp * 0.1));
  }
  Finish(s, kEffectRate, 0.7f, false);
  return s;
}

std::vector<float> StampThump() {
  Bus b{kEffectRate, NewEffect(0.35)};
  // Kick, snare and rim all start at 0, so they are heard as one hit.
  RenderNote(b, Voice::Kick, 0, 0.1, 0, 0.9f, 80);
  RenderNote(b, Voice::Snare, 0.0, 0.1, 0, 0.35f, 81);
  RenderNote(b, Voice::Rim, 0.0, 0.1, 0, 0.3f, 82);
  Finish(b.s, kEffectRate, 0.85f, false);
  return b.s;
}

}  // namespace

int WriteSounds(const std::string& dir) {
  struct Out {
    const char* name;
    std::vector<float> (*make)();
    int rate;
  };
  // Each rate must be the one its function renders at, since it is passed to WriteWav along with
  // the samples; a mismatch would change pitch and speed.
  const Out outs[] = {
      {"seKoseiteki", CorrectChime, kEffectRate}, {"seBotukosei", WrongBuzz, kEffectRate},
      {"seLastExplode", Explosion, kEffectRate},  {"seGameOver", GameOverJingle, kEffectRate},
      {"seButton", ButtonClick, kEffectRate},     {"seStart", StartWhistle, kEffectRate},
      {"seStamp", StampThump, kEffectRate},       {"bgmTitle", TitleMusic, kMusicRate},
      {"bgmGame", GameMusic, kMusicRate},         {"bgmList", ListMusic, kMusicRate},
  };
  int written = 0;
  for (const Out& o : outs) {
    std::string path = dir + "/" + o.name + ".wav";
    // Each sound is made just before it is written. A failure is reported and the rest still run,
    // so the result is below 10 when some are missing.
    if (WriteWav(path, o.make(), o.rate)) {
      ++written;
    } else {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    }
  }
  return written;
}

}  // namespace assetgen
