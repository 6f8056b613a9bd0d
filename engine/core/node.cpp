/*
 * Implements a scene tree in which parents share ownership of their children and children point
 * back with raw pointers. Attaching and detaching go through insertChild and unlinkChild, which
 * keep the ancestors' per-pass work counts in step with the tree; cached world matrices are marked
 * stale on the way and rebuilt on the next read. Component lifecycle calls follow when a subtree's
 * activity in the running scene flips. Destroying a node queues it with the engine found at the
 * root, or runs at once when there is none.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/engine_context.h"

namespace vl {

std::shared_ptr<Node> Node::create(std::string name) {
  // Nodes must be owned by a shared_ptr: removeFromParent and destroyImmediate call
  // shared_from_this, which throws for an object without such an owner.
  return std::shared_ptr<Node>(new Node(std::move(name)));
}

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() {
  // A child also held elsewhere outlives this node, so its raw parent pointer must not be left
  // behind.
  for (auto& c : children_) c->parent_ = nullptr;
}

// --- hierarchy ------------------------------------------------------------------------------

void Node::addChild(std::shared_ptr<Node> child) { insertChild(std::move(child), children_.size()); }

void Node::insertChild(std::shared_ptr<Node> child, size_t index) {
  if (!child || child.get() == this) return;
  // Climbs from this node to the root. Meeting the child on the way means the new link would close
  // a cycle, and upward loops such as root() would never end.
  for (Node* p = this; p; p = p->parent_)
    if (p == child.get()) {
      engineError("addChild: a node cannot become a child of its own descendant (", child->name(), ")");
      return;
    }
  // Read before the unlink cuts the parent chain that activity depends on. A move between two
  // active parents gives true before and after, so no component is disabled and enabled again.
  const bool wasActive = child->parent_ && child->activeInHierarchy() && child->attachedToRunningScene();
  // Unlinked without lifecycle calls: a node that stays active in the running scene keeps its
  // components enabled; onHierarchyActiveChanged below covers a change either way.
  if (child->parent_) child->parent_->unlinkChild(child.get());
  child->parent_ = this;
  // The index is clamped after the unlink, when a move within one parent has already shortened the
  // list: A of [A, B, C] sent to index 3 lands at 2, giving [B, C, A].
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
  child->countSubtreeInAncestors(1);
  noteChanged();
  child->invalidateWorld();
  const bool nowActive = child->activeInHierarchy() && child->attachedToRunningScene();
  if (nowActive != wasActive) child->onHierarchyActiveChanged(nowActive);
}

void Node::removeChild(Node* child) {
  if (!child || child->parent_ != this) return;
  auto keep = child->self();  // alive until the end of this call
  // Activity has to be read while still linked, but the disable calls run after the unlink, so
  // components then see a node that already has no parent.
  const bool wasActive = child->activeInHierarchy() && child->attachedToRunningScene();
  unlinkChild(child);
  child->invalidateWorld();
  if (wasActive) child->onHierarchyActiveChanged(false);
}

void Node::unlinkChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Must come before parent_ is cleared, since the subtraction starts at that pointer and would
  // reach no ancestor afterwards.
  child->countSubtreeInAncestors(-1);
  child->parent_ = nullptr;
  children_.erase(it);
  noteChanged();
}

std::shared_ptr<Node> Node::removeFromParent() {
  // The parent may hold the last reference; this one keeps the node alive and passes ownership to
  // the caller.
  auto keep = shared_from_this();
  if (parent_) parent_->removeChild(this);
  return keep;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
  if (it == sib.end()) return;
  // Where it lands once taken out: already there, nothing changes (a sort sets every index).
  const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), sib.size() - 1);
  if (static_cast<size_t>(it - sib.begin()) == at) return;
  // Holds the node while the list has no entry for it. Order affects neither matrices nor work
  // counts, so neither is touched.
  auto keep = *it;
  sib.erase(it);
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), keep);
  parent_->noteChanged();
}

Node* Node::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name && !c->destroyRequested_) return c.get();
  return nullptr;
}

void Node::walk(const std::function<void(Node&)>& visit) {
  // Runs before the child list is copied, so children this call adds here are walked too, while
  // those added here during the children's visits are not.
  visit(*this);
  // A copy: the visitor may add or remove children.
  auto kids = children_;
  for (auto& c : kids) c->walk(visit);
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

const Node* Node::root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

EngineContext* Node::engine() const { return root()->engine_; }

// Compares the two root-to-node paths at the first place they differ: for root/A/x and root/B that
// is A against B, decided by sibling index. A node does not precede itself, and nodes of different
// trees give false both ways.
bool precedesInTree(const Node& a, const Node& b) {
  const auto chain = [](const Node& n) {  // root first
    std::vector<const Node*> out;
    for (const Node* p = &n; p; p = p->parent()) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
  };
  const auto ca = chain(a), cb = chain(b);
  if (ca.front() != cb.front()) return false;
  size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size() || i == cb.size()) return ca.size() < cb.size();  // an ancestor comes first
  return ca[i]->siblingIndex() < cb[i]->siblingIndex();
}

// --- state ----------------------------------------------------------------------------------

void Node::setActive(bool active) {
  if (active_ == active) return;
  // Tests only the chain above, because the node's own flag is what changes. Under an inactive
  // parent the flag is just stored, and onHierarchyActiveChanged reads it when the parent turns
  // active.
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  const bool inScene = attachedToRunningScene();
  active_ = active;
  if (parentActive && inScene) onHierarchyActiveChanged(active);
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::onHierarchyActiveChanged(bool nowActive) {
  // Components of this node first, then children (node-first order, as loading expects).
  auto comps = components_;
  if (nowActive) {
    // All components are loaded before the first is enabled, so enabling can count on loaded
    // siblings. enabled_ is read in the second loop and so reflects changes made while loading.
    for (auto& c : comps) ComponentLifecycle::load(*c);
    for (auto& c : comps)
      if (c->enabled_) ComponentLifecycle::enable(*c);
  } else {
    for (auto& c : comps) ComponentLifecycle::disable(*c);
  }
  auto kids = children_;
  // A child switched off by its own flag was inactive before and stays so; its whole subtree is
  // skipped.
  for (auto& k : kids)
    if (k->active_) k->onHierarchyActiveChanged(nowActive);
}

// --- frame pass counts ------------------------------------------------------------------------

void Node::countPassWork(const std::array<int, kFramePasses>& delta) {
  // The sum is taken in signed arithmetic because a delta may be negative: 3 with a delta of -1
  // becomes 2.
  for (size_t p = 0; p < kFramePasses; ++p) ownWork_[p] = static_cast<uint32_t>(static_cast<int>(ownWork_[p]) + delta[p]);
  addToWorkBelowOfAncestors(delta);
}

void Node::countSubtreeInAncestors(int delta) {
  std::array<int, kFramePasses> d{};
  bool any = false;
  for (size_t p = 0; p < kFramePasses; ++p) {
    // A subtree counts as the node's own work plus all below it. With 1 own and 2 below in a pass,
    // detaching (delta -1) takes 3 from each ancestor.
    d[p] = delta * static_cast<int>(ownWork_[p] + workBelow_[p]);
    any = any || d[p] != 0;
  }
  if (any) addToWorkBelowOfAncestors(d);
}

void Node::addToWorkBelowOfAncestors(const std::array<int, kFramePasses>& delta) {
  for (Node* a = parent_; a; a = a->parent_)
    for (size_t p = 0; p < kFramePasses; ++p)
      a->workBelow_[p] = static_cast<uint32_t>(static_cast<int>(a->workBelow_[p]) + delta[p]);
}

// --- transform ------------------------------------------------------------------------------

void Node::invalidateWorld() const {
  // Always walk on: a child read after this node was last invalidated is clean again.
  worldDirty_ = true;
  for (const auto& c : children_) c->invalidateWorld();
}

void Node::setPosition(Vec3 p) {
  position_ = p;
  noteChanged();
  // Marked stale before the event goes out, so a listener that reads worldMatrix gets the new
  // position.
  invalidateWorld();
  if (hasListeners(NodeEvent::TransformChanged)) emit(NodeEvent::TransformChanged, {TransformBit::POSITION, nullptr});
}

void Node::setAngle(float degrees) {
  angle_ = degrees;
  noteChanged();
  invalidateWorld();
  if (hasListeners(NodeEvent::TransformChanged)) emit(NodeEvent::TransformChanged, {TransformBit::ROTATION, nullptr});
}

void Node::setScale(Vec3 s) {
  scale_ = s;
  noteChanged();
  invalidateWorld();
  if (hasListeners(NodeEvent::TransformChanged)) emit(NodeEvent::TransformChanged, {TransformBit::SCALE, nullptr});
}

const Mat4& Node::worldMatrix() const {
  // A clean matrix implies clean ancestors, because invalidation covers the whole subtree and a
  // rebuild first refreshes the parent. With a parent at (10, 0) turned 90 degrees, a child at (5,
  // 0) ends up at (10, 5).
  if (worldDirty_) {
    Mat4 local = Mat4::fromTRS(position_, angle_, scale_);
    world_ = parent_ ? parent_->worldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vec3 Node::worldPosition() const {
  const Mat4& m = worldMatrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void Node::setWorldPosition(Vec3 p) {
  // Maps the point into the parent's space: under an unrotated parent at (10, 0) with scale 2,
  // world x 16 is stored as 3.
  setPosition(parent_ ? parent_->worldMatrix().affineInverse().transformPoint(p) : p);
}

Vec3 Node::worldScale() const {
  Vec3 s = scale_;
  // Multiplies axis by axis and leaves rotation out, so the result is not read from the world
  // matrix.
  for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->scale_.x, s.y * n->scale_.y, s.z * n->scale_.z};
  return s;
}

float Node::worldAngle() const {
  float a = angle_;
  // Degrees are summed without wrapping: 200 under 200 gives 400.
  for (const Node* n = parent_; n; n = n->parent_) a += n->angle_;
  return a;
}

// --- components -----------------------------------------------------------------------------

Component* Node::getComponentByName(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->destroyRequested_ && className == c->className()) return c.get();
  return nullptr;
}

Component* Node::attachComponent(std::shared_ptr<Component> c) {
  if (!c) return nullptr;
  // Set before load and enable so that those calls can already reach the node.
  c->node_ = this;
  c->work_ = c->frameWork();
  components_.push_back(c);
  noteChanged();
  if (activeInHierarchy() && attachedToRunningScene()) {
    ComponentLifecycle::load(*c);
    if (c->enabled_) ComponentLifecycle::enable(*c);
  }
  return c.get();
}

void Node::destroyComponent(Component* c) {
  if (!c || c->destroyRequested_) return;
  // Set first, so getComponentByName passes over the component even while it is still in the list
  // awaiting the queue.
  c->destroyRequested_ = true;
  noteChanged();
  for (auto& owned : components_)
    if (owned.get() == c) {
      if (EngineContext* running = engine()) {
        running->queueDestroy(owned);
      } else {
        auto keep = owned;
        ComponentLifecycle::destroy(*keep);
      }
      return;
    }
}

// --- events ---------------------------------------------------------------------------------

ListenerId Node::on(NodeEvent type, NodeListener listener, const void* owner) {
  // One counter serves all event types of this node, which lets emit find a listener by id alone.
  ListenerId id = nextListener_++;
  listeners_.push_back({type, id, owner, std::move(listener)});
  return id;
}

void Node::off(NodeEvent type, ListenerId id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.id == id; });
}

void Node::offAll(NodeEvent type, const void* owner) {
  // A null owner removes every listener of the type, whoever registered it.
  std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && (!owner || l.owner == owner); });
}

bool Node::hasListeners(NodeEvent type) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

void Node::emit(NodeEvent type, const NodeEventArgs& args) {
  // Collect first: a listener may add or remove listeners (or destroy the node).
  std::vector<ListenerId> ids;
  for (const auto& l : listeners_)
    if (l.type == type) ids.push_back(l.id);
  // Keeps the node alive if a listener drops its last reference. Unlike shared_from_this, this
  // yields null and does not throw when no shared_ptr owns the node.
  auto keep = weak_from_this().lock();
  for (ListenerId id : ids) {
    // Searched afresh for each id, as earlier listeners may have changed the list: removed ones
    // are skipped, and ones added meanwhile wait for the next emit.
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) continue;
    // A copy is called, because a listener that removes itself would otherwise destroy the
    // function while it runs.
    NodeListener fn = it->fn;
    fn(args);
  }
}

// --- lifetime -------------------------------------------------------------------------------

void Node::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  if (parent_) parent_->noteChanged();
}

void Node::destroy() {
  if (destroyRequested_) return;
  destroyRequested_ = true;
  // Its live children are others now (children found by name leave out those going).
  if (parent_) parent_->noteChanged();
  if (EngineContext* running = engine())
    running->queueDestroy(shared_from_this());
  else
    destroyImmediate();
}

void Node::destroyImmediate() {
  // Makes a repeated call harmless, for instance on a descendant already torn down by its
  // ancestor's walk.
  if (destroyed_) return;
  // Needed because removeChild takes the node out of the parent's list, which may hold the last
  // reference.
  auto keep = shared_from_this();
  destroyRequested_ = true;
  if (parent_) parent_->removeChild(this);  // disables the subtree when it was active
  walk([](Node& n) {
    auto comps = n.components_;
    for (auto& c : comps) ComponentLifecycle::destroy(*c);
    n.destroyed_ = true;
    n.destroyRequested_ = true;
    n.listeners_.clear();
  });
}

}  // namespace vl
