// The statistics screen laid out for its four levels, in either canvas shape and language: the
// Expert block shows (zeros) before any Expert match, the trump columns have room to show their
// shares, and no label runs into another.
#include "home/stats_screen.h"

#include "table/panels.h"

#include "platform/canvas_shape.h"
#include "platform/ui/rect_transform.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

class StatsLayout : public HomeScene {
 protected:
  void TearDown() override {
    SetCanvasShape(CanvasShape::Portrait);
    HomeScene::TearDown();
  }
  static Rect Of(const Node& n) {
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f &&
           a.y < b.y + b.height - 0.5f && b.y < a.y + a.height - 0.5f;
  }
};

TEST_F(StatsLayout, FourLevelsWithRoomForTheirColumnsAndNoLabelsRunningTogether) {
  for (const CanvasShape shape : {CanvasShape::Portrait, CanvasShape::Landscape}) {
    for (const int lang : {prefkeys::kLangEnglish, 0}) {
      SCOPED_TRACE(std::string(CanvasShapeName(shape)) + (lang ? " en" : " fa"));
      Engine::Get().Reset();
      SetCanvasShape(shape);
      SetLang(lang);
      Engine::Get().LoadScene("Stats");
      Frames(2);
      LayoutCanvases();
      Node* rows = nullptr;
      for (auto& root : Engine::Get().roots())
        if (Node* r = root->Find("rows/middle")) rows = r;
      ASSERT_NE(rows, nullptr);
      for (int d = 0; d < 4; ++d) {
        Node* block = rows->Find("level" + std::to_string(d));
        ASSERT_NE(block, nullptr) << "level " << d;
        const Rect b = Of(*block);
        for (int i = 0; i < 4; ++i) {
          const std::string tag = "row" + std::to_string(i);
          Node& label = *block->Find(tag + "label");
          Node& count = *block->Find(tag + "count");
          if (d == 3) {
            EXPECT_EQ(count.GetComponent<Text>()->text(), "0 / 0");
          }
          EXPECT_FALSE(Overlap(Of(label), Of(count))) << "level " << d << " " << tag;
        }
        std::vector<Rect> names;
        for (int t = 0; t < 7; ++t) {
          const std::string tag = "trump" + std::to_string(t);
          const Rect column = Of(*block->Find(tag));
          // Room to show a share: at 540x960 at least 40 pixels.
          EXPECT_GE(column.height, 80) << "level " << d << " " << tag;
          const Rect name = Of(*block->Find(tag + "name"));
          EXPECT_GE(name.x, b.x);
          EXPECT_LE(name.x + name.width, b.x + b.width);
          for (const Rect& other : names) EXPECT_FALSE(Overlap(name, other)) << tag;
          names.push_back(name);
        }
      }
    }
  }
}

// A banner's room shrinks the canvas and widens it past the design area: the blocks, the buttons
// and the reset question still stand in the middle of the window, not against its left edge.
TEST_F(StatsLayout, CentredWithTheBannersRoom) {
  for (const CanvasShape shape : {CanvasShape::Portrait, CanvasShape::Landscape}) {
    for (const int lang : {prefkeys::kLangEnglish, 0}) {
      SCOPED_TRACE(std::string(CanvasShapeName(shape)) + (lang ? " en" : " fa"));
      Engine::Get().Reset();
      SetCanvasShape(shape);
      SetCanvasStrip({170, 0});
      SetLang(lang);
      Engine::Get().LoadScene("Stats");
      Frames(2);
      LayoutCanvases();
      Node* rows = nullptr;
      for (auto& root : Engine::Get().roots())
        if (Node* r = root->Find("rows/middle")) rows = r;
      ASSERT_NE(rows, nullptr);
      float left = DesignWidth(), right = 0;
      for (const char* name : {"level0", "level1", "level2", "level3", "back", "reset"}) {
        Node* n = rows->Find(name);
        ASSERT_NE(n, nullptr) << name;
        const Rect r = Of(*n);
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.width);
      }
      EXPECT_NEAR(left, DesignWidth() - right, 1.0f);
      Node* dialog = nullptr;
      for (auto& root : Engine::Get().roots())
        if (Node* q = root->Find("rows/question/middle/dialog")) dialog = q;
      ASSERT_NE(dialog, nullptr);
      const Rect d = Of(*dialog);
      EXPECT_NEAR(d.x + d.width / 2, DesignWidth() / 2, 1.0f);
      SetCanvasStrip({});
    }
  }
}

// A level bears one name wherever the player meets it: the statistics call each level what the
// pre-game panel called it when the match was chosen.
TEST_F(StatsLayout, EachLevelNamedAsThePreGamePanelNamesIt) {
  for (const int lang : {prefkeys::kLangEnglish, 0}) {
    SCOPED_TRACE(lang ? "en" : "fa");
    Engine::Get().Reset();
    SetLang(lang);
    Load();
    Node& setup = Find("Setup");
    GsettingCntrl* panel = setup.GetComponent<GsettingCntrl>();
    ASSERT_NE(panel, nullptr);
    panel->Show();
    panel->PrevSakhti();
    std::vector<std::string> picked;
    for (int d = 0; d < 4; ++d) {
      if (d > 0) panel->NextSakhti();
      picked.push_back(setup.Find("Box/Fill/Sakhti/Value")->GetComponent<Text>()->text());
    }
    Engine::Get().LoadScene("Stats");
    Frames(2);
    Node* rows = nullptr;
    for (auto& root : Engine::Get().roots())
      if (Node* r = root->Find("rows/middle")) rows = r;
    ASSERT_NE(rows, nullptr);
    for (int d = 0; d < 4; ++d) {
      Node* title = rows->Find("level" + std::to_string(d) + "/title");
      ASSERT_NE(title, nullptr) << "level " << d;
      EXPECT_EQ(title->GetComponent<Text>()->text(), picked[static_cast<size_t>(d)])
          << "level " << d;
    }
  }
}

}  // namespace
}  // namespace hokm::testing
