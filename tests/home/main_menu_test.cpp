// The home screen as the scene file builds it: the home start, the balance, the store pages and
// sharing, the rewarded video, the update prompt, the exit dialog and the wheel's controls.
#include "home/main_menu.h"

#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/home_texts.h"
#include "platform/ui/rect_transform.h"
#include "table/animated_close.h"
#include "table/home_screen.h"
#include "table/table_types.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

class Home : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The scene brings its own holders and services.
    Engine::Get().Reset();
    db_.reset();
    DataBaseHolder::UseStores(stores_.get());
    RegisterTableScenes();
    RegisterHomeTypes();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    DataBaseHolder::UseStores(nullptr);
  }
  void Load() {
    Engine::Get().LoadScene("Home");
    Frames(1);
    ASSERT_NE(MainMenu::Instance(), nullptr);
  }
  MainMenu& menu() { return *MainMenu::Instance(); }
  DataBaseHandler& store() { return *DataBaseHandler::Instance(); }
  Node& Find(const std::string& path) {
    Node* n = Engine::Get().FindRoot("HomeCanvas")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  FortuneWheelManager& wheel() { return *Find("WheelDialog").GetComponent<FortuneWheelManager>(); }
  std::string Balance() { return Find("Balance/Coins").GetComponent<Text>()->text(); }
};

TEST_F(Home, TheWheelControlOpensTheWheel) {
  Load();
  menu().checktime();
  Frames(2);
  EXPECT_TRUE(Find("WheelDialog").activeSelf());
  EXPECT_TRUE(Find("WheelDialog/Box/Fill/Swipe").activeSelf());
}

}  // namespace
}  // namespace hokm::testing
