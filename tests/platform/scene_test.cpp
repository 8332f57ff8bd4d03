/*
 * Tests the engine's node tree, component callbacks and scene switching in memory, with frames
 * stepped by the headless loop. Transform tests set local numbers and read world ones back,
 * against hand-worked values or a twin node. Others attach small recording components and check
 * which callbacks run, in what order and in which frame. Scene tests register builder functions
 * and check when a requested load takes place. All of it goes through the one shared engine, which
 * is why the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless.h"

namespace hokm {
namespace {

class SceneGraph : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SceneGraph, WorldAndLocalConversions) {
  Node& root = Engine::Get().CreateRoot("root");
  root.localPosition = {10, 0, 0};
  root.localEulerAngles = {0, 0, 90};
  root.localScale = {2, 2, 2};
  Node& child = root.AddChild("child");
  child.localPosition = {1, 0, 0};
  // Scale comes first, then rotation, then the parent's position: (1, 0, 0) becomes (2, 0, 0),
  // turned by 90 degrees (0, 2, 0), and moved (10, 2, 0).
  ExpectNear(child.position(), {10, 2, 0});
  ExpectNear(root.InverseTransformPoint(child.position()), {1, 0, 0});
  child.setPosition({10, 0, 5});
  ExpectNear(child.position(), {10, 0, 5});
  EXPECT_NEAR(child.eulerAngles().z, 90, 1e-4f);
  child.setEulerAngles({0, 0, 45});
  // A world angle of 45 under a parent at 90 is -45 locally, which is stored as 315.
  EXPECT_NEAR(child.localEulerAngles.z, 315, 1e-4f);
}

TEST_F(SceneGraph, ReparentKeepsWorldPlaceAndSiblingOrderIsKept) {
  Node& a = Engine::Get().CreateRoot("a");
  a.localPosition = {5, 5, 0};
  Node& b = Engine::Get().CreateRoot("b");
  Node& c = b.AddChild("c");
  c.localPosition = {1, 2, 3};
  // With `true` the world place is kept and the local one worked out again: (1, 2, 3) less the new
  // parent's (5, 5, 0) is (-4, -3, 3).
  c.SetParent(&a, true);
  ExpectNear(c.position(), {1, 2, 3});
  ExpectNear(c.localPosition, {-4, -3, 3});
  Node& d = a.AddChild("d");
  Node& e = a.AddChild("e");
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  c.SetAsLastSibling();
  EXPECT_EQ(a.GetChild(0), &d);
  EXPECT_EQ(a.GetChild(2), &c);
  e.SetSiblingIndex(0);
  EXPECT_EQ(a.GetChild(0), &e);
  EXPECT_EQ(a.Find("d"), &d);
  a.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(a.parent(), nullptr);
}

// World transforms are kept between reads; every way a transform up the chain can change must
// show in the next read.
TEST_F(SceneGraph, WorldTransformsFollowEveryChangeUpTheChain) {
  Node& root = Engine::Get().CreateRoot("root");
  Node& mid = root.AddChild("mid");
  Node& leaf = mid.AddChild("leaf");
  leaf.localPosition = {1, 0, 0};
  ExpectNear(leaf.position(), {1, 0, 0});
  root.localPosition = {0, 3, 0};  // fields written directly
  ExpectNear(leaf.position(), {1, 3, 0});
  mid.localEulerAngles.z = 90;
  // Turned by 90 degrees, the leaf's (1, 0, 0) becomes (0, 1, 0), to which the root's (0, 3, 0) is
  // added. The root's later scale of 2 doubles the turned part alone, hence (0, 5, 0).
  ExpectNear(leaf.position(), {0, 4, 0});
  root.localScale = {2, 2, 2};
  ExpectNear(leaf.position(), {0, 5, 0});
  mid.localEulerAngles.z = 0;
  ExpectNear(leaf.position(), {2, 3, 0});
  ExpectNear(mid.InverseTransformPoint({2, 3, 0}), {1, 0, 0});
  Node& other = Engine::Get().CreateRoot("other");
  other.localPosition = {-5, 0, 0};
  // `false` keeps the local numbers, so the leaf jumps to (1, 0, 0) from the new parent's (-5, 0,
  // 0).
  leaf.SetParent(&other, false);
  ExpectNear(leaf.position(), {-4, 0, 0});
  // Tilted out of the plane, as a card turning edge-on.
  leaf.localEulerAngles = {0, 90, 0};
  ExpectNear(leaf.TransformPoint({1, 0, 0}), {-4, 0, -1});
  leaf.localEulerAngles = {};
  ExpectNear(leaf.TransformPoint({1, 0, 0}), {-3, 0, 0});
}

// Each of the nine local numbers alone, written directly after a cached read, must show in the
// next read: the cache compares them all.
TEST_F(SceneGraph, EveryLocalNumberChangedAloneShowsInTheNextRead) {
  for (int field = 0; field < 9; ++field) {
    SCOPED_TRACE(field);
    Node& root = Engine::Get().CreateRoot("root");
    Node& leaf = root.AddChild("leaf");
    root.localEulerAngles = {0, 0, 10};
    // This read fills the cache that the write below has to outdate. The point lies off every
    // axis, so that a turn about x or a scale along z moves it too.
    const Vec3 before = leaf.TransformPoint({1, 1, 1});
    Vec3* parts[] = {&leaf.localPosition, &leaf.localEulerAngles, &leaf.localScale};
    float* numbers[] = {&parts[field / 3]->x, &parts[field / 3]->y, &parts[field / 3]->z};
    float& f = *numbers[field % 3];
    // `field / 3` picks the vector and `field % 3` the axis, so 7 is localScale.y. A scale becomes
    // 2; the others grow by 30 units or degrees.
    f = field / 3 == 2 ? 2.0f : f + 30.0f;
    const Vec3 after = leaf.TransformPoint({1, 1, 1});
    // A node never read before works the same locals out afresh.
    Node& fresh = Engine::Get().CreateRoot("fresh");
    fresh.localEulerAngles = root.localEulerAngles;
    fresh.localPosition = root.localPosition;
    // The twin hangs under a parent with equal locals, so the same arithmetic runs and the results
    // can be compared exactly.
    Node& twin = fresh.AddChild("twin");
    twin.localPosition = leaf.localPosition;
    twin.localEulerAngles = leaf.localEulerAngles;
    twin.localScale = leaf.localScale;
    const Vec3 expected = twin.TransformPoint({1, 1, 1});
    EXPECT_EQ(after, expected);
    EXPECT_NE(after, before);
    Engine::Get().Reset();
  }
}

// The pose calls that look at the parent once give the very numbers of the reads and writes they
// stand for, at the root, under a parent that only moves and under one turned and scaled.
TEST_F(SceneGraph, PoseCallsMatchTheSeparateReadsAndWritesBitForBit) {
  struct Case {
    const char* name;
    Vec3 position, euler, scale;
    bool root;
  };
  const Case cases[] = {{"root", {}, {}, {1, 1, 1}, true},
                        {"moving parent", {0.5f, -3.9f, 0}, {}, {1, 1, 1}, false},
                        {"turned parent", {2.5f, 3.3f, 0}, {0, 0, 90}, {1, 1, 1}, false},
                        {"scaled, tilted parent", {1, 2, 0}, {0, 20, 33}, {0.7f, 0.7f, 1}, false}};
  // No tolerance here: the combined calls must not differ from the separate ones even by rounding.
  const auto same = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    Node& top = Engine::Get().CreateRoot("top");
    top.localPosition = c.position;
    top.localEulerAngles = c.euler;
    top.localScale = c.scale;
    Node& parent = top.AddChild("parent");
    parent.localPosition = {0.25f, 0.1f, 0};
    Node* nodes[2];
    for (Node*& n : nodes) {
      // Both nodes get the same locals; `a` then goes through the combined calls and `b` through
      // the separate ones, so each step must leave them equal for the next to mean anything. In
      // the root case they have no parent and `top` plays no part.
      n = c.root ? &Engine::Get().CreateRoot("n") : &parent.AddChild("n");
      n->localPosition = {0.3f, -1.7f, 0.01f};
      n->localEulerAngles = {0, 10, 355};
    }
    Node& a = *nodes[0];
    Node& b = *nodes[1];
    Vec3 p, e;
    a.GetWorldPose(p, e);
    EXPECT_TRUE(same(p, b.position()) && same(e, b.eulerAngles()));
    // 370 is more than a full turn, so both ways must also treat the wrap alike.
    a.SetWorldPose({1.1f, 2.2f, 0.3f}, {0, 5, 370});
    b.setPosition({1.1f, 2.2f, 0.3f});
    b.setEulerAngles({0, 5, 370});
    EXPECT_TRUE(same(a.localPosition, b.localPosition));
    EXPECT_TRUE(same(a.localEulerAngles, b.localEulerAngles));
    // Sets the world position and the world z angle, keeps the other two angles and returns the
    // resulting angles. The lines below do the same for `b` by reading, replacing z and writing
    // back.
    const Vec3 world = a.SetWorldPoseZ({-0.4f, 0.9f, 0}, -12.5f);
    b.setPosition({-0.4f, 0.9f, 0});
    Vec3 r = b.eulerAngles();
    r.z = -12.5f;
    b.setEulerAngles(r);
    EXPECT_TRUE(same(world, r));
    EXPECT_TRUE(same(a.localPosition, b.localPosition));
    EXPECT_TRUE(same(a.localEulerAngles, b.localEulerAngles));
  }
}

// Writes through a pointer from OnDisable and OnDestroy too, so the log must outlive the
// component: a test with a local log has to destroy the recorders or reset the engine before it
// returns, since TearDown runs later.
struct Recorder : Component {
  std::vector<std::string>* log;
  std::string name;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void Awake() override { log->push_back(name + " awake"); }
  void OnEnable() override { log->push_back(name + " enable"); }
  void Start() override { log->push_back(name + " start"); }
  void Update() override { log->push_back(name + " update"); }
  void OnDisable() override { log->push_back(name + " disable"); }
  void OnDestroy() override { log->push_back(name + " destroy"); }
};

TEST_F(SceneGraph, ComponentLifecycleAndActiveFlag) {
  std::vector<std::string> log;
  Node& parent = Engine::Get().CreateRoot("p");
  Node& child = parent.AddChild("c");
  child.AddComponent<Recorder>(&log, "r");
  EXPECT_EQ(log, (std::vector<std::string>{"r awake", "r enable"}));
  // Start waits for the first frame and comes before the first Update, so the log then reads
  // awake, enable, start, update.
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(log.back(), "r update");
  EXPECT_EQ(log[2], "r start");
  log.clear();
  parent.SetActive(false);  // switching a parent off switches the subtree off
  EXPECT_FALSE(child.activeInHierarchy());
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(log, std::vector<std::string>{"r disable"});
  parent.SetActive(true);
  parent.Destroy();  // deferred outside a frame? no: at once when no frame runs
  EXPECT_EQ(log.back(), "r destroy");
  EXPECT_EQ(Engine::Get().FindRoot("p"), nullptr);
}

struct Ticker : Component {
  int* resumed;
  explicit Ticker(int* r) : resumed(r) {}
  void Start() override {
    // The pointer is a parameter because the coroutine frame copies it, while a capture would be
    // lost with the closure. Starting the routine through the component ties it to the component,
    // so switching the node off ends it.
    StartRoutine([](int* r) -> Routine {
      for (;;) {
        co_await WaitForSeconds{0.1};
        ++*r;
      }
    }(resumed));
  }
};

TEST_F(SceneGraph, SwitchingOffOrDestroyingStopsRoutinesForGood) {
  int resumed = 0;
  Node& n = Engine::Get().CreateRoot("n");
  n.AddComponent<Ticker>(&resumed);
  HeadlessLoop::RunFor(0.3);
  const int before = resumed;
  EXPECT_GE(before, 1);
  n.SetActive(false);
  HeadlessLoop::RunFor(0.5);
  n.SetActive(true);  // switching back on does not revive a stopped routine
  // Start is not called a second time either, or a new routine would raise the count.
  HeadlessLoop::RunFor(0.5);
  EXPECT_EQ(resumed, before);
  EXPECT_EQ(Scheduler::Main().Count(), 0u);
}

// The first to claim stays the instance; a later one has its node destroyed, which is why the node
// is passed along.
struct Single : Component, SingleInstance<Single> {
  void Awake() override { ClaimInstance(this, node()); }
};

TEST_F(SceneGraph, ScenesPersistentObjectsAndSingleInstances) {
  Engine& e = Engine::Get();
  int built = 0;
  e.RegisterScene("Home", [&](Engine& en) {
    ++built;
    Node& keep = en.CreateRoot("keeper");
    keep.AddComponent<Single>();
    // On the second load Awake has already condemned this node as a duplicate, so the node has to
    // last until the builder is done with it.
    en.DontDestroyOnLoad(keep);
    en.CreateRoot("home-only");
  });
  e.RegisterScene("Game", [&](Engine& en) { en.CreateRoot("table"); });
  e.LoadScene("Home");
  Single* first = Single::Instance();
  ASSERT_NE(first, nullptr);
  e.LoadScene("Game");
  EXPECT_EQ(e.activeScene(), "Game");
  EXPECT_NE(e.FindRoot("keeper"), nullptr);
  EXPECT_EQ(e.FindRoot("home-only"), nullptr);
  EXPECT_NE(e.FindRoot("table"), nullptr);
  e.LoadScene("Home");  // the second keeper is a duplicate and destroys itself
  EXPECT_EQ(Single::Instance(), first);
  int keepers = 0;
  for (auto& r : e.roots()) keepers += r->name() == "keeper";
  EXPECT_EQ(keepers, 1);
  e.Reset();
  EXPECT_EQ(Single::Instance(), nullptr);
}

struct Loader : Component {
  // Runs inside the component that the load would free. The load is held until the frame has
  // ended, and one step therefore finishes on B with `a` gone.
  void Update() override { Engine::Get().LoadScene("B"); }
};

TEST_F(SceneGraph, SceneLoadInAFrameHappensAtItsEnd) {
  Engine& e = Engine::Get();
  e.RegisterScene("A", [](Engine& en) { en.CreateRoot("a").AddComponent<Loader>(); });
  e.RegisterScene("B", [](Engine& en) { en.CreateRoot("b"); });
  e.LoadScene("A");
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(e.activeScene(), "B");
  EXPECT_EQ(e.FindRoot("a"), nullptr);
}

// The update list is kept between frames: switches, moves and new components during a frame
// show from the next frame on, in tree order.
TEST_F(SceneGraph, TheUpdateListFollowsSwitchesMovesAndNewComponents) {
  std::vector<std::string> log;
  Node& a = Engine::Get().CreateRoot("a");
  Node& b = Engine::Get().CreateRoot("b");
  auto& ra = a.AddComponent<Recorder>(&log, "a");
  b.AddComponent<Recorder>(&log, "b");
  auto updates = [&] {
    // Steps one frame and keeps the update lines; enable, start and disable lines from the
    // switches land in the same log and are dropped.
    log.clear();
    HeadlessLoop::StepFrames(1);
    std::vector<std::string> u;
    for (auto& l : log)
      if (l.ends_with("update")) u.push_back(l);
    return u;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(updates(), (V{"a update", "b update"}));
  EXPECT_EQ(updates(), (V{"a update", "b update"}));
  ra.setEnabled(false);
  EXPECT_EQ(updates(), (V{"b update"}));
  ra.setEnabled(true);
  b.SetActive(false);
  EXPECT_EQ(updates(), (V{"a update"}));
  b.SetActive(true);
  Node& c = b.AddChild("c");
  c.AddComponent<Recorder>(&log, "c");
  EXPECT_EQ(updates(), (V{"a update", "b update", "c update"}));
  c.SetParent(&a);
  // Tree order is depth first: c now sits under a, and so comes before b.
  EXPECT_EQ(updates(), (V{"a update", "c update", "b update"}));
  a.AddChild("d").AddComponent<Recorder>(&log, "d");
  c.SetAsLastSibling();
  EXPECT_EQ(updates(), (V{"a update", "d update", "c update", "b update"}));
  c.Destroy();
  EXPECT_EQ(updates(), (V{"a update", "d update", "b update"}));
  Engine::Get().Reset();  // the recorders write to `log`
}

// A handler that leaves the scene outside a frame (a click dispatched between frames) must not
// free the scene under the dispatcher: the load waits for the outermost defer scope.
TEST_F(SceneGraph, SceneLoadInADeferScopeHappensWhenTheScopeCloses) {
  Engine& e = Engine::Get();
  e.RegisterScene("A", [](Engine& en) { en.CreateRoot("a"); });
  e.RegisterScene("B", [](Engine& en) { en.CreateRoot("b"); });
  e.LoadScene("A");
  Node* a = e.FindRoot("a");
  ASSERT_NE(a, nullptr);
  // Tells whether the node still exists without keeping it alive; `a` itself must not be used once
  // the outer scope has closed.
  auto life = a->Life();
  {
    Engine::DeferScope outer;
    {
      Engine::DeferScope inner;
      e.LoadScene("B");
    }
    EXPECT_EQ(e.activeScene(), "A");
    EXPECT_FALSE(life.expired());
    EXPECT_EQ(a->name(), "a");  // still safe to use
  }
  EXPECT_EQ(e.activeScene(), "B");
  EXPECT_TRUE(life.expired());
  EXPECT_NE(e.FindRoot("b"), nullptr);
  e.LoadScene("A");  // with no scope open: at once
  EXPECT_EQ(e.activeScene(), "A");
}

struct LoadOnAwake : Component {
  // AddComponent runs this at once, in the middle of A's builder. The load of B waits for that
  // builder to return, so "A built" is logged first and LoadScene("A") still ends on B.
  void Awake() override { Engine::Get().LoadScene("B"); }
};

TEST_F(SceneGraph, ASceneThatLoadsAnotherWhileBuiltIsFinishedFirst) {
  Engine& e = Engine::Get();
  std::vector<std::string> log;
  e.RegisterScene("A", [&](Engine& en) {
    en.CreateRoot("a").AddComponent<LoadOnAwake>();
    log.push_back("A built");
  });
  e.RegisterScene("B", [&](Engine& en) {
    en.CreateRoot("b");
    log.push_back("B built");
  });
  e.LoadScene("A");
  EXPECT_EQ(log, (std::vector<std::string>{"A built", "B built"}));
  EXPECT_EQ(e.activeScene(), "B");
  EXPECT_EQ(e.FindRoot("a"), nullptr);
}

}  // namespace
}  // namespace hokm
