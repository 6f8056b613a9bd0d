// scene_renderer.h — draws the running scene through the render device, once per frame.
//
// Per frame: every enabled camera of the scene by ascending priority; for each, a pass over the
// full canvas that clears to the camera's colour when its clear flags have the colour bit, with
// the view from the camera node's world position and rotation and an orthographic projection
// orthoHeight × 2 units high (width from the canvas aspect). Then the nodes the camera sees, in
// node-tree order (render_order.h), each drawing its enabled renderers in component order:
//   Sprite       simple or sliced quads, tinted by colour × UIOpacity, frame texture
//   Label        its rasterised text on a quad over the content box, tinted likewise
//   MeshRenderer (only with a UIMeshRenderer) the mesh with material slot 0: the terrain effect
//                "../vorlane/vorlane-sprite" samples mainTexture at altlasUV; any other effect
//                draws the mesh textured with mainTexture and tinted by the opacity; no material
//                or no mesh → not drawn
//   DebugShapes  world-space lines and fills, untextured
// A sprite whose corners all lie beyond one edge of the camera's view is left out (it would draw
// nothing). A node with many children has them cut into runs of consecutive leaves whose drawing
// stays inside their content rectangles (sprites, labels); a run whose bounds lie wholly beyond
// one edge of the view is passed over without visiting its nodes, so a long level's thousands of
// markers cost what is on screen. A run's bounds are kept in its parent's frame and taken again
// when a child's revision (Node::revision: transform, components, fields) or the child list moved on.
// Textures and meshes are uploaded on first use and kept in step with their assets (pixels,
// sampler state, a mesh's revision: updated on the device, not created anew); GPU copies of
// assets that died or of destroyed meshes are released.
//
// Wiring (the engine's, engine/app/engine.cpp): the game hands it its device once (setDevice),
// and the director's render slot calls renderScene for the running scene. The canvas size comes
// from the engine's View, which the platform keeps current.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/render_types.h"
#include "engine/ui/label_raster.h"
#include "engine/ui/render_order.h"

namespace vl {

namespace gfx {
class RenderDevice;
}
class Texture2D;
class Mesh;
class Sprite;
class Label;
class MeshRenderer;
class DebugShapes;
class View;
class UITransform;

class SceneRenderer {
 public:
  struct FrameStats {
    int cameras = 0, sprites = 0, labels = 0, meshes = 0, debugShapes = 0;
    int nodesPassedOver = 0;  ///< children in runs out of view, left without a visit
  };

  /// Draws on the canvas `view` describes.
  explicit SceneRenderer(const View& view);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws with `device` from now on (not owned; nullptr stops drawing). Cached GPU copies made on
  /// an earlier device are forgotten.
  void setDevice(gfx::RenderDevice* device);
  bool hasDevice() const { return device_ != nullptr; }

  void renderScene(Node& scene);
  /// The start-up splash: clears to `background` and draws `logo` centred at its own pixel size
  /// × displayRatio × (canvas height ÷ 720), fading in over the first 0.3 s of `elapsedSeconds`.
  void renderSplash(Color background, const std::shared_ptr<Texture2D>& logo, float elapsedSeconds,
                    float displayRatio = 1);

  const FrameStats& lastFrame() const { return stats_; }
  /// Releases every cached GPU copy (page unload, device loss, tests).
  void releaseResources();
  size_t cachedTextures() const { return textures_.size(); }
  size_t cachedMeshes() const { return meshes_.size(); }
  /// The platform's text service labels rasterise through (the engine lends it to its scene).
  LabelRasterizer& labelRasterizer() { return labelRasterizer_; }

 private:
  struct TextureEntry {
    std::weak_ptr<Texture2D> texture;
    gfx::TextureId id;
    uint32_t pixelsVersion = 0, samplerVersion = 0;
  };
  struct MeshEntry {
    std::weak_ptr<Mesh> mesh;
    gfx::MeshId id;
    uint32_t revision = 0;  // the mesh's revision the device copy holds
  };

  /// Device id for the texture (uploaded / refreshed as needed); 0 (white) for an empty texture.
  gfx::TextureId textureId(const std::shared_ptr<Texture2D>& texture);
  /// Device id for the mesh (uploaded on first use, refilled in place when its revision moved
  /// on); 0 for a destroyed or empty mesh.
  gfx::MeshId meshId(const std::shared_ptr<Mesh>& mesh);
  enum class DrawKind : uint8_t { None, Sprite, Label, Mesh, Debug };
  DrawKind drawKind(Component& c);
  const UITransform* transformOf(const Node& node);
  /// True when every point (world space) lies beyond the same edge of the current camera's view
  /// (by more than `margin` in clip units).
  bool outsideView(std::span<const Vec3> points, float margin = 0) const;

  /// Runs of a node's children, bounded in the node's frame (the top of this file).
  struct LeafRuns {
    struct Run {
      size_t first = 0, last = 0;
      bool measured = false;
      uint64_t revisions = 0;  // the children's revisions summed when the bounds were taken
      bool bounded = false;    // every child a leaf whose drawing stays in its content rectangle
      Vec2 lo, hi;
    };
    std::weak_ptr<Node> parent;
    uint32_t revision = 0;  // the parent's when the runs were cut
    std::vector<Run> runs;
    std::vector<ChildRange> out;  // the current camera's: runs wholly out of its view
  };
  /// The draw walk's question (render_order.h): the runs of `parent`'s children out of view.
  std::span<const ChildRange> childrenOutOfView(Node& parent);
  void measureRun(const Node& parent, LeafRuns::Run& run);
  void drawNode(Node& node, float opacity);
  void drawSprite(Sprite& sprite, float opacity);
  void drawLabel(Label& label, float opacity);
  void drawMesh(MeshRenderer& renderer, float opacity);
  void drawDebug(DebugShapes& shapes, float opacity);
  void releaseDead();

  const View& view_;
  gfx::RenderDevice* device_ = nullptr;  // not owned
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  LabelRasterizer labelRasterizer_;
  FrameStats stats_;
  ClassAnswers<DrawKind> drawKinds_;
  ComponentCast<UITransform> asTransform_;
  std::unordered_map<const Node*, LeafRuns> leafRuns_;
  Mat4 viewProjection_;                         // the current camera's world → clip transform
  std::vector<gfx::SpriteVertex> spriteVertices_;  // reused from sprite to sprite
};

}  // namespace vl
