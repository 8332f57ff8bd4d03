#pragma once
// Sound output. Audio sources are scene components naming a clip (a file stem under
// assets/sounds/); the backend mixes them. Without a device the silent backend stands in: it
// plays nothing but keeps each voice "playing" for its clip's length, so everything that waits
// for a sound to end behaves the same.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"

namespace hokm {

class AudioBackend {
 public:
  using Voice = long;  // 0: no voice
  virtual ~AudioBackend() = default;
  // Starts a clip; 0 when it cannot be played.
  virtual Voice Play(const std::string& clip, bool loop, float volume) = 0;
  virtual void Stop(Voice v) = 0;
  virtual bool IsPlaying(Voice v) const = 0;

  // The backend in use; the silent one until another is installed.
  static AudioBackend& Get();
  static void Install(std::unique_ptr<AudioBackend> backend);
};

class SilentAudio : public AudioBackend {
 public:
  Voice Play(const std::string& clip, bool loop, float volume) override;
  void Stop(Voice v) override;
  bool IsPlaying(Voice v) const override;

  // A clip's length in real seconds (0 unless set: it ends at once).
  void SetClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  // Every clip started, in order, for tests.
  const std::vector<std::string>& played() const { return played_; }
  void ClearLog() { played_.clear(); }

 private:
  struct VoiceState {
    double end;
    bool loop;
  };
  std::map<std::string, double> lengths_;
  std::map<Voice, VoiceState> voices_;
  std::vector<std::string> played_;
  Voice next_ = 0;
};

// One sound of the scene. Playing it again while it plays restarts it, so several requests in
// one frame give one sound. It stops when switched off or destroyed.
class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  AudioBackend::Voice voice_ = 0;
};

}  // namespace hokm
