// Paths from the scene root, as the JS bridge and tests name nodes.
#include <gtest/gtest.h>

#include "engine/app/node_path.h"

using namespace vl;

// Builds a four-level scene chain and looks nodes up by slash-separated names, then turns nodes
// back into paths. The root's own name is never part of a path, so the root itself gives an empty
// string.
TEST(NodePath, FindsByUtf8NamesAndRoundTrips) {
  auto scene = Node::create("scene");
  auto canvas = Node::create("Canvas");
  auto button = Node::create("button1");
  auto label = Node::create("基础组件");
  scene->addChild(canvas);
  canvas->addChild(button);
  button->addChild(label);

  EXPECT_EQ(findNodeByPath(scene.get(), "Canvas/button1/基础组件"), label.get());
  EXPECT_EQ(findNodeByPath(scene.get(), "/Canvas//button1/"), button.get());
  EXPECT_EQ(nodePath(*label), "Canvas/button1/基础组件");
  EXPECT_EQ(nodePath(*scene), "");
  // Each step must equal a direct child's whole name: "button1" is not directly under the root,
  // and a prefix of a name finds nothing.
  for (const char* missing : {"Canvas/button2", "button1", "Canvas/button1/基础组件/x", "基础"})
    EXPECT_EQ(findNodeByPath(scene.get(), missing), nullptr) << missing;
  EXPECT_EQ(findNodeByPath(nullptr, "Canvas"), nullptr);
}
