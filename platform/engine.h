#pragma once
// The frame loop and the scene registry. One engine per process; the frame order is: clock,
// per-frame updates (Start first for new components), timed routines, end-of-frame destruction,
// then a requested scene load.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/routine.h"

namespace hokm {

class Engine {
 public:
  // In the header: every frame and most node calls ask for it.
  static Engine& Get() {
    static Engine e;
    return e;
  }

  // Scene graph roots.
  Node& CreateRoot(std::string name);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  Node* FindRoot(const std::string& name) const;
  // Keeps a root node across scene loads.
  void DontDestroyOnLoad(Node& root);

  // Scenes are built by name; the builder reads the scene's data file and creates its nodes.
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Switches scene at the end of the current frame, or of the outermost defer scope outside a
  // frame, so the scene that asks is never freed under its caller; at once otherwise.
  void LoadScene(const std::string& name);
  const std::string& activeScene() const { return active_; }
  // Scenes loaded so far: a change tells that what the last scene showed is gone.
  uint64_t sceneLoads() const { return sceneLoads_; }
  bool loadPending() const { return !pendingScene_.empty(); }

  // One frame with `realSeconds` of real time passed.
  void Step(double realSeconds);

  // Hints for the headless loop, given during Update: this frame's state needs the next frame
  // (something moves every frame), or something happens at this game time.
  void HintNextFrame() { frameHint_ = true; }
  void HintGameWake(double gameTime) {
    if (gameTime < gameHint_) gameHint_ = gameTime;
  }
  // Real seconds from now to the next thing that can happen, or a normal frame when something
  // needs every frame; kNever when nothing is scheduled at all.
  double SecondsToNextWake() const;
  bool frameHinted() const { return frameHint_; }

  // Hints for a window that rests while nothing changes, given during Update; the headless loop
  // ignores both, as unseen only end poses count. Something on screen changes every frame though
  // no routine waits for a frame (a pulse, a slide stepped per frame); or an update looks at the
  // real clock again at this real time.
  void HintAnimating() { animating_ = true; }
  void HintRealWakeShown(double realTime) {
    if (realTime < realHint_) realHint_ = realTime;
  }
  // Real seconds a shown scene may go without a frame after this one: a normal frame while
  // anything needs every frame, else until the next wake-up of either kind (kNever: none).
  double SecondsToRest() const;

  // Whether anything shows the scene between frames (a window, a frame benchmark). When nothing
  // does, motions skip their in-between poses and only land on their end values, and a wait for
  // the next frame takes no game time.
  void SetRendering(bool on) { rendering_ = on; }
  bool rendering() const { return rendering_; }

  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Tears every node down (persistent ones too), stops all routines, resets the clock. For tests
  // and for a fresh simulated match.
  void Reset();

  // Internal: nodes call these.
  void AdoptRoot(std::unique_ptr<Node> n);
  std::unique_ptr<Node> ReleaseRoot(Node* n);
  void QueueDestroy(Node* n);
  bool inFrame() const { return inFrame_; }
  // The per-frame update list is kept between frames; anything that changes which components
  // are active and enabled, or their order, calls this so the next frame builds it anew.
  void TreeChanged() { treeChanged_ = true; }
  // Outside a frame a destroyed node is freed at once, except while callbacks that may still use
  // it run: those hold a defer scope, and the last scope to close frees what was destroyed and
  // then makes a scene load asked for meanwhile.
  void BeginDefer() { ++deferDepth_; }
  void EndDefer();
  class DeferScope {
   public:
    DeferScope() { Get().BeginDefer(); }
    ~DeferScope() { Get().EndDefer(); }
    DeferScope(const DeferScope&) = delete;
    DeferScope& operator=(const DeferScope&) = delete;
  };

 private:
  Engine() = default;
  void ApplySceneLoad();
  void FlushDestroyed();

  std::vector<std::unique_ptr<Node>> roots_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string active_;
  std::string pendingScene_;
  uint64_t sceneLoads_ = 0;
  bool quit_ = false;
  bool rendering_ = true;
  bool inFrame_ = false;
  int deferDepth_ = 0;
  bool frameHint_ = false;
  double gameHint_ = kNever;
  bool animating_ = false;
  double realHint_ = kNever;
  std::vector<Node*> destroyQueue_;
  std::vector<std::pair<std::weak_ptr<void>, Component*>> frameList_;
  bool treeChanged_ = true;
};

// An object of which only one may live. A component claims it in Awake and a later duplicate
// destroys its node at once; any other object claims it when constructed and a later duplicate
// is simply not the instance. Instance() is null once the instance is destroyed.
template <class T>
class SingleInstance {
 public:
  static T* Instance() { return instance_; }

 protected:
  // Call from Awake. False when another live instance exists: the node is then destroyed.
  bool ClaimInstance(T* self, Node& node) {
    if (instance_ && instance_ != self) {
      node.Destroy();
      return false;
    }
    instance_ = self;
    self_ = self;
    return true;
  }
  // For an object that is no component: false (and the first one kept) when another lives.
  bool ClaimInstance(T* self) {
    if (instance_ && instance_ != self) return false;
    instance_ = self;
    self_ = self;
    return true;
  }
  ~SingleInstance() {
    if (self_ && instance_ == self_) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
  T* self_ = nullptr;
};

}  // namespace hokm
