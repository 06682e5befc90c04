// audio.cpp: audio sources forward to the world's mixer.
#include "engine/audio.h"

#include "engine/world.h"

namespace engine {

// Passes playback to the world's mixer, with id() naming this source's voices, while pitch, volume
// and loop are also kept here for the next Play.
void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  World::Get().mixer().Play(id(), clip, pitch_, volume_, loop);
}
void AudioSource::Stop() {
  World::Get().mixer().Stop(id());
}
void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  // The scale applies to this overlay alone: volume 0.5 with scale 0.5 plays at 0.25, and volume_
  // is unchanged.
  World::Get().mixer().PlayOneShot(id(), c, pitch_, volume_ * volumeScale);
}
bool AudioSource::isPlaying() const {
  return World::Get().mixer().IsPlaying(id());
}
void AudioSource::set_pitch(float p) {
  pitch_ = p;
  World::Get().mixer().SetPitch(id(), p);
}
void AudioSource::set_volume(float v) {
  volume_ = v;
  World::Get().mixer().SetVolume(id(), v);
}
void AudioSource::set_loop(bool l) {
  loop = l;
  World::Get().mixer().SetLoop(id(), l);
}
void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}
void AudioSource::OnDisable() {
  // Silences one-shot overlays as well as the main voice.
  Stop();
}
void AudioSource::Dump(Json& out) const {
  out["clip"] = clip ? clip->name : "";
  out["pitch"] = pitch_;
  out["volume"] = volume_;
  out["playing"] = isPlaying();
  out["loop"] = loop;
}

}  // namespace engine
