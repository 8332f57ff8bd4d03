#pragma once
// Sound through SDL_mixer: each clip is loaded once from assets/sounds/<clip>.ogg (or .wav) and
// played on a free channel.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace hokm {

class MixerAudio : public AudioBackend {
 public:
  // Opens the audio device; null (with one line on stderr) when there is none.
  static std::unique_ptr<MixerAudio> Open(const std::string& soundDir);
  ~MixerAudio() override;

  Voice Play(const std::string& clip, bool loop, float volume) override;
  void Stop(Voice v) override;
  bool IsPlaying(Voice v) const override;

 private:
  explicit MixerAudio(std::string dir) : dir_(std::move(dir)) {}
  Mix_Chunk* Load(const std::string& clip);
  int ChannelOf(Voice v) const;

  std::string dir_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Voice> channelVoice_;
  Voice next_ = 0;
};

}  // namespace hokm
