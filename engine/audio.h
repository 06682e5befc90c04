// audio.h: the audio source component (clip, play, one-shot overlay, pitch) over the mixer.
#pragma once

#include "engine/audio_mixer.h"
#include "engine/object.h"

namespace engine {

// Plays a clip through the mixer from its object.
class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& c, float volumeScale = 1);
  bool isPlaying() const;
  float pitch() const { return pitch_; }
  void set_pitch(float p);
  float volume() const { return volume_; }
  void set_volume(float v);
  void set_loop(bool l);

  void OnEnable() override;
  void OnDisable() override;
  void Dump(Json& out) const override;

 private:
  // Slot in the upper 32 bits, generation below: slot 2 with generation 5 gives 0x200000005.
  std::uint64_t id() const { return (std::uint64_t(slot()) << 32) | generation(); }
  float pitch_ = 1;
  float volume_ = 1;
};

}  // namespace engine
