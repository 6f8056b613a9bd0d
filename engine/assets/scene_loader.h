// scene_loader.h — builds a node tree from a scene document.
//
// Scene document (JSON, written by the project, one per scene):
//   { "name": "scene_BASE1",
//     "nodes": [ <node>, … ] }                         root nodes, in order
//   <node> = { "name": "Canvas", "id": "…", "active": true, "layer": 33554432,
//              "position": [x, y, z], "angle": degrees, "scale": [x, y, z],
//              "components": [ { "type": "cc.UITransform", "id": "…", "enabled": true,
//                                "props": { "_contentSize": [w, h], … } }, … ],
//              "children": [ <node>, … ] }
//   property values: numbers, booleans, strings; vectors [x, y(, z)]; colours [r, g, b, a];
//   point lists [[x, y, z], …]; references { "node": "<id>" }, { "component": "<id>" },
//   { "asset": "<uuid>" }; null for none.
//
// Problems (broken JSON, unknown classes or properties, wrong types, dangling references) are
// reported on the console and skipped: what is valid is built. Nothing throws out of the loader.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace vl {

class AssetDatabase;
class ClassRegistry;

/// Nesting a scene may have; deeper nodes are dropped with a message. Every walk of the node tree
/// recurses once per level, and no real scene comes near this.
inline constexpr int kMaxSceneDepth = 256;

/// Parses `text` into a scene root node (not yet running): components are made by `classes`,
/// asset references found in `assets`. nullptr when the document as a whole is unusable;
/// individual bad entries are skipped with a message.
std::shared_ptr<Node> loadSceneDocument(std::string_view text, std::string_view sourceName, const ClassRegistry& classes,
                                        const AssetDatabase& assets);

}  // namespace vl
