/*
 * Routes every sound through one replaceable backend held for the whole process, and supplies the
 * silent one, whose voices are only an end time on the real clock and a loop flag. An AudioSource
 * keeps one voice number and stops that voice before starting another.
 */
#include "platform/audio.h"

#include "platform/clock.h"

namespace hokm {

namespace {

std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> b = std::make_unique<SilentAudio>();
  return b;
}

}  // namespace

AudioBackend& AudioBackend::Get() {
  return *Current();
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
  Current() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

AudioBackend::Voice SilentAudio::Play(const std::string& clip, bool loop, float) {
  if (clip.empty()) return 0;
  played_.push_back(clip);
  // Ended voices stay listed until stopped or swept here, once more than 256 have gathered; loops
  // survive the sweep.
  if (voices_.size() > 256) std::erase_if(voices_, [&](auto& v) { return !IsPlaying(v.first); });
  auto len = lengths_.find(clip);
  const double now = Time::realtimeSinceStartup();
  // A 2-second clip started at 10 ends at 12. Numbers begin at 1, leaving 0 for no voice.
  voices_[++next_] = {now + (len == lengths_.end() ? 0.0 : len->second), loop};
  return next_;
}

void SilentAudio::Stop(Voice v) {
  voices_.erase(v);
}

bool SilentAudio::IsPlaying(Voice v) const {
  auto it = voices_.find(v);
  if (it == voices_.end()) return false;
  return it->second.loop || Time::realtimeSinceStartup() < it->second.end;
}

void AudioSource::Play() {
  auto& b = AudioBackend::Get();
  if (voice_) b.Stop(voice_);
  voice_ = b.Play(clip, loop, volume);
}

void AudioSource::Stop() {
  if (voice_) AudioBackend::Get().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  return voice_ && AudioBackend::Get().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

}  // namespace hokm
