/*
 * Keeps edits as steps on an undo and a redo stack, and builds the commands those steps hold. A
 * new edit enters through perform, which runs it first, or record, which takes one already done;
 * both add to the open group or push a step of their own. Undo and redo move whole steps between
 * the stacks. Each step carries a serial naming the state it leads to, and comparing serials tells
 * whether the scene differs from its saved state.
 */
#include "engine/core/edit_history.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace vl {

// ---- the stack -------------------------------------------------------------------------------

bool EditHistory::perform(EditCommand command) {
  if (!command.redo || !command.undo) return false;
  if (!command.redo()) return false;
  record(std::move(command));
  return true;
}

void EditHistory::record(EditCommand command) {
  // Commands in a group leave redo_ alone until endGroup pushes the step, so a group that stays
  // empty costs no redo.
  if (group_) {
    group_->commands.push_back(std::move(command));
    return;
  }
  Step step;
  step.label = command.label;
  step.commands.push_back(std::move(command));
  push(std::move(step));
}

void EditHistory::push(Step step) {
  // Serials are not reused: save at 2, undo to 1, and a new edit gets 3, so it can't pass for the
  // saved state.
  step.serial = nextSerial_++;
  redo_.clear();
  undo_.push_back(std::move(step));
  while (undo_.size() > kMaxSteps) {
    // The dropped step's result becomes the bottom state. In a fresh history the 257th step drops
    // serial 1, so undoing all the rest ends at 1, not 0, and still counts as dirty against a save
    // at 0.
    baseSerial_ = undo_.front().serial;
    undo_.pop_front();
  }
}

bool EditHistory::undo() {
  if (groupOpen()) {
    warn("undo: a group of edits is open (", group_->label, "); end it first");
    return false;
  }
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // Newest command first, since a later one may build on what an earlier one did.
  for (auto it = step.commands.rbegin(); it != step.commands.rend(); ++it)
    if (!it->undo()) {
      warn("undo: '", it->label, "' could not be undone; that step is dropped, and redo with it");
      redo_.clear();
      return false;
    }
  redo_.push_back(std::move(step));
  return true;
}

bool EditHistory::redo() {
  if (groupOpen()) {
    warn("redo: a group of edits is open (", group_->label, "); end it first");
    return false;
  }
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  for (auto& c : step.commands)
    if (!c.redo()) {
      warn("redo: '", c.label, "' could not be redone; the steps after it are dropped");
      redo_.clear();
      return false;
    }
  // Put back directly rather than through push, which would clear the remaining redo steps and
  // give this one a new serial.
  undo_.push_back(std::move(step));
  return true;
}

void EditHistory::beginGroup(std::string label) {
  // Only the outermost call opens the step and sets its label; inner calls just deepen the count.
  if (groupDepth_++ == 0) {
    group_ = Step{};
    group_->label = std::move(label);
  }
}

void EditHistory::endGroup() {
  if (groupDepth_ == 0) {
    warn("endGroup: no group of edits is open");
    return;
  }
  if (--groupDepth_ > 0) return;
  Step step = std::move(*group_);
  group_.reset();
  if (!step.commands.empty()) push(std::move(step));
}

bool EditHistory::dirty() const {
  // With nothing left to undo, the scene is at the bottom state. After a save at serial 1, undoing
  // that step gives 0 and dirty; redoing it gives 1 and clean.
  const std::size_t current = undo_.empty() ? baseSerial_ : undo_.back().serial;
  return current != savedSerial_ || groupOpen();
}

void EditHistory::markSaved() { savedSerial_ = undo_.empty() ? baseSerial_ : undo_.back().serial; }

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  group_.reset();
  groupDepth_ = 0;
  drags_.clear();
  // One fresh serial for both makes the new start clean and distinct from every earlier state.
  baseSerial_ = savedSerial_ = nextSerial_++;
}

void EditHistory::editing(Node& scene) {
  // A scene that has since been freed locks to null, so it also counts as a different one.
  if (scene_.lock().get() == &scene) return;
  clear();
  scene_ = scene.weak_from_this();
}

void EditHistory::dragStarted(Node& node) {
  if (!recordDrags_) return;
  // Must come before the drag is stored, because a change of scene clears drags_.
  editing(*node.root());
  // A second start without an end replaces the first, leaving one start position per node.
  std::erase_if(drags_, [&](const Drag& d) { return d.node.lock().get() == &node; });
  drags_.push_back({node.weak_from_this(), node.position()});
}

void EditHistory::dragEnded(Node& node) {
  for (auto it = drags_.begin(); it != drags_.end(); ++it) {
    if (it->node.lock().get() != &node) continue;
    const Vec3 from = it->from;
    drags_.erase(it);
    // The drag has already moved the node, so the command is recorded without being run. A node
    // dropped exactly where it began leaves no step.
    if (from != node.position()) record(moveNodeCommand(node, from, node.position()));
    return;
  }
}

// ---- the commands ----------------------------------------------------------------------------

std::shared_ptr<Node> liveNode(const NodeRef& ref) {
  auto n = ref.lock();
  return n && n->isValid() && !n->pendingDestroy() ? n : nullptr;
}

namespace {

bool gone(const std::string& label) {
  warn(label, ": the node is gone");
  return false;
}

}  // namespace

EditCommand moveNodeCommand(Node& node, Vec3 from, Vec3 to) {
  NodeRef ref = node.weak_from_this();
  std::string label = "move " + node.name();
  auto place = [ref, label](Vec3 p) {
    auto n = liveNode(ref);
    if (!n) return gone(label);
    n->setPosition(p);
    return true;
  };
  return {label, [place, to] { return place(to); }, [place, from] { return place(from); }};
}

EditCommand propertyCommand(Component& component, std::string property, Value before, Value after,
                            const ClassRegistry& classes) {
  std::weak_ptr<Component> ref = component.weak_from_this();
  std::string label = "set " + std::string(component.className()) + "." + property;
  // The registry is captured by reference and must outlive the command; the component is held
  // weakly and checked on each run.
  auto write = [ref, property, label, &classes](const Value& v) {
    auto c = ref.lock();
    if (!c || c->pendingDestroy() || !c->node() || !c->node()->isValid()) return gone(label);
    return classes.set(*c, property, v);
  };
  return {label, [write, after] { return write(after); }, [write, before] { return write(before); }};
}

std::optional<EditCommand> writePropertyEdit(Component& component, std::string_view property, const Value& value,
                                             const ClassRegistry& classes) {
  const ClassInfo* info = classes.find(component.className());
  const PropertyInfo* p = info ? info->find(property) : nullptr;
  if (!p) {
    warn("edit: ", component.className(), " has no property '", property, "'");
    return std::nullopt;
  }
  if (!p->get) return std::nullopt;
  // Read before the write below replaces it, as undo needs the old value.
  Value before = p->get(component);
  if (!ClassRegistry::write(component, *p, value, "edit")) return std::nullopt;
  // Undo and redo replay what was stored, after the property's rule: the same value both ways.
  return propertyCommand(component, p->name, std::move(before), p->get(component), classes);
}

EditCommand insertNodeCommand(std::shared_ptr<Node> child, Node& parent, std::size_t index, std::string label) {
  NodeRef parentRef = parent.weak_from_this();
  auto held = std::make_shared<std::shared_ptr<Node>>(std::move(child));  // alive while undone
  NodeRef childRef = *held;
  // `put` shares ownership of the child, so the node survives while it is out of the tree; `take`
  // needs only a weak reference.
  auto put = [parentRef, held, index, label] {
    auto p = liveNode(parentRef);
    if (!p || !*held || !(*held)->isValid()) return gone(label);
    p->insertChild(*held, index);
    return true;
  };
  auto take = [childRef, label] {
    auto n = liveNode(childRef);
    if (!n) return gone(label);
    n->removeFromParent();
    return true;
  };
  return {std::move(label), put, take};
}

// Make this command while the node is still under its parent, since the parent and index are read
// here. Removal is insertion with redo and undo swapped, so running redo takes the node out.
EditCommand removeNodeCommand(Node& node, std::string label) {
  Node* parent = node.parent();
  const std::size_t index = static_cast<std::size_t>(node.siblingIndex());
  EditCommand inserted = insertNodeCommand(node.self(), *parent, index, std::move(label));
  return {inserted.label, inserted.undo, inserted.redo};
}

}  // namespace vl
