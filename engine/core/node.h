// node.h — the scene graph.
//
// A Node has a name, an id (the scene file's, stable across loads), a parent, ordered children,
// an active flag, a layer mask and a local transform: position (design pixels, y up), rotation
// about z (degrees, counter-clockwise) and scale. Nodes are shared_ptr-owned by their parent (a
// scene root by the director); anything else holds a NodeRef (weak_ptr) or a raw pointer only
// for the length of a call.
//
// Components hang on nodes (component.h). Their lifecycle is driven by the director: a node
// that enters the running scene loads and enables its components; see Node::attachedToRunningScene.
// A node in the running scene knows the engine it runs in (engine(), engine_context.h).
//
// Usage:
//   auto n = Node::create("terrain");
//   parent->addChild(n);
//   n->setPosition({10, 20, 0});
//   auto* r = n->addComponent<MeshRenderer>();
//   n->on(NodeEvent::TransformChanged, [](const NodeEventArgs& e) { ... }, this);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vl {

class Component;
class EngineContext;
class Node;
struct EventTouch;
template <class... C> struct Requires;

/// Which parts of a local transform changed (bit set, as TRANSFORM_CHANGED delivers it).
namespace TransformBit {
inline constexpr uint32_t NONE = 0;
inline constexpr uint32_t POSITION = 1 << 0;
inline constexpr uint32_t ROTATION = 1 << 1;
inline constexpr uint32_t SCALE = 1 << 2;
inline constexpr uint32_t RS = ROTATION | SCALE;
inline constexpr uint32_t TRS = POSITION | ROTATION | SCALE;
}  // namespace TransformBit

enum class NodeEvent { TransformChanged, SizeChanged, TouchStart, TouchMove, TouchEnd, TouchCancel };
/// The event name scripts know TRANSFORM_CHANGED by.
inline constexpr NodeEvent TRANSFORM_CHANGED = NodeEvent::TransformChanged;

struct NodeEventArgs {
  uint32_t transformBits = 0;        // TransformChanged
  EventTouch* touch = nullptr;       // touch events
};

using ListenerId = uint64_t;
using NodeListener = std::function<void(const NodeEventArgs&)>;

class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> create(std::string name = "New Node");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity -----------------------------------------------------------------------------
  const std::string& name() const { return name_; }
  /// Also a change of the parent's (its children are found by name).
  void setName(std::string name);
  const std::string& id() const { return id_; }
  void setId(std::string id) { id_ = std::move(id); }

  // --- hierarchy ----------------------------------------------------------------------------
  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  /// Appends `child` (detaching it from any previous parent).
  void addChild(std::shared_ptr<Node> child);
  /// Inserts at `index`; an index past the end means the end.
  void insertChild(std::shared_ptr<Node> child, size_t index);
  void removeChild(Node* child);
  /// Detaches this node from its parent (keeps it alive while the caller holds it).
  std::shared_ptr<Node> removeFromParent();
  int siblingIndex() const;
  /// Moves the node among its siblings; an index past the end places it last.
  void setSiblingIndex(int index);
  Node* getChildByName(std::string_view name) const;
  /// Visits this node and every descendant, the node first, in child order.
  void walk(const std::function<void(Node&)>& visit);
  /// The topmost ancestor (the scene, for nodes in one).
  Node* root();
  const Node* root() const;
  std::shared_ptr<Node> self() { return shared_from_this(); }

  // --- state --------------------------------------------------------------------------------
  bool active() const { return active_; }
  void setActive(bool active);
  bool activeInHierarchy() const;
  uint32_t layer() const { return layer_; }
  void setLayer(uint32_t layer) { layer_ = layer; }

  // --- transform ----------------------------------------------------------------------------
  Vec3 position() const { return position_; }
  void setPosition(Vec3 p);
  void setPosition(float x, float y, float z = 0) { setPosition({x, y, z}); }
  /// Rotation about z in degrees (counter-clockwise). `angle` is the scripts' name for it.
  float angle() const { return angle_; }
  void setAngle(float degrees);
  Vec3 scale() const { return scale_; }
  void setScale(Vec3 s);
  void setScale(float x, float y, float z = 1) { setScale({x, y, z}); }

  const Mat4& worldMatrix() const;
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  /// Scale accumulated from the root (signs included): a mirrored ancestor flips it.
  Vec3 worldScale() const;
  float worldAngle() const;

  // --- components ---------------------------------------------------------------------------
  template <class T> T* getComponent() const;
  template <class T> std::vector<T*> getComponents() const;
  /// Adds a T, after the components its class requires (T::RequiredComponents) when the node
  /// lacks them. By name, from scene files and the page, see ClassRegistry::addComponent.
  template <class T> T* addComponent();
  /// Finds a component by registered class name ("Vorlane", "cc.Sprite", …).
  Component* getComponentByName(std::string_view className) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  /// Adds an already built component (used by the scene loader and addComponent).
  Component* attachComponent(std::shared_ptr<Component> c);
  /// Removes a component at the end of the frame (after onDisable / onDestroy); at once when the
  /// node is not in the running scene.
  void destroyComponent(Component* c);

  // --- events -------------------------------------------------------------------------------
  ListenerId on(NodeEvent type, NodeListener listener, const void* owner = nullptr);
  void off(NodeEvent type, ListenerId id);
  /// Removes every listener of `type`, or only those registered with `owner`.
  void offAll(NodeEvent type, const void* owner = nullptr);
  void emit(NodeEvent type, const NodeEventArgs& args);
  bool hasListeners(NodeEvent type) const;

  // --- lifetime -----------------------------------------------------------------------------
  /// Marks the node for destruction; it is detached and its components destroyed at the end of
  /// the frame (immediately when the node is not in the running scene).
  void destroy();
  bool isValid() const { return !destroyed_; }
  bool pendingDestroy() const { return destroyRequested_; }

  // Engine-internal hooks (director, scene loader).
  bool isPersistRoot() const { return persistRoot_; }
  void setPersistRoot(bool p) { persistRoot_ = p; }
  bool isSceneRoot() const { return sceneRoot_; }
  void markSceneRoot() { sceneRoot_ = true; }
  /// True when the root of this node's tree is the director's running scene.
  bool attachedToRunningScene() const { return engine() != nullptr; }
  /// The engine whose running scene this node is in; null outside it.
  EngineContext* engine() const;
  void destroyImmediate();
  /// Components in this subtree that the frame pass `p` has to call (ComponentLifecycle::waitsFor),
  /// all of them, or only those below this node; kept up to date as components are enabled,
  /// disabled and started and as nodes are linked and unlinked, so the director's passes leave out
  /// what has nothing to call (a long level's thousands of markers) without looking at it.
  /// Grows whenever something that decides where this node draws may have changed: its local
  /// transform, its components or their reflected fields, its child list (a child renamed or
  /// asked to go included). The scene renderer keeps bounds of runs of leaf children and checks
  /// them against it; the terrain keeps its list of markers by it.
  uint32_t revision() const { return revision_; }
  void noteChanged() { ++revision_; }
  uint32_t passWork(FramePass p) const { return ownWork_[index(p)] + workBelow_[index(p)]; }
  uint32_t passWorkBelow(FramePass p) const { return workBelow_[index(p)]; }
  /// Of passWork, this node's own components'.
  uint32_t passWorkHere(FramePass p) const { return ownWork_[index(p)]; }

 protected:
  explicit Node(std::string name);

 private:
  friend class Director;
  friend class EngineContext;
  friend struct ComponentLifecycle;
  template <class... R> void addRequired(Requires<R...>);
  void invalidateWorld() const;
  void onHierarchyActiveChanged(bool nowActive);
  /// Takes `child` out of the child list, its counts out of the ancestors', with no lifecycle calls.
  void unlinkChild(Node* child);
  static size_t index(FramePass p) { return static_cast<size_t>(p); }
  /// One of this node's components changed the passes it waits for by `delta`.
  void countPassWork(const std::array<int, kFramePasses>& delta);
  /// `delta` × this subtree's counts joins (1) or leaves (−1) the counts of its ancestors.
  void countSubtreeInAncestors(int delta);
  void addToWorkBelowOfAncestors(const std::array<int, kFramePasses>& delta);

  std::string name_;
  std::string id_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;

  bool active_ = true;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool persistRoot_ = false;
  bool sceneRoot_ = false;
  EngineContext* engine_ = nullptr;  // set on the running scene's root only
  uint32_t layer_ = 1u << 30;  // DEFAULT

  Vec3 position_{};
  float angle_ = 0;
  Vec3 scale_{1, 1, 1};
  mutable Mat4 world_;
  mutable bool worldDirty_ = true;

  struct Listener {
    NodeEvent type;
    ListenerId id;
    const void* owner;
    NodeListener fn;
  };
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;

  uint32_t revision_ = 0;
  std::array<uint32_t, kFramePasses> ownWork_{};    // this node's components waiting for each pass
  std::array<uint32_t, kFramePasses> workBelow_{};  // the same, summed over the children's subtrees
};

/// True when `a` comes before `b` in a depth-first walk of their tree (a node before its children,
/// children in child order); false for the same node and for nodes of different trees.
bool precedesInTree(const Node& a, const Node& b);

}  // namespace vl

namespace vl {

template <class T> T* Node::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) return t;
  return nullptr;
}

template <class T> std::vector<T*> Node::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) out.push_back(t);
  return out;
}

template <class T> T* Node::addComponent() {
  if constexpr (requires { typename T::RequiredComponents; }) addRequired(typename T::RequiredComponents{});
  return static_cast<T*>(attachComponent(std::make_shared<T>()));
}

template <class... R> void Node::addRequired(Requires<R...>) {
  // By class name, as the registry checks: a subclass of R does not stand in for it.
  ((getComponentByName(R::kClassName) ? void() : void(addComponent<R>())), ...);
}

}  // namespace vl
