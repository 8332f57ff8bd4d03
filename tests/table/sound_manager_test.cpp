/*
 * Loads a SoundManager from an inline scene over a SilentAudio backend and judges it by the clip
 * names that backend logs. Each test starts from a reset engine, in-memory stores and a fixed
 * random seed, so draws among several clips repeat from run to run. Effects are checked against
 * the sound effects setting, a click is sent through real pointer input, and music is followed
 * over simulated game time.
 */
#include "table/sound_manager.h"

#include <gtest/gtest.h>

#include "persistence/data_base_handler.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"
#include "table/screen_types.h"

namespace hokm {
namespace {

// Each source's clip bears the name of its own node, so a logged name tells which reference the
// manager followed. The manager's node is persistent, which the duplicate test depends on, and the
// canvas with its button serves the click test.
constexpr const char* kScene = R"({"nodes": [
    {"name": "Sound", "persistent": true,
     "components": [{"type": "SoundManager", "button": "./button", "shuffle": "./shuffle",
                     "impact": "./impact", "hokm": "./hokm", "purchase": "./purchase",
                     "cheers": "./cheers", "shove": ["./s1", "./s2"], "place": ["./p1", "./p2"],
                     "zumak": ["./z1"], "music": ["./m1", "./m2"]}],
     "children": [
       {"name": "button", "components": [{"type": "AudioSource", "clip": "button"}]},
       {"name": "shuffle", "components": [{"type": "AudioSource", "clip": "shuffle"}]},
       {"name": "impact", "components": [{"type": "AudioSource", "clip": "impact"}]},
       {"name": "hokm", "components": [{"type": "AudioSource", "clip": "hokm"}]},
       {"name": "purchase", "components": [{"type": "AudioSource", "clip": "purchase"}]},
       {"name": "cheers", "components": [{"type": "AudioSource", "clip": "cheers"}]},
       {"name": "s1", "components": [{"type": "AudioSource", "clip": "s1"}]},
       {"name": "s2", "components": [{"type": "AudioSource", "clip": "s2"}]},
       {"name": "p1", "components": [{"type": "AudioSource", "clip": "p1"}]},
       {"name": "p2", "components": [{"type": "AudioSource", "clip": "p2"}]},
       {"name": "z1", "components": [{"type": "AudioSource", "clip": "z1"}]},
       {"name": "m1", "components": [{"type": "AudioSource", "clip": "m1"}]},
       {"name": "m2", "components": [{"type": "AudioSource", "clip": "m2"}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"name": "Go", "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

class Sounds : public ::testing::Test {
 protected:
  // The types are registered before the scene text names them, and the backend and the handler
  // exist before LoadScene builds the manager. AudioBackend takes ownership of the SilentAudio, so
  // the raw pointer holds only until TearDown installs null.
  void SetUp() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    RegisterScreenServiceTypes();
    auto audio = std::make_unique<SilentAudio>();
    sound = audio.get();
    AudioBackend::Install(std::move(audio));
    stores = PrefStores::InMemory();
    db = std::make_unique<DataBaseHandler>(*stores);
    Random::InitState(7);
    // ASSERT_TRUE returns from this lambda alone, so SetUp carries on after a failed load; the
    // null check on the manager is what ends it.
    Engine::Get().RegisterScene("Home", [](Engine& e) {
      auto r = LoadSceneText(kScene, "Home", e);
      ASSERT_TRUE(r.ok) << r.error;
    });
    Engine::Get().LoadScene("Home");
    manager = SoundManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  // The engine is reset while the handler and the backend still exist, since scene components may
  // use them as they go. The handler then goes before the stores it was built on.
  void TearDown() override {
    Engine::Get().Reset();
    db.reset();
    AudioBackend::Install(nullptr);
  }
  void PlayEveryEffect() {
    manager->StartButtonSound();
    manager->StartShuffleSound();
    manager->StartImpactSound();
    manager->PlayShoveSound();
    manager->PlayPlaceSound();
    manager->PlayCheersSound();
    manager->PlayHokmSound();
    manager->PlayPurchaseSound();
    manager->PlayZumakSound();
  }

  SilentAudio* sound = nullptr;
  std::unique_ptr<PrefStores> stores;
  std::unique_ptr<DataBaseHandler> db;
  SoundManager* manager = nullptr;
};

TEST_F(Sounds, EveryEffectPlaysItsSourceOnlyWhileSoundEffectsAreOn) {
  PlayEveryEffect();
  const auto& p = sound->played();
  // Nine calls give eight clips, because PlayZumakSound logs nothing until isZumak answers true.
  // The indices below follow the call order: 0 to 2 are fixed clips, 3 is the shove draw, 4 the
  // place draw, 5 to 7 fixed again.
  ASSERT_EQ(p.size(), 8u) << "voice comments stay off without their option";
  EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 3),
            (std::vector<std::string>{"button", "shuffle", "impact"}));
  EXPECT_TRUE(p[3] == "s1" || p[3] == "s2");
  EXPECT_TRUE(p[4] == "p1" || p[4] == "p2");
  EXPECT_EQ(std::vector<std::string>(p.begin() + 5, p.end()),
            (std::vector<std::string>{"cheers", "hokm", "purchase"}));
  manager->isZumak = [] { return true; };
  manager->PlayZumakSound();
  EXPECT_EQ(sound->played().back(), "z1");

  // isZumak still answers true here, so the empty log shows that the setting silences the voice
  // comment as well.
  db->setSFX(false);
  sound->ClearLog();
  PlayEveryEffect();
  EXPECT_TRUE(sound->played().empty());
  // Music does not depend on the setting.
  manager->StartMusic();
  EXPECT_EQ(sound->played().size(), 1u);
}

TEST_F(Sounds, EveryButtonClicksThroughTheManager) {
  // The test never calls the manager: the press and release must land on the Go button, whose
  // placement the scene text leaves at its defaults.
  PointerInput::Get().PointerDown(kMousePointer, {540, 960});
  PointerInput::Get().PointerUp(kMousePointer, {540, 960});
  EXPECT_EQ(sound->played(), (std::vector<std::string>{"button"}));
}

TEST_F(Sounds, DrawsAreUniformOverTheList) {
  std::map<std::string, int> counts;
  // With two clips, 400 fair draws give about 200 each with a standard deviation of 10, so the
  // bound of 150 lies five deviations below the mean.
  for (int i = 0; i < 400; ++i) {
    sound->ClearLog();
    manager->PlayShoveSound();
    ++counts[sound->played().at(0)];
  }
  EXPECT_GT(counts["s1"], 150);
  EXPECT_GT(counts["s2"], 150);
}

TEST_F(Sounds, TheManagerSurvivesSceneLoadsAndALaterDuplicateDestroysItself) {
  Engine::Get().LoadScene("Home");  // builds a second manager
  EXPECT_EQ(SoundManager::Instance(), manager);
  // Roots marked destroyed are left out of the count, as only live managers matter.
  int managers = 0;
  for (auto& r : Engine::Get().roots())
    if (!r->destroyed() && r->GetComponent<SoundManager>()) ++managers;
  EXPECT_EQ(managers, 1);
  manager->StartButtonSound();
  EXPECT_EQ(sound->played(), (std::vector<std::string>{"button"}));
}

TEST_F(Sounds, MusicStartsOnceAndTheWatcherPicksAnotherTrackWhenOneEnds) {
  // Both tracks get the same length because either may be drawn first, and the times below must
  // hold for both.
  sound->SetClipLength("m1", 12);
  sound->SetClipLength("m2", 12);
  manager->StopMusic();  // before any music: only clears the flag
  EXPECT_FALSE(SoundManager::isStartedMusic);
  manager->StartMusic();
  manager->StartMusic();
  EXPECT_TRUE(SoundManager::isStartedMusic);
  ASSERT_EQ(sound->played().size(), 1u);
  // The looks at 5 s and 10 s find the 12 s track still playing. At 14.5 s it has ended unnoticed,
  // and by 15.5 s the look at 15 s has started another.
  HeadlessLoop::RunFor(11);
  EXPECT_EQ(sound->played().size(), 1u);
  // The track ends at 12 s; the watcher looks every 5 s of game time and finds it at 15 s.
  HeadlessLoop::RunFor(3.5);
  EXPECT_EQ(sound->played().size(), 1u);
  HeadlessLoop::RunFor(1);
  EXPECT_EQ(sound->played().size(), 2u);
  // The 30 s that follow would hold several more looks, so an unchanged log shows that stopping
  // also ends the replacing of tracks.
  manager->StopMusic();
  EXPECT_FALSE(manager->currentmusic->isPlaying());
  HeadlessLoop::RunFor(30);
  EXPECT_EQ(sound->played().size(), 2u);
}

}  // namespace
}  // namespace hokm
