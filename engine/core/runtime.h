// runtime.h — the little state the scene graph shares with the director: which scene is
// running, and what waits to be destroyed at the end of the frame.
#pragma once

#include <memory>

namespace vl {

class Node;
class Component;

namespace runtime {

/// The director's running scene root; nodes under it have their components driven.
void setRunningScene(Node* scene);
Node* runningScene();

/// Deferred destruction: queued objects are destroyed by flushDestroyed() at the end of the frame.
void queueDestroy(std::shared_ptr<Node> node);
void queueDestroy(std::shared_ptr<Component> component);
void flushDestroyed();

}  // namespace runtime
}  // namespace vl
