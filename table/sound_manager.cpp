/*
 * Plays linked audio sources on request; effects ask the sfx setting first, music does not.
 * StartMusic draws a track at random and starts a watcher that draws another once the track has
 * ended, and StopMusic ends both. The current track is a raw pointer paired with a weak life
 * token, so it has to pass through Current() before each use.
 */
#include "table/sound_manager.h"

#include "persistence/data_base_handler.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {
// Seconds of game time between looks at whether the music track has ended.
constexpr double kMusicCheckInterval = 5;
}  // namespace

bool SoundManager::EffectsOn() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  return db ? db->GetSFX() : true;
}

void SoundManager::Awake() {
  Engine::Get().DontDestroyOnLoad(node());
  if (!ClaimInstance(this, node())) return;
  isStartedMusic = false;
  Selectable::SetClickSound([] {
    if (SoundManager* s = Instance()) s->StartButtonSound();
  });
}

void SoundManager::OnDestroy() {
  // Only the manager in charge removes the click hook; a duplicate being destroyed must leave it
  // in place.
  if (Instance() == this) Selectable::SetClickSound(nullptr);
}

void SoundManager::PlayEffect(SceneLink<AudioSource>& s) {
  if (!EffectsOn()) return;
  if (AudioSource* a = s.Get(&node())) a->Play();
}

void SoundManager::PlayAny(std::vector<SceneLink<AudioSource>>& list) {
  if (!EffectsOn() || list.empty()) return;
  const int i = Random::Range(0, static_cast<int>(list.size()));
  if (AudioSource* a = list[static_cast<size_t>(i)].Get(&node())) a->Play();
}

void SoundManager::StartButtonSound() {
  PlayEffect(button);
}
void SoundManager::StartShuffleSound() {
  PlayEffect(shuffle);
}
void SoundManager::StartImpactSound() {
  PlayEffect(impact);
}
void SoundManager::PlayShoveSound() {
  PlayAny(shove);
}
void SoundManager::PlayPlaceSound() {
  PlayAny(place);
}
void SoundManager::PlayZumakSound() {
  if (isZumak && isZumak()) PlayAny(zumak);
}
void SoundManager::PlayCheersSound() {
  PlayEffect(cheers);
}
void SoundManager::PlayHokmSound() {
  PlayEffect(hokm);
}
void SoundManager::PlayPurchaseSound() {
  PlayEffect(purchase);
}

AudioSource* SoundManager::PickMusic() {
  if (music.empty()) return nullptr;
  const int i = Random::Range(0, static_cast<int>(music.size()));
  return music[static_cast<size_t>(i)].Get(&node());
}

AudioSource* SoundManager::Current() {
  // The source can be destroyed while the pointer remains, and the expired token is what reveals
  // it.
  if (currentmusic && currentLife_.expired()) currentmusic = nullptr;
  return currentmusic;
}

void SoundManager::SetCurrent(AudioSource* a) {
  currentmusic = a;
  currentLife_ = a ? a->Life() : std::weak_ptr<void>();
}

void SoundManager::StartMusic() {
  if (isStartedMusic) return;
  // Silences whichever linked track is already playing, so that two do not sound together.
  for (auto& m : music)
    if (AudioSource* a = m.Get(&node())) a->Stop();
  musiccheck = StartRoutine(MusicWatcher());
  SetCurrent(PickMusic());
  // Current() has just cleared a stale pointer, which is why currentmusic may be used directly
  // after it.
  if (Current()) currentmusic->Play();
  isStartedMusic = true;
}

void SoundManager::StopMusic() {
  isStartedMusic = false;
  Scheduler::Main().Stop(musiccheck);
  if (Current()) currentmusic->Stop();
}

Routine SoundManager::MusicWatcher() {
  while (true) {
    co_await WaitForSeconds{kMusicCheckInterval};
    // A track that ends right after a look leaves about 5 seconds of silence, and the draw may
    // give the same track again.
    if (Current() && !currentmusic->isPlaying() && isStartedMusic) {
      SetCurrent(PickMusic());
      if (Current()) currentmusic->Play();
    }
  }
}

}  // namespace hokm
