#include "engine/app/director.h"

#include <algorithm>

#include "engine/assets/asset_db.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace vl {

std::shared_ptr<Node> Director::buildScene(std::string_view nameOrUrl) {
  const AssetDatabase& db = assets_;
  auto path = db.scenePath(nameOrUrl);
  if (!path) {
    engine_.logger().error("loadScene: no scene named '", nameOrUrl, "' in the bundle's scene table");
    return nullptr;
  }
  auto text = db.text(*path);
  if (!text) {
    engine_.logger().error("loadScene: scene file ", *path, " was not loaded");
    return nullptr;
  }
  return loadSceneDocument(*text, *path, engine_.classes(), assets_);
}

bool Director::loadScene(std::string_view nameOrUrl) {
  if (fetchScene_) {
    auto path = assets_.scenePath(nameOrUrl);
    if (path && !assets_.file(*path) && fetchScene_(std::string(nameOrUrl), *path)) {
      awaitedScene_ = std::string(nameOrUrl);
      return true;
    }
  }
  return loadArrivedScene(nameOrUrl);
}

bool Director::sceneFilesArrived(std::string_view nameOrUrl) {
  if (awaitedScene_.empty() || awaitedScene_ != nameOrUrl) return false;
  return loadArrivedScene(nameOrUrl);
}

bool Director::loadArrivedScene(std::string_view nameOrUrl) {
  awaitedScene_.clear();  // the latest request wins over one still waiting for its files
  bool accepted = false;
  guarded("scene load", [&] {
    auto scene = buildScene(nameOrUrl);
    if (!scene) return;
    accepted = true;
    if (inFrame_)
      pendingScene_ = std::move(scene);
    else
      runSceneImmediate(std::move(scene));
  });
  return accepted;
}

void Director::runSceneImmediate(std::shared_ptr<Node> scene) {
  if (!scene) return;
  scene->markSceneRoot();

  // Take the persistent roots out without lifecycle calls: they stay loaded and enabled.
  engine_.setRunningScene(nullptr);
  std::vector<std::shared_ptr<Node>> persistent;
  for (auto& w : persistRoots_)
    if (auto n = w.lock(); n && n->isValid() && n->isPersistRoot()) {
      n->removeFromParent();
      persistent.push_back(n);
    }
  std::erase_if(persistRoots_, [](auto& w) { return w.expired(); });

  if (scene_) {
    auto old = std::move(scene_);
    old->destroyImmediate();  // onDisable + onDestroy for everything left in it
  }
  engine_.flushDestroyed();
  engine_.scheduler().clear();

  for (auto& p : persistent) {
    const auto& roots = scene->children();
    auto copy = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return !p->id().empty() && r->id() == p->id(); });
    if (copy != roots.end()) {
      size_t index = static_cast<size_t>(copy - roots.begin());
      auto dropped = *copy;
      dropped->destroyImmediate();  // never activated: no lifecycle calls reach its components
      scene->insertChild(p, index);
    } else {
      scene->addChild(p);
    }
  }

  scene_ = std::move(scene);
  engine_.setRunningScene(scene_.get());
  // Load and enable everything, persistent roots included (for them these are no-ops).
  scene_->walk([](Node& n) {
    if (!n.activeInHierarchy()) return;
    for (auto& c : std::vector(n.components())) ComponentLifecycle::load(*c);
    for (auto& c : std::vector(n.components()))
      if (c->enabled()) ComponentLifecycle::enable(*c);
  });
  if (systems_.sceneLaunched) systems_.sceneLaunched(*scene_);
}

void Director::addPersistRootNode(Node* node) {
  if (!node || node->isPersistRoot()) return;
  if (node->parent() && !node->parent()->isSceneRoot()) {
    engine_.logger().warn("addPersistRootNode: '", node->name(), "' is not a root node of the scene");
    return;
  }
  node->setPersistRoot(true);
  persistRoots_.push_back(node->self());
}

void Director::removePersistRootNode(Node* node) {
  if (!node) return;
  node->setPersistRoot(false);
  std::erase_if(persistRoots_, [&](auto& w) { return w.expired() || w.lock().get() == node; });
}

namespace {

// Calls fn for each component that pass `pass` has to call and `wants` takes, if it is enabled in
// the hierarchy: the node first, then its children, as Node::walk visits them. Subtrees whose
// count for the pass is zero are left at once (Node::passWork), so the pass costs what it calls
// and the nodes above it, not the scene's size. A component's call may change the tree: the
// counts are read as each node is reached, the child list is copied before it is visited (as
// walk does) and each component is held while it runs; components added to a node during its
// pass wait for the next one, nodes added further on are visited, nodes taken out of the scene
// are not.
template <class Wants, class Fn> void forEachLiveComponent(Node& n, FramePass pass, const Wants& wants, const Fn& fn) {
  if (n.passWork(pass) == 0) return;
  if (n.passWorkHere(pass) != 0 && n.activeInHierarchy() && !n.pendingDestroy()) {
    const auto& components = n.components();
    for (size_t i = 0, count = components.size(); i < count && i < components.size(); ++i) {
      if (!ComponentLifecycle::waitsFor(*components[i], pass) || !wants(*components[i])) continue;
      const std::shared_ptr<Component> c = components[i];
      if (c->enabledInHierarchy()) fn(*c);
    }
  }
  if (n.passWorkBelow(pass) == 0) return;
  const auto children = n.children();
  for (const auto& child : children) forEachLiveComponent(*child, pass, wants, fn);
}

}  // namespace

void Director::tick(float dt) {
  if (!(dt >= 0)) dt = 0;  // NaN or negative time from the platform clock
  inFrame_ = true;
  guarded("frame", [&] { stepFrame(dt); });
  inFrame_ = false;
  if (pendingScene_) guarded("scene switch", [&] { runSceneImmediate(std::move(pendingScene_)); });
  pendingScene_.reset();
  guarded("clean-up", [this] { engine_.flushDestroyed(); });
}

void Director::stepFrame(float dt) {
  engine_.scheduler().beginFrame();
  totalTime_ += dt;
  ++frames_;

  if (systems_.dispatchInput) systems_.dispatchInput();
  if (scene_) {
    auto scene = scene_;
    using L = ComponentLifecycle;
    forEachLiveComponent(*scene, FramePass::Start, [](const Component&) { return true; },
                         [](Component& c) { L::startIfNeeded(c); });
    forEachLiveComponent(*scene, FramePass::Update, [](const Component& c) { return L::started(c); },
                         [dt](Component& c) { L::update(c, dt); });
    forEachLiveComponent(*scene, FramePass::LateUpdate, [](const Component& c) { return L::started(c); },
                         [dt](Component& c) { L::lateUpdate(c, dt); });
  }
  if (systems_.stepPhysics) systems_.stepPhysics(dt);
  engine_.scheduler().tick(dt);
  if (scene_ && systems_.render) systems_.render(*scene_);
}

void Director::guarded(std::string_view stage, const std::function<void()>& run) {
  std::string what;
  try {
    run();
    return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an unknown exception";
  }
  // A fault that repeats every frame is reported at its 1st, 10th, 100th, … time, not 60 times a second.
  const std::string message = std::string(stage) + " " + what;
  if (message == lastFault_) {
    ++lastFaultCount_;
  } else {
    lastFault_ = message;
    lastFaultCount_ = 1;
  }
  const bool report = lastFaultCount_ == 1 || [n = lastFaultCount_] {
    uint64_t p = 1;
    while (p < n) p *= 10;
    return p == n;
  }();
  if (report)
    engine_.logger().error("frame ", frames_, ": the ", stage, " stopped early (", what, "); the engine goes on with the next frame",
          lastFaultCount_ > 1 ? " (seen " + std::to_string(lastFaultCount_) + " times)" : std::string());
}

void Director::reset() {
  engine_.setRunningScene(nullptr);
  if (scene_) scene_->destroyImmediate();
  scene_.reset();
  pendingScene_.reset();
  awaitedScene_.clear();
  persistRoots_.clear();
  engine_.flushDestroyed();
  engine_.scheduler().clear();
  totalTime_ = 0;
  frames_ = 0;
}

}  // namespace vl
