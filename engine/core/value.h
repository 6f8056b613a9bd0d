// value.h — the dynamic value that crosses the reflection boundary: scene loading, the JS bridge
// and UsefulTools' property reads all move property values as a vl::Value.
//
// References to nodes and components are weak: the referenced object may be destroyed before its
// user, and a dead reference reads as none.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/angle_frame.h"
#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace vl {

class Node;
class Component;

using NodeRef = std::weak_ptr<Node>;
using ComponentRef = std::weak_ptr<Component>;
using AssetRef = std::shared_ptr<Asset>;

using Value = std::variant<std::monostate, bool, double, std::string, Vec3, Color, std::vector<Vec3>,
                           NodeRef, ComponentRef, AssetRef, AngleFrameList>;

inline bool isNone(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace vl
