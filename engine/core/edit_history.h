// edit_history.h — edits of the running scene as commands with an inverse, and their undo stack.
//
// Every edit (a node moved, a property written, a node added or removed) is one EditCommand: a
// redo and an undo that each answer whether they could run. The history keeps the last
// kMaxSteps steps (the oldest are dropped), clears redo on a new edit, and folds the commands
// between beginGroup() and endGroup() into one step, so that a whole drag undoes at once.
//
// Commands name nodes by NodeRef (weak), never by raw pointer: a node that is gone answers
// "gone" and the step fails with a message instead of touching freed memory. A removed node is
// kept alive by the command that removed it, so undoing puts back the very same node (same id,
// same components), and later steps that name it find it again.
//
//   EditHistory& h = engine.edits();
//   h.perform(moveNodeCommand(node, {10, 20, 0}));    // runs it, then keeps it
//   h.undo(); h.redo();
//
// The engine owns one and lends it to its scene (EngineContext::find<EditHistory>()), so that a
// drag component can open and close its group; a scene switch starts a new history.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/value.h"

namespace vl {

class ClassRegistry;

struct EditCommand {
  std::string label;                 ///< what the step does, for messages ("move Canvas/ball")
  std::function<bool()> redo;        ///< runs the edit; false (with a message) when it cannot
  std::function<bool()> undo;        ///< runs its inverse
};

class EditHistory {
 public:
  static constexpr std::size_t kMaxSteps = 256;

  /// Runs `command` and keeps it as the next step (or as part of the open group); a command that
  /// cannot run is not kept. Redo is cleared.
  bool perform(EditCommand command);
  /// Keeps a command whose edit has already happened (a drag's move).
  void record(EditCommand command);

  bool undo();
  bool redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }

  /// Commands until the matching endGroup() are one step; groups nest (the outermost counts).
  void beginGroup(std::string label = "group");
  void endGroup();
  bool groupOpen() const { return groupDepth_ > 0; }

  /// Edits since the scene was loaded or saved: false again when undo or redo comes back there.
  bool dirty() const;
  void markSaved();
  /// Forgets every step (a new scene).
  void clear();
  /// The history belongs to one scene: edits of another (a scene switch) start it anew. Every
  /// entry point calls this with the scene it edits.
  void editing(Node& scene);

  /// Drags are recorded only while studio editing is on; the demo's own drags leave no steps.
  void setRecordDrags(bool on) { recordDrags_ = on; }
  bool recordDrags() const { return recordDrags_; }
  /// A drag of `node` started / ended: the whole drag becomes one move step.
  void dragStarted(Node& node);
  void dragEnded(Node& node);

 private:
  struct Step {
    std::string label;
    std::vector<EditCommand> commands;
    std::size_t serial = 0;  ///< identifies the state this step leads to
  };
  void push(Step step);

  std::deque<Step> undo_;
  std::vector<Step> redo_;
  std::optional<Step> group_;
  int groupDepth_ = 0;
  std::size_t nextSerial_ = 1;
  std::size_t baseSerial_ = 0;   ///< the state below the oldest step kept (0: as loaded)
  std::size_t savedSerial_ = 0;  ///< the state last loaded or saved
  bool recordDrags_ = false;
  struct Drag {
    NodeRef node;
    Vec3 from;
  };
  std::vector<Drag> drags_;
  std::weak_ptr<Node> scene_;
};

// ---- the commands --------------------------------------------------------------------------

/// A live node of the scene graph (not destroyed, not being destroyed); null otherwise.
std::shared_ptr<Node> liveNode(const NodeRef& ref);

/// Moves `node` (local position) to `to`; undo puts it back at `from`.
EditCommand moveNodeCommand(Node& node, Vec3 from, Vec3 to);
/// Writes `after` into `property` of `component` through the registry's rule path; undo writes
/// `before` back. It reads nothing itself: writePropertyEdit reads the value being replaced, runs
/// the write and makes the command only when it was stored.
EditCommand propertyCommand(Component& component, std::string property, Value before, Value after,
                            const ClassRegistry& classes);
/// Writes a property and returns its command; none (with the registry's message) when refused,
/// unknown, or without a getter to read the value it replaces.
std::optional<EditCommand> writePropertyEdit(Component& component, std::string_view property, const Value& value,
                                             const ClassRegistry& classes);
/// Puts `child` (detached) under `parent` at `index`; undo takes it out again and keeps it.
EditCommand insertNodeCommand(std::shared_ptr<Node> child, Node& parent, std::size_t index, std::string label);
/// Takes `node` out of its parent; undo puts it back at its index.
EditCommand removeNodeCommand(Node& node, std::string label);

}  // namespace vl
