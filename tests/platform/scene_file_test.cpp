#include "platform/scene_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace hokm {
namespace {

struct Tag : Component {
  std::string label;
  bool awakeActive = false;
  void Awake() override { awakeActive = node().activeInHierarchy(); }
};

class SceneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    RegisterComponentType("Tag", [](Node& n, const nlohmann::json& j, const std::string&) {
      if (!j.contains("label") || !j["label"].is_string())
        return std::string("label: expected a string");
      n.AddComponent<Tag>().label = j["label"];
      return std::string();
    });
  }
  void TearDown() override { Engine::Get().Reset(); }
};

TEST_F(SceneFile, BuildsTreeWithTransformsFlagsAndComponents) {
  auto r = LoadSceneText(R"({"nodes": [
      {"name": "table", "position": [1, 2], "children": [
          {"name": "anchor", "position": [0, -3, 1], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
          {"name": "panel", "active": false, "components": [{"type": "Tag", "label": "hi"}]}]},
      {"name": "keeper", "persistent": true}]})",
                         "Game.json", Engine::Get());
  ASSERT_TRUE(r.ok) << r.error;
  Node* table = Engine::Get().FindRoot("table");
  ASSERT_NE(table, nullptr);
  Node* anchor = table->Find("anchor");
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->localPosition, (Vec3{0, -3, 1}));
  EXPECT_EQ(anchor->localEulerAngles.z, 90);
  EXPECT_EQ(anchor->position(), (Vec3{1, -1, 1}));
  Node* panel = table->Find("panel");
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_NE(panel->GetComponent<Tag>(), nullptr);
  EXPECT_EQ(panel->GetComponent<Tag>()->label, "hi");
  EXPECT_TRUE(Engine::Get().FindRoot("keeper")->persistent());
}

TEST_F(SceneFile, MalformedFilesNameTheFileAndPlaceAndBuildNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {"{", "x.json: not valid JSON"},
           {R"({"nodes": 3})", "x.json: /nodes: expected an array"},
           {R"({"nodes": [{"name": "a"}, {"position": [1, 2]}]})",
            "x.json: /nodes/1/name: expected a string"},
           {R"({"nodes": [{"name": "a", "children": [{"name": "b", "position": [1, "x"]}]}]})",
            "x.json: /nodes/0/children/0/position/1: expected a number"},
           {R"({"nodes": [{"name": "a", "components": [{"type": "Nope"}]}]})",
            "x.json: /nodes/0/components/0/type: unknown component type 'Nope'"},
       }) {
    auto r = LoadSceneText(c.text, "x.json", Engine::Get());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(Engine::Get().roots().empty()) << c.text;
  }
  auto r = LoadSceneFile("no/such/file.json", Engine::Get());
  EXPECT_EQ(r.error, "no/such/file.json: cannot be read");
}

TEST_F(SceneFile, ComponentErrorIsReported) {
  auto r = LoadSceneText(R"({"nodes": [{"name": "a", "components": [{"type": "Tag"}]}]})", "y.json",
                         Engine::Get());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "y.json: /nodes/0/components/0: label: expected a string");
}

}  // namespace
}  // namespace hokm
