// audio_mixer.cpp: WAV decoding and the software mixer (voices, resampling, soft limiting).
#include "engine/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// ---- WAV decoding ----------------------------------------------------------------------------

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// Returns false so that ParseFmt can report and leave in one statement. A null error pointer just
// drops the message.
bool Fail(const std::string& name, const std::string& why, std::string* error) {
  if (error) *error = (name.empty() ? std::string("WAV") : "WAV \"" + name + "\"") + ": " + why;
  return false;
}

struct WavFormat {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Fills f from the chunk body and accepts only what DecodeSample can read. On failure f may be
// half filled, so the caller must drop it.
bool ParseFmt(const std::string& name, const std::uint8_t* p, std::size_t size, WavFormat& f,
              std::string* error) {
  if (size < 16) return Fail(name, "fmt chunk too short", error);
  f.tag = Le16(p);
  f.channels = Le16(p + 2);
  const std::uint32_t rate = Le32(p + 4);
  f.blockAlign = Le16(p + 12);
  f.bits = Le16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The real format tag is the first two bytes of the sub-format GUID.
    if (size < 40) return Fail(name, "extensible fmt chunk too short", error);
    f.tag = Le16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat)
    return Fail(name, "unsupported encoding (format tag " + std::to_string(f.tag) + ")", error);
  if (f.channels != 1 && f.channels != 2)
    return Fail(name, "unsupported channel count " + std::to_string(f.channels), error);
  // Tested while still unsigned, so the narrowing to int below cannot overflow. Zero is refused
  // too.
  if (rate == 0 || rate > 1'000'000)
    return Fail(name, "bad sample rate " + std::to_string(rate), error);
  f.rate = int(rate);
  const bool intOk =
      f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floatOk = f.tag == kFormatFloat && f.bits == 32;
  if (!intOk && !floatOk)
    return Fail(name,
                "unsupported sample size " + std::to_string(f.bits) + " bits for " +
                    (f.tag == kFormatFloat ? "float" : "integer") + " samples",
                error);
  // Stereo 16-bit needs 2 * 16 / 8 = 4 bytes per frame. As channels and bits are already checked,
  // a match also proves blockAlign is not zero, which DecodeWav needs for its remainder test.
  if (f.blockAlign != f.channels * f.bits / 8)
    return Fail(name, "block align " + std::to_string(f.blockAlign) + " does not match format",
                error);
  return true;
}

// Expects a format that ParseFmt accepted and bits / 8 readable bytes at p. Integer samples are
// divided by half their range, so the lowest value gives exactly -1 and the highest stays just
// below 1.
float DecodeSample(const WavFormat& f, const std::uint8_t* p) {
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // 127/128.
      return (float(p[0]) - 128.0f) / 128.0f;
    case 16:
      return float(std::int16_t(Le16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = std::int32_t(p[0] | (p[1] << 8) | (p[2] << 16));
      if (v & 0x800000) v -= 0x1000000;  // sign-extend
      return float(v) / 8388608.0f;
    }
    default: {
      const std::uint32_t u = Le32(p);
      if (f.tag == kFormatPcm) return float(double(std::int32_t(u)) / 2147483648.0);
      float v;
      std::memcpy(&v, &u, sizeof v);
      // A NaN would poison every later mix; out-of-range values get limited anyway.
      return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
  }
}

// ---- Mixing ----------------------------------------------------------------------------------

// Unity gain up to the knee, then a tanh curve that approaches 1: overlapping effects
// compress instead of wrapping or clipping hard.
constexpr float kKnee = 0.75f;
// The curve leaves the knee with slope 1, so there is no audible corner. An input of 1.0 gives
// 0.75 + 0.25 * tanh(1), about 0.94; the sign is put back at the end.
float SoftLimit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return std::copysign(y, x);
}

// NaN, infinite, zero and negative pitches all become 0, which MixLocked treats as a held voice.
// Positions therefore never run backwards or turn into NaN.
float SanePitch(float p) {
  return std::isfinite(p) && p > 0 ? p : 0.0f;
}
float SaneVolume(float v) {
  return std::isfinite(v) && v > 0 ? v : 0.0f;
}

}  // namespace

// Walks the chunks, remembers the format and the first data chunk in whichever order they come,
// and converts only after the walk. Later data chunks are skipped. A data chunk of size zero still
// yields a clip, one with no frames.
AudioClip DecodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  const std::uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    Fail(name, "not a RIFF/WAVE file", error);
    return {};
  }
  WavFormat fmt;
  bool haveFmt = false;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t at = 12;
  // The RIFF size field is often wrong in the wild, so walk the chunks that are really there.
  while (at + 8 <= n) {
    const std::uint8_t* id = b + at;
    const std::size_t size = Le32(b + at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= n, so the subtraction cannot wrap. Adding size to body
    // instead could overflow where size_t has 32 bits.
    if (size > n - body) {
      Fail(name,
           "truncated " + std::string(reinterpret_cast<const char*>(id), 4) + " chunk (" +
               std::to_string(size) + " bytes declared, " + std::to_string(n - body) + " present)",
           error);
      return {};
    }
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (haveFmt) {
        Fail(name, "more than one fmt chunk", error);
        return {};
      }
      if (!ParseFmt(name, b + body, size, fmt, error)) return {};
      haveFmt = true;
    } else if (std::memcmp(id, "data", 4) == 0 && !data) {
      data = b + body;
      dataSize = size;
    }
    // A chunk of 5 bytes moves on by 6. If the final pad byte is absent, at ends one past n and
    // the loop condition stops the walk.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) {
    Fail(name, "no fmt chunk", error);
    return {};
  }
  if (!data) {
    Fail(name, "no data chunk", error);
    return {};
  }
  if (dataSize % std::size_t(fmt.blockAlign) != 0) {
    Fail(name, "data size " + std::to_string(dataSize) + " is not a whole number of frames", error);
    return {};
  }
  auto clip = std::make_shared<AudioClipData>();
  clip->name = std::move(name);
  clip->sampleRate = fmt.rate;
  clip->channels = fmt.channels;
  const std::size_t bytesPerSample = std::size_t(fmt.bits / 8);
  const std::size_t count = dataSize / bytesPerSample;
  clip->pcm.resize(count);
  // 16-bit samples are copied bit for bit. The route through ToPcm would not be exact, since it
  // scales by 32767: -32768 would come back as -32767.
  if (fmt.bits == 16 && fmt.tag == kFormatPcm) {
    for (std::size_t i = 0; i < count; ++i) clip->pcm[i] = std::int16_t(Le16(data + i * 2));
  } else {
    for (std::size_t i = 0; i < count; ++i)
      clip->pcm[i] = ToPcm(DecodeSample(fmt, data + i * bytesPerSample));
  }
  if (error) error->clear();
  return clip;
}

// A rate of zero or less falls back to 44100, as MixLocked and AdvanceSeconds rely on a positive
// rate.
Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) {
  voices_.reserve(32);
}

// Compacts the live voices in place, keeping their order, and hands the finished ones' clips to
// the caller. The caller must hold mu_ and should declare released before its lock, so that clip
// memory is freed after unlocking.
void Mixer::PruneLocked(std::vector<AudioClip>& released) {
  // Finished voices are dropped here, on the main thread, so that the audio thread never
  // releases the last reference to a clip (which would free memory inside Render).
  auto keep = voices_.begin();
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (it->done) {
      released.push_back(std::move(it->clip));
    } else {
      // The test avoids moving a voice onto itself, which happens until the first finished voice
      // is met.
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  voices_.erase(keep, voices_.end());
}

// Ends the source's current main voice even when clip is empty, so an empty clip acts as a stop
// that leaves overlays alone.
void Mixer::Play(std::uint64_t source, AudioClip clip, float pitch, float volume, bool loop) {
  std::vector<AudioClip> released;  // destroyed after the lock is let go
  std::lock_guard lock(mu_);
  for (auto& v : voices_)
    if (v.source == source && !v.oneShot) v.done = true;
  PruneLocked(released);
  if (!clip) return;
  // The record takes the pitch as requested, before SanePitch. It must also come before clip is
  // moved into the voice.
  plays_.push_back({clip->name, pitch, false});
  Voice v;
  v.source = source;
  v.clip = std::move(clip);
  v.pitch = SanePitch(pitch);
  v.volume = SaneVolume(volume);
  v.loop = loop;
  // A clip without frames starts out finished, because MixLocked would otherwise read a sample
  // that does not exist.
  v.done = v.clip->frames() == 0;
  voices_.push_back(std::move(v));
}

// Marks no voice as done, so overlays pile up until each one ends or Stop is called. Pruning here
// still clears out voices that finished during Render.
void Mixer::PlayOneShot(std::uint64_t source, AudioClip clip, float pitch, float volume) {
  std::vector<AudioClip> released;
  std::lock_guard lock(mu_);
  PruneLocked(released);
  if (!clip) return;
  plays_.push_back({clip->name, pitch, true});
  Voice v;
  v.source = source;
  v.clip = std::move(clip);
  v.pitch = SanePitch(pitch);
  v.volume = SaneVolume(volume);
  v.oneShot = true;
  v.done = v.clip->frames() == 0;
  voices_.push_back(std::move(v));
}

void Mixer::Stop(std::uint64_t source) {
  std::vector<AudioClip> released;
  std::lock_guard lock(mu_);
  for (auto& v : voices_)
    if (v.source == source) v.done = true;
  PruneLocked(released);
}

// Reaches overlays too, unlike SetLoop, which skips them so that a one-shot always ends.
void Mixer::SetPitch(std::uint64_t source, float pitch) {
  std::lock_guard lock(mu_);
  for (auto& v : voices_)
    if (v.source == source) v.pitch = SanePitch(pitch);
}

void Mixer::SetVolume(std::uint64_t source, float volume) {
  std::lock_guard lock(mu_);
  for (auto& v : voices_)
    if (v.source == source) v.volume = SaneVolume(volume);
}

void Mixer::SetLoop(std::uint64_t source, bool loop) {
  std::lock_guard lock(mu_);
  for (auto& v : voices_)
    if (v.source == source && !v.oneShot) v.loop = loop;
}

// A voice held by pitch 0 or by SetPaused still counts as playing, since it is not done.
bool Mixer::IsPlaying(std::uint64_t source) const {
  std::lock_guard lock(mu_);
  for (const auto& v : voices_)
    if (v.source == source && !v.oneShot && !v.done) return true;
  return false;
}

// Measured in the clip's own time, whatever the pitch: position 22050 in a 44100 Hz clip is 0.5 s.
// Without a live main voice the result is 0.
double Mixer::Time(std::uint64_t source) const {
  std::lock_guard lock(mu_);
  for (const auto& v : voices_)
    if (v.source == source && !v.oneShot && !v.done)
      return v.clip->sampleRate > 0 ? v.pos / double(v.clip->sampleRate) : 0.0;
  return 0;
}

int Mixer::VoiceCount() const {
  std::lock_guard lock(mu_);
  // Finished voices can linger until the next prune, so the size of the list would be too high.
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

// Render and Advance share this loop so that they step every voice through exactly the same
// positions; out == nullptr only advances.
void Mixer::MixLocked(float* out, int frames) {
  if (out) std::fill(out, out + std::size_t(frames) * 2, 0.0f);
  // Comes after the fill, so that a paused mixer outputs silence and not whatever the buffer held.
  if (paused_) return;
  for (auto& v : voices_) {
    if (v.done || v.pitch <= 0) continue;  // pitch 0 holds the voice where it is
    const AudioClipData& c = *v.clip;
    const std::size_t len = c.frames();
    const double end = double(len);
    // Clip frames per output frame. A 22050 Hz clip at pitch 1 on a 44100 Hz output moves 0.5, so
    // every second output frame falls between two samples.
    const double step = double(c.sampleRate) * double(v.pitch) / double(rate_);
    const std::int16_t* s = c.pcm.data();
    const float gain = v.volume * kPcmScale;
    // Invariant: a live voice has pos < end; reaching the end wraps or finishes it at once.
    for (int i = 0; i < frames; ++i) {
      if (out) {
        const std::size_t i0 = std::size_t(v.pos);
        const float t = float(v.pos - double(i0));
        // Past the last frame a looping voice blends into its start, any other holds.
        const std::size_t i1 = i0 + 1 < len ? i0 + 1 : (v.loop ? 0 : i0);
        float l, r;
        if (c.channels == 2) {
          // Linear interpolation: position 2.25 takes three quarters of frame 2 and one quarter of
          // frame 3. The difference of two 16-bit samples is computed as int, so it cannot
          // overflow.
          l = float(s[2 * i0]) + float(s[2 * i1] - s[2 * i0]) * t;
          r = float(s[2 * i0 + 1]) + float(s[2 * i1 + 1] - s[2 * i0 + 1]) * t;
        } else {
          l = r = float(s[i0]) + float(s[i1] - s[i0]) * t;
        }
        out[2 * i] += l * gain;
        out[2 * i + 1] += r * gain;
      }
      v.pos += step;
      if (v.pos >= end) {
        if (!v.loop) {
          v.done = true;
          break;
        }
        // Keeps the overshoot, so the loop stays in time: in 100 frames, 100.5 wraps to 0.5. fmod
        // also copes with a step longer than the whole clip, where subtracting end once would not.
        v.pos = std::fmod(v.pos, end);
      }
    }
  }
  // Limits the sum of all voices, not each one, so it has to follow the voice loop.
  if (out)
    for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i) out[i] = SoftLimit(out[i]);
}

// Only marks voices as done and never prunes, which leaves the freeing of clips to the main-thread
// calls.
void Mixer::Render(float* stereoOut, int frames) {
  if (!stereoOut || frames <= 0) return;
  std::lock_guard lock(mu_);
  MixLocked(stereoOut, frames);
}

void Mixer::Advance(int frames) {
  if (frames <= 0) return;
  std::vector<AudioClip> released;
  std::lock_guard lock(mu_);
  MixLocked(nullptr, frames);
  PruneLocked(released);
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard lock(mu_);
  paused_ = paused;
}

bool Mixer::paused() const {
  std::lock_guard lock(mu_);
  return paused_;
}

// At 44100 Hz a step of 0.00001 s is 0.441 frames: two calls advance nothing, and the third
// reaches 1.323, advances 1 and keeps 0.323. The negated test also turns NaN away.
void Mixer::AdvanceSeconds(double seconds) {
  if (!(seconds > 0)) return;
  // Keep the fraction so that many short steps add up to the right number of frames.
  advanceCarry_ += seconds * double(rate_);
  const double whole = std::floor(advanceCarry_);
  advanceCarry_ -= whole;
  // The cap keeps the value within int, as converting a larger double would be undefined.
  Advance(int(std::min(whole, 1e9)));
}

// Returns a copy, so the caller can read it without holding the lock.
std::vector<PlayRecord> Mixer::plays() const {
  std::lock_guard lock(mu_);
  return plays_;
}

void Mixer::ClearPlays() {
  std::lock_guard lock(mu_);
  plays_.clear();
}

}  // namespace engine
