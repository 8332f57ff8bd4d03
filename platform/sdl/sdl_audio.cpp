/*
 * Plays sound clips through SDL_mixer, naming each playback by a voice number instead of its
 * channel. Open starts SDL audio and the mixer, giving null if either fails. Play loads a clip
 * once, starts it on a free channel and notes a new number there, by which Stop and IsPlaying find
 * the channel again.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hokm {

namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<MixerAudio> MixerAudio::Open(const std::string& soundDir) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "hokm: no sound: %s\n", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "hokm: no sound: %s\n", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<MixerAudio> a(new MixerAudio(soundDir));
  a->channelVoice_.assign(kChannels, 0);
  return a;
}

MixerAudio::~MixerAudio() {
  // Playback stops before the chunks are freed, and the chunks go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Load(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (clip.find('/') == std::string::npos && clip.find("..") == std::string::npos) {
    for (const char* ext : {".ogg", ".wav"}) {
      const std::string path = dir_ + "/" + clip + ext;
      if ((c = Mix_LoadWAV(path.c_str()))) break;
    }
  }
  if (!c) std::fprintf(stderr, "hokm: no sound clip '%s'\n", clip.c_str());
  // A failure is stored as null too, so a missing clip is searched for and reported once.
  chunks_[clip] = c;
  return c;
}

AudioBackend::Voice MixerAudio::Play(const std::string& clip, bool loop, float volume) {
  if (clip.empty()) return 0;
  Mix_Chunk* c = Load(clip);
  if (!c) return 0;
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return 0;
  // Out-of-range volumes are clamped; 0.5 becomes 64 of 128.
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  // Overwriting the number retires the channel's previous voice, so an old handle cannot stop the
  // new sound.
  channelVoice_[static_cast<size_t>(ch)] = ++next_;
  return next_;
}

int MixerAudio::ChannelOf(Voice v) const {
  if (v == 0) return -1;
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (channelVoice_[i] == v) return static_cast<int>(i);
  return -1;
}

void MixerAudio::Stop(Voice v) {
  const int ch = ChannelOf(v);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelVoice_[static_cast<size_t>(ch)] = 0;
}

bool MixerAudio::IsPlaying(Voice v) const {
  const int ch = ChannelOf(v);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace hokm
