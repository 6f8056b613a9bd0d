// vorlane.h — "Vorlane": the terrain strip component.
//
// Control points (node-local design pixels, y up, z = 0) → segment points (Catmull-Rom samples)
// → outline vertices (the band) → a textured mesh on the node's MeshRenderer, optional end caps
// (`_headNode_`, `_tailNode_`), a ring fill through a MeshSprite and a static polygon collider on
// the child `physicContainerNode`. The per-frame update follows another strip or edits by the
// marker children "gizmo_1", "gizmo_2", …: each marker's transform-changed event says that it
// moved (whoever moved it: a drag, the page, a scene, physics on a rope), and the strip rebuilds
// when a moved marker's fingerprint changed.
//
// This class holds the properties and the lifecycle; every piece of geometry comes from the
// plain builders in terrain/builders. Files: vorlane.cpp (lifecycle, load, delegates),
// vorlane_properties.cpp (setter rules), vorlane_refresh.cpp (the full refresh, material, mesh,
// caps, fill, collider), vorlane_patch.cpp (the refresh of only what moved markers reach, which
// ends as the full refresh would), vorlane_editing.cpp (the per-frame update and markers),
// vorlane_after_physics.cpp (markers that physics moves, followed in the same frame).
//
// Failure rule: a failed check logs on the console and stops the refresh; the previous mesh and
// collider stay in place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/value.h"
#include "engine/ui/mesh_renderer.h"
#include "terrain/builders/collider_points.h"
#include "terrain/builders/point_style.h"
#include "terrain/builders/strip_mesh.h"
#include "terrain/builders/terrain_modes.h"

namespace vl {

class MeshSprite;
class PolygonCollider2D;

class Vorlane : public Component {
  VL_COMPONENT("Vorlane")

 public:
  using RequiredComponents = Requires<MeshRenderer>;

  /// Prefix of the marker children's names.
  static constexpr const char* kGizmoPrefix = "gizmo_";
  static constexpr const char* kHeadNodeName = "_headNode_";
  static constexpr const char* kTailNodeName = "_tailNode_";
  /// The edge frames' stretches and the corner pieces are parts of the strip's own renderer
  /// (mesh_renderer.h), in this order: one per distinct usable edge frame, in the list's order,
  /// then the outer corners, then the inner ones (drawn over the stretches).
  static constexpr size_t kOuterCornersPart = 0;  ///< after the edge frames' parts
  static constexpr size_t kInnerCornersPart = 1;
  /// Children that earlier builds drew those with, removed where a loaded scene still has them.
  static constexpr const char* kInnerCornersNodeName = "_innerCorners_";
  static constexpr const char* kOuterCornersNodeName = "_outerCorners_";
  static constexpr const char* kEdgeFramePrefix = "_edgeFrame_";
  /// True only inside a scene editor; this build is always the delivered application.
  static constexpr bool kEditorEnvironment = false;
  /// Markers are 80 × 80 design pixels.
  static constexpr float kGizmoSize = 80;
  /// Marker tint until a terrain frame supplies one (alpha already within the 200 cap).
  static constexpr Color kDefaultGizmoColor{255, 120, 40, 200};

  Vorlane();
  ~Vorlane() override;
  Vorlane(const Vorlane&) = delete;
  Vorlane& operator=(const Vorlane&) = delete;

  // --- serialized fields, in declaration order ---------------------------------------------
  bool _syncOnOff = false;
  NodeRef _syncTarget;
  TerrainRenderMode _renderMode = TerrainRenderMode::VERTICAL_MODE;
  TerrainUVRenderMode _renderUVMode = TerrainUVRenderMode::UV_REPEAT_GRID;
  std::shared_ptr<EffectAsset> _spEffectAsset;
  std::shared_ptr<SpriteFrame> _spFrame;
  bool _headTailFixedOnOff = false;
  std::shared_ptr<SpriteFrame> _headTailFrame;
  bool _updownFix = false;
  float _thickness = 0;          ///< local units; 0 → the frame's height
  Vec3 _offset{};                ///< z kept 0
  int _smoothness = 16;          ///< even, 0 … 32; 0 → no smoothing
  bool _headTailCloseOnoff = false;
  std::weak_ptr<MeshSprite> _innerMeshSprite;
  bool _physcisOnOff = false;
  float _physicsThickness = 0;   ///< local units; 0 → the frame's height
  Vec3 _offsetCollider{};        ///< z kept 0
  bool _visibleOnOff = true;
  bool _sortInXDirection = false;
  bool _editWhenRun = false;
  std::shared_ptr<SpriteFrame> _gizmotag;
  Color _gizmoColor = kDefaultGizmoColor;
  /// Drawn at the sharp points where the band's upper side is inside the turn (a valley) /
  /// outside it (a hilltop); none: no piece.
  std::shared_ptr<SpriteFrame> _innerCornerFrame;
  std::shared_ptr<SpriteFrame> _outerCornerFrame;
  /// Stretches of the curve whose direction lies in a range are drawn with its frame (empty:
  /// the whole strip with `_spFrame`).
  AngleFrameList _edgeFrames;

  // --- run-time fields ---------------------------------------------------------------------
  PointList _controlPoints;
  /// One per control point, read from the markers' VorlanePoint components (vorlane_point.h);
  /// trimmed of trailing defaults, so empty for a strip that sets none.
  PointStyles _pointStyles;
  PointList _vertexesSegment;
  PointList _vertexes;
  float _curve_width = 512;
  float _curve_height = 512;
  float _curve_height_result = 512;
  float _curve_collider_thickness = 0;
  MeshRenderer* renderer = nullptr;
  PolygonCollider2D* _physicsCollider = nullptr;
  float _minSegmentLength = 8;
  std::string _physicsNodeName = "physicContainerNode";
  Color _gizmoInitColor = Color::white();
  std::vector<std::weak_ptr<Node>> _editNodes;  ///< weak: a marker may be destroyed between frames
  // What the last rebuild was made from, compared as the fingerprint texts would be (any
  // coordinate written differently is a change) without writing them every frame.
  struct SyncFingerprint {
    PointList controlPoints, segmentPoints;
    bool sortInXDirection = false;
  };
  std::optional<PointList> _lastEditPositions;
  /// The markers' positions as last read, bit for bit (the edit list compares them by their text).
  PointList markerPositionsRead_;
  std::optional<SyncFingerprint> _lastSyncInputs;
  bool _syncTargetMissing = false;  ///< warned once that the followed node has no strip

  // --- properties --------------------------------------------------------------------------
  bool syncOnOff() const { return _syncOnOff; }
  void setSyncOnOff(bool on);
  NodeRef syncTarget() const { return _syncTarget; }
  void setSyncTarget(NodeRef target);
  TerrainRenderMode renderMode() const { return _renderMode; }
  void setRenderMode(TerrainRenderMode mode);
  TerrainUVRenderMode renderUVMode() const { return _renderUVMode; }
  void setRenderUVMode(TerrainUVRenderMode mode);
  std::shared_ptr<EffectAsset> spEffectAsset() const { return _spEffectAsset; }
  void setSpEffectAsset(std::shared_ptr<EffectAsset> effect);
  std::shared_ptr<SpriteFrame> spFrame() const { return _spFrame; }
  void setSpFrame(std::shared_ptr<SpriteFrame> frame);
  bool headTailFixedOnOff() const { return _headTailFixedOnOff; }
  void setHeadTailFixedOnOff(bool on);
  std::shared_ptr<SpriteFrame> headTailFrame() const { return _headTailFrame; }
  void setHeadTailFrame(std::shared_ptr<SpriteFrame> frame);
  bool updownFix() const { return _updownFix; }
  void setUpdownFix(bool fix);
  float thickness() const { return _thickness; }
  void setThickness(float thickness);
  Vec3 offset() const { return _offset; }
  void setOffset(Vec3 offset);
  int smoothness() const { return _smoothness; }
  void setSmoothness(int smoothness);
  bool headTailCloseOnoff() const { return _headTailCloseOnoff; }
  void setHeadTailCloseOnoff(bool on);
  std::weak_ptr<MeshSprite> innerMeshSprite() const { return _innerMeshSprite; }
  void setInnerMeshSprite(std::weak_ptr<MeshSprite> fill);
  bool physcisOnOff() const { return _physcisOnOff; }
  void setPhyscisOnOff(bool on);
  float physicsThickness() const { return _physicsThickness; }
  void setPhysicsThickness(float thickness);
  Vec3 offsetCollider() const { return _offsetCollider; }
  void setOffsetCollider(Vec3 offset);
  bool gizmoVisibleOnOff() const { return _visibleOnOff; }
  void setGizmoVisibleOnOff(bool visible);
  bool sortInXDirection() const { return _sortInXDirection; }
  void setSortInXDirection(bool on) { _sortInXDirection = on; }
  bool editWhenRun() const { return _editWhenRun; }
  void setEditWhenRun(bool on) { _editWhenRun = on; }
  std::shared_ptr<SpriteFrame> gizmotag() const { return _gizmotag; }
  void setGizmotag(std::shared_ptr<SpriteFrame> frame) { _gizmotag = std::move(frame); }
  Color gizmoColor() const { return _gizmoColor; }
  void setGizmoColor(Color colour);
  std::shared_ptr<SpriteFrame> innerCornerFrame() const { return _innerCornerFrame; }
  void setInnerCornerFrame(std::shared_ptr<SpriteFrame> frame);
  std::shared_ptr<SpriteFrame> outerCornerFrame() const { return _outerCornerFrame; }
  void setOuterCornerFrame(std::shared_ptr<SpriteFrame> frame);
  const AngleFrameList& edgeFrames() const { return _edgeFrames; }
  void setEdgeFrames(AngleFrameList entries);

  const PointList& controlPoints() const { return _controlPoints; }
  void setControlPoints(const PointList& points);
  const PointList& vertexesSegment() const { return _vertexesSegment; }
  /// The control points' styles (point_style.h), in their order; missing entries are defaults.
  const PointStyles& pointStyles() const { return _pointStyles; }
  /// Refused with a message when a width scale is out of range; markers, when the strip has
  /// them, are read again on the next update and win (as for setControlPoints).
  void setPointStyles(PointStyles styles);
  /// Where the sampled curve has kinks (SegmentSampling::kinks): of this strip's sampling, or
  /// the followed strip's with its points.
  const std::vector<uint32_t>& segmentKinks() const { return segmentKinks_; }
  /// A marker's VorlanePoint changed through its properties: re-read on the next update.
  void markerStyleChanged();
  /// Refreshes that rebuilt only the stretch moved markers reach (the rest rebuilt everything).
  uint64_t stretchRefreshCount() const { return stretchRefreshes_; }
  PolygonCollider2D* physicsCollider() const { return _physicsCollider; }
  /// The polygon the collider holds (node-local, px): the last one it took; empty without a
  /// collider.
  const std::vector<Vec2>& colliderPoints() const;

  // --- the system's operations (geometry delegated to the builders) -------------------------
  void _refreshAll();
  PointList _generateSegmentVertex(int steps = 8, bool silent = false);
  static Vec3 _catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);
  std::vector<float> _calculateVertexes();
  PointList _calculateTangentPoints(const PointList& points, float thickness) const;
  PointList _calclateTangentCenterPoints(const PointList& points, float thickness) const;
  static std::optional<Vec2> _lineIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, bool unbounded = false);
  static Vec3 _getTangentPos(Vec3 p, Vec3 q, float angleRadians, float distance);
  void _updateMaterial();
  void _updateMesh();
  void _updateHeadTail();
  void _updateHead();
  void _updateTail();
  /// `stepCounts`: those of the sampling `_vertexesSegment` is, when it was sampled from
  /// `_controlPoints` (here or by the followed strip) with nothing skipped or dropped; null
  /// otherwise. The collider can then tell where its points changed.
  /// `samples` and `stripPatch`: this refresh patched the segment points so (and the strip's
  /// outline so), which the collider then patches too where it can.
  void generatePhysicData(const std::vector<uint32_t>* stepCounts = nullptr, const SampleSplice* samples = nullptr,
                          const OutlinePatch* stripPatch = nullptr);
  std::vector<Vec2> _calculateColliderPoints();
  void _createEditNodes();
  static std::string _simpleHash(std::string_view text, int length = 8);
  static std::string _padStart(std::string_view text, int length, std::string_view fill = "0");
  static double _normalizeAngle(double degrees);
  static double _vectorAngle(Vec2 v);
  void debugPrint() const;

  void update(float dt) override;

 protected:
  void onLoad() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  std::string nodeName() const;
  /// Live children (not being destroyed) whose name carries the marker prefix, in child order.
  std::vector<Node*> markerChildren() const;
  /// One warning when no child is a marker but some look like one (by name or by their drag).
  void reportMisnamedMarkers() const;
  Node* liveChild(std::string_view name) const;
  void sortMarkersByX(std::vector<Node*>& markers) const;
  bool updateFollowing();
  /// Keeps the lists this follower rebuilds from now, to compare the next frame's with.
  void rememberSyncInputs();
  void updateEditing();
  /// Takes `positions` (the markers' positions in `_editNodes` order) as the control points and
  /// rebuilds, when they differ from those of the last rebuild.
  void rebuildWhenMarkersMoved(PointList positions);
  /// After a physics step: when a marker the update listed said it moved, rebuilt from now.
  void catchUpWithPhysics();
  /// The markers' local positions, in their order.
  static PointList positionsOf(const std::vector<Node*>& markers);
  /// The markers' point styles, in their order, trimmed (a marker without one: the default).
  static PointStyles stylesOf(const std::vector<Node*>& markers);
  /// Listens to the markers in `_editNodes` order (and to no others): each one that moves says
  /// so with its index.
  void watchMarkers();
  void unwatchMarkers();
  /// Whether `markers` (child order) are the markers of `_editNodes`, in that order.
  bool sameMarkers(const std::vector<Node*>& markers) const;
  void fillRing();
  void updateCap(bool head);
  /// The child `name` (made when `child` is null) at the front of the children, at the node's
  /// origin, drawing `frame` through a mesh renderer of its own: a cap.
  MeshRenderer* framedChild(Node*& child, const char* name, const SpriteFrame& frame);
  /// Part `index` of the strip's renderer drawing `frame` with the strip's effect.
  void framePart(size_t index, const SpriteFrame& frame);
  /// Removes the children earlier builds drew the edge frames and the corner pieces with.
  void removeOldPartNodes();
  /// The corner pieces of the current outline: a part per kind (empty without a frame or corners
  /// of that kind), no parts when there are no pieces at all.
  void updateCorners();
  /// Of the strip's outline `_vertexes`, the stretches each edge frame draws go to that frame's
  /// part of the renderer, and what remains to `own` for the renderer's own mesh: true. False
  /// when no stretch has an edge frame (the renderer's own mesh draws it whole; `own` untouched).
  /// Without edge frames it removes those parts.
  bool drawEdgeFrames(MeshData& own);

  /// What the markers' transform-changed listeners report: which of them (by index in
  /// `_editNodes`) were moved since the last update. Shared with the listeners, so a listener
  /// that outlives the component writes into it harmlessly.
  struct MarkerMotion {
    std::vector<uint8_t> moved;
    bool any = false;
    /// The strip was rebuilt after a physics step from markers that moved in it; they are still
    /// to be turned by the next update.
    bool rebuiltAfterStep = false;
    /// A marker's point style was written since the last update.
    bool restyled = false;
    /// Markers turned by someone else since the last update (by index, like `moved`): the next
    /// update that turns markers turns these back too. The update's own turning is not counted.
    std::vector<uint8_t> turned;
    bool turning = false;
  };
  std::shared_ptr<MarkerMotion> markerMotion_ = std::make_shared<MarkerMotion>();
  std::vector<std::weak_ptr<Node>> watchedMarkers_;
  /// What the markers were last styled, sorted and turned with; markers at rest are left alone
  /// until one of these changes (fields are also written directly: by scenes, tests, the page).
  struct MarkerLook {
    const SpriteFrame* image = nullptr;
    Color tint;
    bool draggable = false, sortInX = false, closed = false;
    bool operator==(const MarkerLook&) const = default;
  };
  std::optional<MarkerLook> markerLook_;
  /// What was found among the node's children at one revision of it (Node::revision): while
  /// the revision stands, its children, their names, order and destroy requests are the same, so
  /// a long level's thousands of markers are not read by name several times a frame.
  struct ChildrenSeen {
    const Node* node = nullptr;
    uint32_t revision = 0;
    std::optional<std::vector<Node*>> markers;          ///< markerChildren()
    std::vector<std::pair<std::string, Node*>> named;  ///< liveChild(name), by name
  };
  mutable ChildrenSeen childrenSeen_;
  /// childrenSeen_, emptied first when the node is another or has changed since.
  ChildrenSeen& childrenSeen() const;
  /// The node's revision when `_editNodes` last held the markers of markerChildren() in order.
  std::optional<uint32_t> editNodesAt_;
  /// The point styles the markers gave when last read (read again only when a point told the
  /// strip, or the marker list or its order changed).
  PointStyles markerStyles_;
  std::vector<uint32_t> segmentKinks_;  ///< of `_vertexesSegment`, ascending
  std::vector<uint32_t> sampledKinks_;  ///< of the list the last _generateSegmentVertex gave
  /// The band's width scale at each segment point (point_widths.h); empty: 1 everywhere (no
  /// point scaled, or samples not known to be this strip's sampling of its control points).
  std::vector<float> segmentWidths_;
  void updateSegmentWidths();
  /// The points of `_vertexes` whose kink is bevelled (two pairs each), as the last build made it.
  std::vector<uint32_t> stripBevels_;
  /// How many of the renderer's parts the edge frames hold (the corner pieces' come after).
  size_t edgeFrameParts_ = 0;
  /// The node may still have children an earlier build drew parts with (a stored scene's).
  bool oldPartNodes_ = true;
  size_t lastSkippedUnusable_ = 0;  ///< control points the last sampling had to drop
  size_t lastTooMany_ = 0;          ///< segment points the last sampling refused to give (over the bound)
  /// `_vertexes` is the outline this refresh built, which the collider takes when it would
  /// outline the same points the same way (set by _updateMesh, cleared after the refresh).
  bool stripOutlineCurrent_ = false;
  std::vector<uint32_t> stripRepairedRibs_;  ///< of `_vertexes`, while stripOutlineCurrent_
  /// The step counts of the last _generateSegmentVertex, when it skipped and dropped nothing.
  std::optional<std::vector<uint32_t>> lastStepCounts_;
  /// What `_vertexesSegment` was sampled from (the control points, steps and ring flag of that
  /// sampling, and its step counts), while it is that sampling with nothing skipped or dropped; a
  /// follower that copied both lists takes the step counts, so that its collider too is told
  /// where a drag changed it instead of being rebuilt in full.
  struct SegmentSource {
    // Declared, so that std::optional sees it as default-constructible while Vorlane is still
    // incomplete (clang decides that before the member initializers below are usable).
    SegmentSource() {}
    PointList controlPoints;
    int steps = 0;
    bool closed = false;
    std::vector<uint32_t> stepCounts;
  };
  std::optional<SegmentSource> segmentSource_;
  /// The followed strip's segment source when this strip holds exactly its control and segment
  /// points and samples them the same way; null otherwise.
  const SegmentSource* followedSegmentSource() const;
  /// The build the collider took last, with the collider and its geometry version right after:
  /// the next build tells the collider where it differs from this one.
  struct ColliderHistory {
    ColliderTrace trace;
    const Component* collider = nullptr;  ///< identity only, while `alive` has not expired
    std::weak_ptr<Component> alive;
    uint64_t version = 0;
  };
  std::optional<ColliderHistory> colliderHistory_;
  ColliderTrace spareTrace_;  ///< the one before, whose storage the next build reuses
  std::vector<Vec2> spareColliderPoints_;  ///< the polygon given before, whose storage the next patch reuses
  /// The collider polygon of the current segment points, against the history when there is one.
  ColliderPoints buildCollider(const ColliderTrace* previous, const std::vector<uint32_t>* stepCounts);
  /// What buildCollider builds from.
  ColliderInput colliderInput(const ColliderTrace* previous, const std::vector<uint32_t>* stepCounts) const;
  /// The collider's own outline (ColliderPoints::ownOutline) of the build it holds, with its
  /// searches, for the next build to patch.
  std::optional<StripOutline> colliderOutline_;
  RepairIndex colliderIndex_;
  /// What the local retry of the build it holds made (ColliderPoints::localRetry), to patch.
  std::optional<LocalRetry> colliderRetry_;

  // --- the refresh of what moved (vorlane_patch.cpp) ------------------------------------------
  /// What the refresh built beyond the lists above, for the next refresh after markers moved to
  /// rebuild only the stretch they reach: the settings the mesh was made with, the mesh as left.
  struct StripSettings {
    TerrainRenderMode mode = TerrainRenderMode::VERTICAL_MODE;
    TerrainUVRenderMode uvMode = TerrainUVRenderMode::UV_REPEAT_GRID;
    float thickness = 0, frameWidth = 0, frameHeight = 0;
    Vec3 offset;
    int smoothness = 0;
    bool closed = false, updownFix = false, mirrored = false;
  };
  struct StripBuild {
    StripSettings settings;
    std::vector<Vec3> repairedFrom;  ///< of stripRepairedRibs_ (StripOutline::repairedFrom)
    LengthRun lengthRun;             ///< UV_REPEAT_LENGTH
    RepairIndex repairIndex;         ///< TANGENT_MODE
    std::vector<uint32_t> parallelPoints;  ///< StripOutline::parallelPoints
    PointStyles styles;                    ///< the point styles it was built with
    std::vector<PairRange> foldSearches;   ///< StripOutline::foldSearches
    const Mesh* mesh = nullptr;      ///< identity only
    uint32_t revision = 0;
  };
  std::optional<StripBuild> stripBuild_;
  /// What one patch gave again: control points [firstControl, lastControl) may have moved, control
  /// segments [firstSegment, lastSegment) were sampled again, and the samples were spliced so.
  struct Stretch {
    std::size_t firstControl = 0, lastControl = 0;
    std::size_t firstSegment = 0, lastSegment = 0;
    SampleSplice samples;
  };
  /// Moves on whenever `_vertexesSegment` is made again; with the stretch when a patch made it
  /// (from the points of the serial before), so that a follower can take the same stretch.
  uint64_t sampleSerial_ = 0;
  uint64_t stretchRefreshes_ = 0;
  std::optional<Stretch> lastStretch_;
  /// A follower: the followed strip's serial its lists were taken at, and the stretch they were
  /// brought along by since its last refresh (none: taken whole).
  uint64_t followedSerial_ = 0;
  std::optional<Stretch> pendingStretch_;
  StripSettings currentStripSettings() const;
  static bool sameStripSettings(const StripSettings& a, const StripSettings& b);
  /// Keeps what the whole mesh just built (_updateMesh) leaves for later patches.
  void rememberStripBuild(StripMesh& mesh);
  /// After markers moved: the moved stretch sampled again, and its outline, texture coordinates
  /// and mesh patched. False (nothing changed) when this refresh must build everything.
  bool patchWhatMoved(std::optional<OutlinePatch>& made);
  /// A follower whose lists `pendingStretch_` brought along: its outline and mesh patched. False
  /// (nothing changed) when it must build everything.
  bool patchFollowedStretch(std::optional<OutlinePatch>& made);
  /// The outline, width scales, texture coordinates and mesh of `_vertexesSegment` after
  /// `stretch`, the samples of control segments [firstSegment, lastSegment); false when this must
  /// be built whole (the outline is then as before, the width scales to be made again).
  bool patchMeshAlong(const SampleSplice& stretch, std::size_t firstSegment, std::size_t lastSegment,
                      std::optional<OutlinePatch>& made);
  /// A follower: brings its lists along by the followed strip's last stretch when they are that
  /// strip's points before it.
  void followStretch(const Vorlane& target);
};

}  // namespace vl
