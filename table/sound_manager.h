#pragma once
// Every sound effect of the game, each silent while the "sfx" setting is off, and the background
// music, which does not depend on it. One manager lives for the whole run; a later duplicate
// destroys itself. All audio sources are scene content, linked by path.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class AudioSource;

class SoundManager : public Component, public SingleInstance<SoundManager> {
 public:
  std::vector<SceneLink<AudioSource>> music;
  AudioSource* currentmusic = nullptr;
  std::vector<SceneLink<AudioSource>> shove;
  std::vector<SceneLink<AudioSource>> zumak;
  std::vector<SceneLink<AudioSource>> place;
  SceneLink<AudioSource> purchase, cheers, shuffle, impact, button, hokm;
  static inline bool isStartedMusic = false;
  RoutineRef musiccheck;

  // The voice-comment option; nothing sets it yet, so voice comments stay silent.
  std::function<bool()> isZumak = [] { return false; };

  void StartButtonSound();
  void StartShuffleSound();
  void StartImpactSound();
  void PlayShoveSound();
  void PlayPlaceSound();
  void PlayZumakSound();
  void PlayCheersSound();
  void PlayHokmSound();
  void PlayPurchaseSound();

  void StartMusic();
  void StopMusic();

  // The "sfx" setting (on when no store is open).
  static bool EffectsOn();

  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayEffect(SceneLink<AudioSource>& s);
  void PlayAny(std::vector<SceneLink<AudioSource>>& list);
  AudioSource* PickMusic();
  // The current track, or null once it is gone.
  AudioSource* Current();
  void SetCurrent(AudioSource* a);
  std::weak_ptr<void> currentLife_;
  Routine MusicWatcher();
};

}  // namespace hokm
