/*
 * Tests how scene files in JSON become node trees, from a single text up to layered, cached and
 * reloaded scenes. Text is parsed and checked, registered factories add the components, and errors
 * come back as file name, path into the JSON and reason. Tests on disk write small files, name
 * them as parts of a scene and let the engine load it. Later cases compare the live tree with the
 * files after a change of canvas shape or a reload in place. Component types and parsed files
 * outlast an engine reset, so they can carry over between tests.
 */
#include "platform/scene_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/canvas_shape.h"
#include "platform/engine.h"
#include "platform/routine.h"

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
    // A factory reports failure by its text: an empty string means the component was made, and
    // anything else becomes the reason after the component's path. The label is checked before the
    // Tag is added.
    RegisterComponentType("Tag", [](Node& n, const nlohmann::json& j, const std::string&) {
      if (!j.contains("label") || !j["label"].is_string())
        return std::string("label: expected a string");
      n.AddComponent<Tag>().label = j["label"];
      return std::string();
    });
  }
  void TearDown() override {
    // A test may stop while the canvas is landscape; portrait is put back so that the next one
    // starts from the portrait files.
    SetCanvasShape(CanvasShape::Portrait);
    Engine::Get().Reset();
  }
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
  // The table gives no z, which counts as 0, so (1, 2, 0) plus (0, -3, 1) is (1, -1, 1); the
  // anchor's own rotation and scale do not move its origin.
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
    // Several of the cases have a good node before the faulty value, so an empty root list shows
    // that the text is checked before a node is created.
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

// Scene files on disk for one test, removed after it.
class SceneFiles : public SceneFile {
 protected:
  void SetUp() override {
    SceneFile::SetUp();
    // Parsed files are remembered by path beyond an engine reset, so the directory carries the
    // test's name as well as the process id: the same short file name in two tests, or in two runs
    // side by side, stays apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("hokm_scenes_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SceneFile::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Uses the name both for the file and for its one root, which Roots reads back. Both strings go
  // into the JSON unescaped, so they must hold no quotes or backslashes. The stream is a temporary
  // that closes at the end of its statement, before a caller can load the file.
  std::string Write(const std::string& name, const std::string& label) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << R"({"nodes": [{"name": ")" << name
                        << R"(", "components": [{"type": "Tag", "label": ")" << label
                        << R"("}]}]})";
    return path;
  }
  // Gives each root as name:label in engine order. Every root must carry a Tag, since its label is
  // read straight away.
  std::vector<std::string> Roots() {
    std::vector<std::string> out;
    for (auto& r : Engine::Get().roots())
      out.push_back(r->name() + ":" + r->GetComponent<Tag>()->label);
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(SceneFiles, ASceneLaysItsFilesInOrderAfterThePreludesItNeeds) {
  const std::string boot = Write("boot", "b"), base = Write("base", "1"), over = Write("over", "2");
  bool needBoot = true;
  const std::string scene = "Layers";
  AddSceneFile(scene, base);
  // The prelude is added after the base file yet lands before it. Its condition is asked at each
  // load, not at registration, which is why clearing `needBoot` drops boot from the second load.
  // It refers to a local, so the scene must not be loaded once this test has returned.
  AddScenePrelude(scene, boot, [&] { return needBoot; });
  AddSceneFile(scene, over);
  AddSceneFile(scene, base);  // already laid: changes nothing
  EXPECT_TRUE(IsSceneFileUsed(boot));
  EXPECT_TRUE(IsSceneFileUsed(over));
  EXPECT_FALSE(IsSceneFileUsed((dir_ / "other").string()));
  Engine::Get().LoadScene(scene);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"boot:b", "base:1", "over:2"}));
  needBoot = false;
  Engine::Get().LoadScene(scene);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"base:1", "over:2"}));
}

TEST_F(SceneFiles, AFileIsReadOncePerRun) {
  const std::string path = Write("once", "first");
  ASSERT_TRUE(LoadSceneFile(path, Engine::Get()).ok);
  // The reset drops the nodes but not the registered Tag factory, without which the load below
  // would fail.
  Engine::Get().Reset();
  Write("once", "second");  // a later load builds from what was parsed the first time
  ASSERT_TRUE(LoadSceneFile(path, Engine::Get()).ok);
  EXPECT_EQ(Roots(), std::vector<std::string>{"once:first"});
  // A file that could not be read is tried again.
  const std::string late = (dir_ / "late").string();
  EXPECT_FALSE(LoadSceneFile(late, Engine::Get()).ok);
  Write("late", "x");
  EXPECT_TRUE(LoadSceneFile(late, Engine::Get()).ok);
}

TEST_F(SceneFiles, AChangeOfCanvasSetsTheOtherVariantsLayoutAndKeepsWhatTheSceneHolds) {
  const std::string path = (dir_ / "wide").string();
  std::ofstream(path) << R"({"nodes": [{"name": "board", "children": [
      {"name": "moved", "position": [1, 1]},
      {"name": "panel", "active": false, "position": [0, 2],
       "components": [{"type": "Tag", "label": "p"}]}]}]})";
  // The landscape variant of a file has the same name in a `landscape` directory beside it.
  std::filesystem::create_directories(dir_ / "landscape");
  std::ofstream((dir_ / "landscape" / "wide").string()) << R"({"nodes": [{"name": "board",
      "position": [5, 0], "children": [
      {"name": "moved", "position": [1, 1]},
      {"name": "panel", "active": false, "position": [3, 2], "rotation": [0, 0, 90],
       "components": [{"type": "Tag", "label": "p"}]}]}]})";
  EXPECT_EQ(SceneFileFor(path, false), path);
  EXPECT_EQ(SceneFileFor(path, true), (dir_ / "landscape" / "wide").string());
  AddSceneFile("Wide", path);
  Engine::Get().LoadScene("Wide");
  Node& board = *Engine::Get().FindRoot("board");
  Node& moved = *board.Find("moved");
  Node& panel = *board.Find("panel");
  // What the scene did meanwhile: a node moved, a panel shown.
  moved.localPosition = {9, 9, 0};
  panel.SetActive(true);

  // What counts is the difference between the two files, not between file and live tree: board and
  // panel differ and take the landscape values, while what is equal in both, such as the panel's
  // active flag, keeps its live state.
  SetCanvasShape(CanvasShape::Landscape);
  EXPECT_EQ(board.localPosition, (Vec3{5, 0, 0}));
  EXPECT_EQ(panel.localPosition, (Vec3{3, 2, 0}));
  EXPECT_EQ(panel.localEulerAngles.z, 90);
  EXPECT_EQ(moved.localPosition, (Vec3{9, 9, 0}));  // the same in both layouts: left as it is
  EXPECT_TRUE(panel.activeSelf());
  // A scene laid while the canvas is landscape lays the variant.
  Engine::Get().LoadScene("Wide");
  EXPECT_EQ(Engine::Get().FindRoot("board")->localPosition, (Vec3{5, 0, 0}));

  SetCanvasShape(CanvasShape::Portrait);
  // The load above replaced the tree, so `board`, `moved` and `panel` no longer refer to live
  // nodes and the root is looked up again.
  Node& again = *Engine::Get().FindRoot("board");
  EXPECT_EQ(again.localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(again.Find("panel")->localPosition, (Vec3{0, 2, 0}));
  EXPECT_EQ(again.Find("panel")->localEulerAngles.z, 0);
}

// A component that writes down its life, and a routine that would write when resumed.
std::vector<std::string> lifeLog;
void Note(const std::string& label, const char* what) {
  std::string line = label;
  line += what;
  lifeLog.push_back(line);
}
// Logs to a global rather than to a local, because components still in the engine at TearDown are
// freed after the test body has returned. The label comes through the constructor so that it is
// set before AddComponent runs Awake.
struct Life : Component {
  explicit Life(std::string l) : label(std::move(l)) {}
  std::string label;
  ~Life() override { Note(label, " freed"); }
  void Awake() override { Note(label, " awake"); }
  void OnEnable() override { Note(label, " on"); }
  void OnDisable() override { Note(label, " off"); }
  void OnDestroy() override { Note(label, " destroyed"); }
};
Routine Waits(std::string label) {
  co_await WaitForSeconds{1};
  Note(label, " resumed");
}

// Everything a node of the scene shows: name, place among its siblings, transform, flag and
// components, depth first.
void Dump(const Node& n, std::string& out) {
  out += n.name();
  out += n.activeSelf() ? "+" : "-";
  for (float f : {n.localPosition.x, n.localPosition.y, n.localPosition.z, n.localEulerAngles.z,
                  n.localScale.x}) {
    out += ' ';
    out += std::to_string(f);
  }
  for (const auto& c : n.components())
    if (auto* l = dynamic_cast<Life*>(c.get())) {
      out += " [";
      out += l->label;
      out += ']';
    }
  // The braces enclose the children, so nesting shows in the text. A bare node `c` turned by 30
  // and scaled by 2 gives `c+ 0.000000 0.000000 0.000000 30.000000 2.000000 {} `.
  out += " {";
  for (const auto& ch : n.children()) Dump(*ch, out);
  out += "} ";
}

// The table of the last match laid again over its own nodes ends and makes the components with
// the very calls, and leaves the very tree, of a fresh load; a scene whose nodes were added,
// taken out or destroyed, or another scene than the one shown, is left to a fresh load.
TEST_F(SceneFiles, ASceneLaidAgainOverItsNodesIsTheFreshScene) {
  RegisterComponentType("Life", [](Node& n, const nlohmann::json& j, const std::string&) {
    Note(n.AddComponent<Life>(j.value("label", "")).label, " made");
    return std::string();
  });
  const std::string path = (dir_ / "table").string();
  std::ofstream(path) << R"({"nodes": [{"name": "table", "components": [
      {"type": "Life", "label": "table"}], "children": [
      {"name": "a", "position": [1, 2, 0], "components": [{"type": "Life", "label": "a"}],
       "children": [{"name": "a1", "components": [{"type": "Life", "label": "a1"}]}]},
      {"name": "b", "active": false, "components": [{"type": "Life", "label": "b"},
                                                     {"type": "Life", "label": "b2"}]},
      {"name": "c", "rotation": [0, 0, 30], "scale": [2, 2, 1]}]}]})";
  AddSceneFile("Table", path);
  Engine& engine = Engine::Get();
  engine.DontDestroyOnLoad(engine.CreateRoot("keeper"));
  engine.LoadScene("Table");
  // What a match does to the table: nodes moved and turned, reordered, switched, routines left
  // waiting.
  auto play = [&] {
    Node& table = *engine.FindRoot("table");
    Node& a = *table.Find("a");
    Node& c = *table.Find("c");
    // Looked up through its first parent, so the second run of `play` works only if the reload put
    // `a1` back under `a`.
    a.Find("a1")->SetParent(&c, true);
    a.localPosition = {9, 9, 9};
    c.localScale = {3, 3, 3};
    c.localEulerAngles.z = 5;
    c.SetAsFirstSibling();
    table.Find("b")->SetActive(true);
    a.GetComponent<Life>()->StartRoutine(Waits("a"));
    table.GetComponent<Life>()->StartRoutine(Waits("table"));
    // Cleared last, so that the log holds what ending and making the scene adds, without the calls
    // caused by switching `b` on above.
    lifeLog.clear();
  };
  auto shown = [&] {
    std::string out;
    for (const auto& r : engine.roots()) Dump(*r, out);
    return out;
  };
  play();
  ASSERT_TRUE(ReloadSceneInPlace("Table", engine));
  const std::vector<std::string> relaid = lifeLog;
  const std::string relaidTree = shown();
  EXPECT_FALSE(relaid.empty());
  play();
  engine.LoadScene("Table");
  EXPECT_EQ(relaid, lifeLog);
  EXPECT_EQ(relaidTree, shown());
  // Time passes: no routine of the old table runs again.
  lifeLog.clear();
  // Both routines wait one second; stepping past that would let a survivor log its resumption.
  engine.Step(2);
  EXPECT_TRUE(lifeLog.empty());

  struct Case {
    const char* name;
    std::function<void(Node& table)> change;
  };
  const Case cases[] = {
      {"a node added", [](Node& t) { t.Find("a")->AddChild("extra"); }},
      {"a node made a root", [](Node& t) { t.Find("a/a1")->SetParent(nullptr, true); }},
      {"a node destroyed", [](Node& t) { t.Find("b")->Destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.LoadScene("Table");
    Node& table = *engine.FindRoot("table");
    // Serves as a marker: the file gives the table no position, so a refused reload that had
    // touched the node would have set it back from 7 to 0.
    table.localPosition = {7, 0, 0};
    c.change(table);
    EXPECT_FALSE(ReloadSceneInPlace("Table", engine));
    EXPECT_EQ(table.localPosition, (Vec3{7, 0, 0}));  // nothing done
  }
  engine.LoadScene("Table");
  EXPECT_FALSE(ReloadSceneInPlace("Other", engine));
  // The tree is untouched since its load, so the refusal above came from the scene name alone.
  EXPECT_TRUE(ReloadSceneInPlace("Table", engine));
}

TEST_F(SceneFile, VariantsMayDifferInLayoutOnly) {
  const auto portrait = nlohmann::json::parse(R"({"nodes": [{"name": "a", "children": [
      {"name": "b", "components": [{"type": "Tag", "label": "x"}]}, {"name": "c"}]}]})");
  auto wide = portrait;
  wide["nodes"][0]["position"] = {1, 2, 0};
  wide["nodes"][0]["children"][1]["scale"] = {2, 2, 1};
  EXPECT_TRUE(VariantMismatches(portrait, wide, "f").empty());
  wide["nodes"][0]["children"][0]["components"][0]["label"] = "y";
  wide["nodes"][0]["children"][1]["active"] = false;
  // The added child makes the counts 3 and 2, reported once for the list; the two pairs present in
  // both are still compared. The nested braces make an object with one key, because the inner pair
  // starts with a string.
  wide["nodes"][0]["children"].push_back({{"name", "d"}});
  const std::vector<std::string> m = VariantMismatches(portrait, wide, "f");
  EXPECT_EQ(m, (std::vector<std::string>{
                   "f: /nodes/0/children: differ in number",
                   "f: /nodes/0/children/0/components/0/label: differs and cannot change live",
                   "f: /nodes/0/children/1/active: differs"}));
}

}  // namespace
}  // namespace hokm
