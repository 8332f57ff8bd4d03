/*
 * Owns the root nodes, runs the frame and decides when destroyed nodes are freed and scenes
 * replaced. Destroy and load requests are only noted while a frame or defer scope is open; Step
 * and EndDefer carry them out afterwards, freeing nodes before switching scene. Step also clears
 * the wake-up hints that updates then give, and the two SecondsTo functions turn these into a
 * waiting time.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/clock.h"

namespace hokm {

Node& Engine::CreateRoot(std::string name) {
  auto n = std::make_unique<Node>(std::move(name));
  Node& ref = *n;
  roots_.push_back(std::move(n));
  TreeChanged();
  return ref;
}

Node* Engine::FindRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (r->name() == name && !r->destroyed()) return r.get();
  return nullptr;
}

// Only roots are looked at for persistence on a scene load, so a child is first moved up to be a
// root.
void Engine::DontDestroyOnLoad(Node& n) {
  if (n.parent()) n.SetParent(nullptr, true);
  n.persistent_ = true;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
  pendingScene_ = name;
  if (!inFrame_ && deferDepth_ == 0) ApplySceneLoad();
}

// Only the outermost scope acts, and inside a frame not even that one, as Step does the same work
// at its end.
void Engine::EndDefer() {
  if (--deferDepth_ != 0 || inFrame_) return;
  FlushDestroyed();
  ApplySceneLoad();
}

void Engine::ApplySceneLoad() {
  if (pendingScene_.empty()) return;
  // Taken and cleared first, so that a load asked for by the builder is a new request and not
  // wiped afterwards.
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  // Holds back the flush in QueueDestroy, which would otherwise erase from roots_ while this loop
  // walks it.
  ++deferDepth_;
  for (auto& r : roots_)
    if (!r->persistent_ && !r->destroyed_) r->Destroy();
  --deferDepth_;
  FlushDestroyed();
  active_ = name;
  ++sceneLoads_;
  auto it = scenes_.find(name);
  if (it != scenes_.end()) {
    // Nodes destroyed by the builder stay allocated until it returns, and a LoadScene it makes
    // follows then. An unregistered name skips this and leaves just the persistent nodes, with the
    // name still active.
    BeginDefer();
    it->second(*this);
    EndDefer();
  }
}

void Engine::AdoptRoot(std::unique_ptr<Node> n) {
  n->parent_ = nullptr;
  roots_.push_back(std::move(n));
  TreeChanged();
}

std::unique_ptr<Node> Engine::ReleaseRoot(Node* n) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == n; });
  if (it == roots_.end()) return nullptr;
  auto self = std::move(*it);
  roots_.erase(it);
  TreeChanged();
  return self;
}

void Engine::QueueDestroy(Node* n) {
  destroyQueue_.push_back(n);
  if (!inFrame_ && deferDepth_ == 0) FlushDestroyed();
}

void Engine::FlushDestroyed() {
  // Repeats because teardown may queue further nodes; the swap keeps those apart from the batch
  // being walked.
  while (!destroyQueue_.empty()) {
    std::vector<Node*> queue;
    queue.swap(destroyQueue_);
    // Only the topmost destroyed nodes are freed; their subtrees go with them.
    std::vector<Node*> tops;
    for (Node* n : queue) {
      bool under = false;
      for (Node* p = n->parent(); p; p = p->parent())
        if (p->destroyed()) under = true;
      // The same node may be queued twice, but must be freed once.
      if (!under && std::find(tops.begin(), tops.end(), n) == tops.end()) tops.push_back(n);
    }
    TreeChanged();
    for (Node* n : tops) n->DestroyNow();
    for (Node* n : tops) {
      if (Node* p = n->parent()) {
        auto& sib = p->children_;
        std::erase_if(sib, [&](auto& c) { return c.get() == n; });
      } else {
        std::erase_if(roots_, [&](auto& r) { return r.get() == n; });
      }
    }
  }
}

namespace {
// Parents come before their children, and an inactive node hides its whole subtree. The weak
// pointer lets Step detect a freed component before touching it.
void Collect(Node& n, std::vector<std::pair<std::weak_ptr<void>, Component*>>& out) {
  if (!n.activeSelf() || n.destroyed()) return;
  for (auto& c : n.components())
    if (c->enabled()) out.emplace_back(c->Life(), c.get());
  for (auto& ch : n.children()) Collect(*ch, out);
}
}  // namespace

void Engine::Step(double realSeconds) {
  inFrame_ = true;
  frameHint_ = false;
  gameHint_ = kNever;
  animating_ = false;
  realHint_ = kNever;
  Time::Advance(realSeconds);
  if (treeChanged_) {
    // Cleared before the updates, so a change made during them marks the list for rebuilding next
    // frame; components added meanwhile wait until then.
    treeChanged_ = false;
    frameList_.clear();
    for (auto& r : roots_) Collect(*r, frameList_);
  }
  for (auto& [life, c] : frameList_) {
    // Unless something changed during this frame, every listed component is live, active and
    // enabled.
    if (treeChanged_ && (life.expired() || !c->isActiveAndEnabled())) continue;
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      // Start may have switched its own component or node off.
      if (!c->isActiveAndEnabled()) continue;
    }
    c->Update();
  }
  Scheduler::Main().Tick();
  FlushDestroyed();
  // Must precede the load: while it is set, EndDefer would return without flushing what the
  // builder destroyed.
  inFrame_ = false;
  ApplySceneLoad();
}

double Engine::SecondsToNextWake() const {
  const double frame = 1.0 / Time::targetFrameRate();
  const Scheduler::Wakes wakes = Scheduler::Main().NextWakes();
  if (wakes.ready) return 0;
  if (frameHint_) return frame;
  // Unseen, a frame is only a turn of the loop.
  if (wakes.frame) return rendering_ ? frame : 0;
  double wait = kNever;
  const double game = std::min(wakes.game, gameHint_);
  // Game time is turned into real time: at scale 2, a wake-up 4 game seconds ahead is 2 real
  // seconds away. At scale 0 game wake-ups never come due and are left out.
  if (game != kNever && Time::timeScale() > 0)
    wait = std::min(wait, (game - Time::time()) / Time::timeScale());
  const double real = wakes.real;
  if (real != kNever) wait = std::min(wait, real - Time::realtimeSinceStartup());
  return std::max(wait, 0.0);
}

double Engine::SecondsToRest() const {
  const double frame = 1.0 / Time::targetFrameRate();
  // Animation needs steady frames whatever the scheduler says; otherwise the real-time hint can
  // only shorten the wait.
  if (animating_) return frame;
  double wait = SecondsToNextWake();
  if (realHint_ != kNever) wait = std::min(wait, realHint_ - Time::realtimeSinceStartup());
  return std::max(wait, 0.0);
}

// Registered scenes and the load count survive, so a fresh run can load by name straight away.
void Engine::Reset() {
  inFrame_ = false;
  pendingScene_.clear();
  ++deferDepth_;
  for (auto& r : roots_)
    if (!r->destroyed_) r->Destroy();
  --deferDepth_;
  FlushDestroyed();
  roots_.clear();
  frameList_.clear();
  TreeChanged();
  Scheduler::Main().Clear();
  Time::Reset();
  active_.clear();
  quit_ = false;
}

}  // namespace hokm
