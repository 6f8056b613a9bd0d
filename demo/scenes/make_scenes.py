#!/usr/bin/env python3
"""Writes the demo's scene data in the engine's scene format into a folder.

The build runs it (cmake/Scenes.cmake), then bakes what it wrote with vorlane-bake-scenes
(bake_scenes.cpp beside this script) and ships the result; by hand:

    python3 demo/scenes/make_scenes.py <data folder>
    build/native/demo/vorlane-bake-scenes . <data folder> <output folder> scene_BASE1 ...

This script holds the scenes' data only. What a terrain computes from it and a scene stores as it
was saved (each collider holder's outline, each marker's heading) is left out here: the baking
tool runs every scene headless, lets each terrain refresh once and writes those values in.

Frames: positions are design pixels relative to the parent, y up; rotations are degrees about z.
Sprite frames are found by name in resources/textures/catalogue.json and referenced as
"<texture uuid>@f9941". Node and component ids are fixed strings so references stay stable.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CATALOGUE = os.path.join(ROOT, "resources", "textures", "catalogue.json")

# Render layer masks (bit = index of the layer table).
UI_2D = 1 << 25
DEFAULT = 1 << 30
NO_LAYER = 0
# DEFAULT, UI_2D, UI_3D and bits 5 and 4.
MENU_CAMERA_MASK = 1115684912
# DEFAULT, PROFILER, UI_2D, SCENE_GIZMO, UI_3D, EDITOR, GIZMOS, IGNORE_RAYCAST, OBJECTS.
BASE2_CAMERA_MASK = 1408253952

# The terrain effect's asset uuid (the bundle config's "effects" entry carries the same).
TERRAIN_EFFECT_UUID = "6f3c9a2e-8b1d-4e57-a0c4-2d9b7e15f830"
# The persistent overlay keeps this id in every copy of the start scene, so the director can
# recognise the scene's copy when the start scene is loaded again.
PERSIST_CANVAS_ID = "7889TsqvhJSrZvoU5B9pL/"

# Engine enumeration values used below.
SIZE_MODE_CUSTOM = 0
OVERFLOW_SHRINK = 2
ALIGN_LEFT = 0
ALIGN_CENTER = 1
WIDGET_STRETCH = 45  # top 1 + bottom 4 + left 8 + right 32
WIDGET_TOP_LEFT = 9
WIDGET_CENTRES = 18  # vertical centre 2 + horizontal centre 16
WIDGET_BOTTOM_LEFT = 12
CLEAR_SOLID_COLOUR = 7
CLEAR_NOTHING = 0
BODY_STATIC = 0
BODY_DYNAMIC = 2
SPRITE_SLICED = 1
VERTICAL_MODE, TANGENT_MODE, TANGENT_MODE_CENTER = 0, 1, 2
UV_REPEAT_GRID, UV_REPEAT_LENGTH = 0, 1

CLEAR_COLOUR = [48, 48, 48, 255]
BROWN_MARKER = [123, 80, 67, 200]
ORANGE_MARKER = [255, 114, 14, 200]


def load_frames():
    with open(CATALOGUE, encoding="utf-8") as f:
        cat = json.load(f)
    return {fr["name"]: fr for fr in cat["frames"]}


FRAMES = load_frames()


def frame(name):
    return {"asset": FRAMES[name]["uuid"] + "@f9941"}


def r(v):
    """Rounds generated coordinates so the documents stay readable."""
    return round(v, 3)


class Ids:
    """Component ids derived from their node's id: "<node id>/<short type>"."""

    @staticmethod
    def comp(node_id, short):
        return node_id + "/" + short


def component(node_id, type_, short, props=None):
    c = {"type": type_, "id": Ids.comp(node_id, short)}
    if props:
        c["props"] = props
    return c


def node(name, id_, position, layer, components, children=None, angle=None):
    n = {"name": name, "id": id_, "layer": layer, "position": list(position), "components": components}
    if angle is not None:
        n["angle"] = r(angle)
    if children:
        n["children"] = children
    return n


def ref_comp(node_id, short):
    return {"component": Ids.comp(node_id, short)}


def uitransform(node_id, w, h):
    return component(node_id, "cc.UITransform", "transform", {"_contentSize": [w, h], "_anchorPoint": [0.5, 0.5]})


def sprite(node_id, frame_name, colour):
    return component(node_id, "cc.Sprite", "sprite",
                     {"_spriteFrame": frame(frame_name), "_sizeMode": SIZE_MODE_CUSTOM, "_color": colour})


def widget(node_id, flags, **margins):
    props = {"_alignFlags": flags}
    for key, value in margins.items():
        props["_" + key] = value
    return component(node_id, "cc.Widget", "widget", props)


def label(node_id, text, font_size, line_height, colour, h_align, v_align=None):
    props = {
        "_string": text,
        "_fontSize": font_size,
        "_lineHeight": line_height,
        "_horizontalAlign": h_align,
        "_overflow": OVERFLOW_SHRINK,
        "_color": colour,
        "_isSystemFontUsed": True,
    }
    if v_align is not None:
        props["_verticalAlign"] = v_align
    return component(node_id, "cc.Label", "label", props)


# ---- node templates ---------------------------------------------------------------------------


def scene_canvas(prefix, children, camera_id, size=(1280, 720)):
    cid = prefix + ".Canvas"
    w, h = size
    return node("Canvas", cid, (w / 2, h / 2, 0), UI_2D, [
        uitransform(cid, w, h),
        component(cid, "cc.Canvas", "canvas", {"_cameraComponent": ref_comp(camera_id, "camera")}),
        widget(cid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ], children)


def scene_camera(prefix, ortho_height, visibility, layer=NO_LAYER, depth=1):
    cid = prefix + ".Camera"
    return cid, node("Camera", cid, (0, 0, 1000), layer, [
        component(cid, "cc.Camera", "camera", {
            "_projection": 0,
            "_orthoHeight": ortho_height,
            "_near": 1,
            "_far": 2000,
            "_color": CLEAR_COLOUR,
            "_clearFlags": CLEAR_SOLID_COLOUR,
            "_priority": 0,
            "_depth": depth,
            "_visibility": visibility,
        }),
    ])


def tips_panel(prefix, text, position=(-334.6265, 318.289, 0)):
    """`position` is where the top-left widget pins the panel on the scene's canvas."""
    tid = prefix + ".tips"
    lid = tid + ".Label"
    w, h = 610.747, 83.422
    lab = node("Label", lid, (0, 0, 0), UI_2D, [
        uitransform(lid, w, h),
        label(lid, text, 20, 30, [237, 255, 105, 255], ALIGN_LEFT, ALIGN_CENTER),
        widget(lid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ])
    return node("tips", tid, position, UI_2D, [
        uitransform(tid, w, h),
        sprite(tid, "default_sprite_splash", [0, 0, 0, 255]),
        widget(tid, WIDGET_TOP_LEFT, top=0, left=0),
    ], [lab])


def control_point(terrain_id, name, xy, colour, layer=DEFAULT, extra=()):
    """A marker; its heading is the terrain's (stored by the baking tool)."""
    gid = terrain_id + "." + name
    return node(name, gid, (xy[0], xy[1], 0), layer, [
        component(gid, "cc.UIOpacity", "opacity", {"_opacity": 255}),
        uitransform(gid, 80, 80),
        sprite(gid, "gizmotag", colour),
        component(gid, "MoveWithTouch", "drag"),
    ] + list(extra))


def collider_holder(terrain_id, friction=0.2, layer=DEFAULT):
    """The collider holder of a terrain with physics; its outline is the terrain's (stored by the
    baking tool)."""
    pid = terrain_id + ".physicContainerNode"
    return node("physicContainerNode", pid, (0, 0, 0), layer, [
        component(pid, "cc.PolygonCollider2D", "collider", {
            "_friction": friction,
            "_density": 1,
            "_restitution": 0,
        }),
        component(pid, "cc.RigidBody2D", "body", {"_type": BODY_STATIC}),
    ])


def terrain(prefix, name, key, position, fields, points=(), collider=False, layer=UI_2D, friction=0.2,
            holder_first=False, transform=None):
    """A terrain node: UITransform, MeshRenderer, Vorlane, UIMeshRenderer, then its markers and,
    with `collider`, its collider holder (before the markers when `holder_first`). `points` is
    [(marker name, (x, y)), …] in child order. Ground-scene terrains keep
    markers and holder on UI's neighbour layer DEFAULT; `layer` other than UI_2D moves all three.
    `transform` adds "angle" / "scale" to the terrain node."""
    tid = prefix + "." + key
    props = {"_spEffectAsset": {"asset": TERRAIN_EFFECT_UUID}, "_gizmotag": frame("gizmotag")}
    props.update(fields)
    colour = props.get("_gizmoColor", [255, 255, 255, 200])
    child_layer = DEFAULT if layer == UI_2D else layer
    children = [control_point(tid, n, p, colour, child_layer) for n, p in points]
    if collider:
        holder = collider_holder(tid, friction, child_layer)
        children = [holder] + children if holder_first else children + [holder]
    terrain_node = node(name, tid, position, layer, [
        component(tid, "cc.UITransform", "transform", {"_contentSize": [100, 100], "_anchorPoint": [0.5, 0.5]}),
        component(tid, "cc.MeshRenderer", "renderer"),
        component(tid, "Vorlane", "vorlane", props),
        component(tid, "cc.UIMeshRenderer", "uimesh"),
    ], children)
    if transform:
        terrain_node.update(transform)
    return tid, terrain_node


def star_ball(prefix, name, position, radius, draggable=False, layer=UI_2D, key=None):
    """`key` tells apart balls of the same name in one scene (it defaults to the name)."""
    sid = prefix + "." + (key or name)
    comps = [
        uitransform(sid, 80, 80),
        sprite(sid, "gizmotagstar", [255, 255, 255, 255]),
        component(sid, "cc.RigidBody2D", "body", {"_type": BODY_DYNAMIC, "_gravityScale": 1, "_linearDamping": 0}),
        component(sid, "cc.CircleCollider2D", "collider",
                  {"_radius": radius, "_density": 1, "_friction": 0.2, "_restitution": 1}),
    ]
    if draggable:
        comps.append(component(sid, "MoveWithTouch", "drag"))
    return node(name, sid, position, layer, comps)


# ---- scene_START -------------------------------------------------------------------------------

MENU = [
    ("button1", -489.665, "基础地形1"),
    ("button2", -241.727, "基础地形2"),
    ("button3", 6.21, "登山赛车地形"),
    ("button4", 254.148, "物理绳索渲染"),
    ("button5", 502.086, "闭合区域地形"),
]
BUTTON_COLOUR = [9, 43, 0, 255]
CAPTION_COLOUR = [244, 255, 184, 255]

NOTICE = "\n".join([
    "0:演示用的美术资源仅供演示参考,请勿直接用于商业项目",
    "1:需要开启  功能裁剪 => 3D  => 3D基础功能",
    "2:需要开启  偏好设置 => 实验室  => 保持场景主循环运行",
    "3:使用中遇到问题,欢迎在项目主页提交问题反馈获取支持",
])


def menu_button(prefix, name, x, caption):
    bid = prefix + "." + name
    lid = bid + ".desc"
    w, h = 183.552, 370.549
    lab = node("基础组件", lid, (0, 0, 0), UI_2D, [
        uitransform(lid, w, h),
        label(lid, caption, 40, 60, CAPTION_COLOUR, ALIGN_CENTER, ALIGN_CENTER),
        widget(lid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ])
    return node(name, bid, (x, 17.486, 0), UI_2D, [
        uitransform(bid, w, h),
        sprite(bid, "default_sprite_splash", BUTTON_COLOUR),
        component(bid, "CheckButton", "button", {"node_desc": {"node": lid}}),
        widget(bid, WIDGET_CENTRES, horizontalCenter=x, verticalCenter=17.486),
    ], [lab])


def overlay_button(prefix, name, y, bottom, caption):
    bid = prefix + "." + name
    lid = bid + ".Label"
    w, h = 219.675, 41.738
    lab = node("Label", lid, (0, 0, 0), UI_2D, [
        uitransform(lid, w, h),
        label(lid, caption, 20, 40, CAPTION_COLOUR, ALIGN_CENTER, ALIGN_CENTER),
        widget(lid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ])
    return node(name, bid, (-481.609, y, 0), UI_2D, [
        uitransform(bid, w, h),
        sprite(bid, "default_sprite_splash", BUTTON_COLOUR),
        component(bid, "CheckButton", "button", {"node_desc": {"node": lid}}),
        widget(bid, WIDGET_BOTTOM_LEFT, left=48.5535, bottom=bottom),
    ], [lab])


def persist_canvas():
    pid = PERSIST_CANVAS_ID
    prefix = "start.persist"
    cam_id = prefix + ".Camera-001"
    camera = node("Camera-001", cam_id, (0, 0, 1000), NO_LAYER, [
        component(cam_id, "cc.Camera", "camera", {
            "_projection": 0,
            "_orthoHeight": 361.723,
            "_near": 1,
            "_far": 2000,
            "_color": CLEAR_COLOUR,
            "_clearFlags": CLEAR_NOTHING,
            "_priority": 100,
            "_visibility": 0,
        }),
    ])
    debug = overlay_button(prefix, "onoffDebug", -245.282, 93.849, "显示/隐藏物理组件")
    back = overlay_button(prefix, "backStart", -314.087, 25.044, "回到主场景")
    return node("persistCanvas", pid, (640, 360, 0), UI_2D, [
        uitransform(pid, 1280, 720),
        widget(pid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
        component(pid, "main", "main", {
            "checkButton2": ref_comp(prefix + ".onoffDebug", "button"),
            "checkButton3": ref_comp(prefix + ".backStart", "button"),
            "camera": ref_comp(cam_id, "camera"),
        }),
        component(pid, "cc.Canvas", "canvas", {"_cameraComponent": ref_comp(cam_id, "camera")}),
    ], [camera, debug, back])


def scene_start():
    p = "start"
    cam_id, camera = scene_camera(p, 361.723, MENU_CAMERA_MASK)
    buttons = [menu_button(p, n, x, c) for n, x, c in MENU]
    wid = p + ".WARNING"
    lid = wid + ".Label"
    w, h = 907.086, 124.084
    warning = node("WARNING", wid, (-186.457, 297.958, 0), UI_2D, [
        uitransform(wid, w, h),
        sprite(wid, "default_sprite_splash", [0, 0, 0, 255]),
        widget(wid, WIDGET_TOP_LEFT, top=0, left=0),
    ], [node("Label", lid, (0, 0, 0), UI_2D, [
        uitransform(lid, w, h),
        label(lid, NOTICE, 20, 28, [207, 98, 0, 255], ALIGN_LEFT),
        widget(lid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ])])
    canvas = scene_canvas(p, [camera] + buttons + [warning], cam_id)
    canvas["components"].append(component(canvas["id"], "scene_Start", "menu", {
        "checkButton%d" % (i + 1): ref_comp(p + "." + n, "button") for i, (n, _, _) in enumerate(MENU)
    }))
    return {"name": "scene_START", "nodes": [canvas, persist_canvas()]}


# ---- scene_BASE1 -------------------------------------------------------------------------------

A_POINTS = [("gizmo_2", (-280.425, 6.675)), ("gizmo_3", (25.597, -106.255)), ("gizmo_5", (337.985, -122.262)),
            ("gizmo_4", (660.912, -50.52)), ("gizmo_6", (882.909, 15.244))]
B_POINTS = [("gizmo_2", (-318.284, 169.548)), ("gizmo_3", (-234.97, -47.873)), ("gizmo_5", (-90.96, -139.897)),
            ("gizmo_4", (311.047, -173.886)), ("gizmo_6", (585.546, -68.693))]
C_POINTS = [("gizmo_2", (-325.599, 53.715)), ("gizmo_3", (-234.97, -47.873)), ("gizmo_5", (-90.96, -139.897)),
            ("gizmo_4", (311.047, -173.886)), ("gizmo_7", (428.471, 6.868))]


def scene_base1():
    p = "base1"
    cam_id, camera = scene_camera(p, 360, MENU_CAMERA_MASK)
    _, a = terrain(p, "横向地形-1-平滑", "terrainA", (-292.794, -134.59, 0), {
        "_renderMode": VERTICAL_MODE, "_renderUVMode": UV_REPEAT_GRID, "_smoothness": 16,
        "_spFrame": frame("terrain-ground"), "_gizmoColor": BROWN_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, A_POINTS, collider=True)
    _, b = terrain(p, "横向地表-1-平滑", "terrainB", (-276.109, 49.712, 0), {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_smoothness": 16,
        "_spFrame": frame("terrain-surface"), "_gizmoColor": ORANGE_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, B_POINTS, collider=True)
    _, c = terrain(p, "横向地表-1-无平滑", "terrainC", (-161.428, 193.953, 0), {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_smoothness": 0,
        "_spFrame": frame("terrain-surface"), "_gizmoColor": ORANGE_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, C_POINTS, collider=True)
    balls = [
        star_ball(p, "gizmotagstar", (482.242, 121.523, 0), 40),
        star_ball(p, "gizmotagstar-001", (-425.604, 98.564, 0), 40),
        star_ball(p, "gizmotagstar-002", (-87.678, 244.638, 0), 40),
    ]
    tips = tips_panel(p, "1:包含不同渲染模式的地形和地表\n2:有不同的平滑度区分")
    return {"name": "scene_BASE1", "nodes": [scene_canvas(p, [camera, a, b, c] + balls + [tips], cam_id)]}


# ---- scene_BASE2 -------------------------------------------------------------------------------

E_POINTS = [("gizmo_1", (-1062.45, 334.575)), ("gizmo_2", (-390.783, 114.809)), ("gizmo_6", (-360.816, -118.71)),
            ("gizmo_3", (160, -129)), ("gizmo_5", (531.87, -99.489)), ("gizmo_4", (430.838, 163.37)),
            ("gizmo_7", (973.673, 367.647))]


def scene_base2():
    p = "base2"
    cam_id, camera = scene_camera(p, 361.723, BASE2_CAMERA_MASK, layer=DEFAULT, depth=1.1)
    balls = [
        star_ball(p, "gizmotagstar-001", (13.526, 242.666, 0), 39, draggable=True),
        star_ball(p, "gizmotagstar", (-213.349, 196.051, 0), 39, draggable=True),
    ]
    tips = tips_panel(p, "1:地形之间的跟随模式\n2:让地形跟随地表")
    e_id = p + ".terrainE"
    _, d = terrain(p, "地形", "terrainD", (-58.152, -125.331, 0), {
        "_syncOnOff": True, "_syncTarget": {"node": e_id},
        "_renderMode": TANGENT_MODE, "_renderUVMode": UV_REPEAT_GRID,
        "_spFrame": frame("terrain-ground"), "_editWhenRun": True, "_gizmoColor": BROWN_MARKER,
    })
    _, e = terrain(p, "地表", "terrainE", (-58.152, -125.331, 0), {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH,
        "_spFrame": frame("terrain-surface"), "_physcisOnOff": True, "_editWhenRun": True,
        "_gizmoColor": ORANGE_MARKER,
    }, E_POINTS, collider=True)
    return {"name": "scene_BASE2", "nodes": [scene_canvas(p, [camera] + balls + [tips, d, e], cam_id)]}


# ---- scene_CLOSEDAREA --------------------------------------------------------------------------

BODY_KINEMATIC = 1
GREEN_MARKER = [144, 209, 48, 200]
SAND_MARKER = [237, 229, 209, 200]
RING_PHYSICS_THICKNESS = 26.9


def group_node(prefix, name, position, children, layer=UI_2D):
    gid = prefix + "." + name
    return node(name, gid, position, layer, [
        component(gid, "cc.UITransform", "transform", {"_contentSize": [100, 100], "_anchorPoint": [0.5, 0.5]}),
    ], children)


def fill_node(prefix, name, key, position, frame_name, draggable):
    """A MeshSprite that fills the ring of the terrain at the same place; the terrain hands it the
    polygon when it refreshes, so the document stores none."""
    fid = prefix + "." + key
    comps = [
        uitransform(fid, 200, 200),
        component(fid, "MeshSprite", "fill",
                  {"_effectAsset": {"asset": TERRAIN_EFFECT_UUID}, "_spriteFrame": frame(frame_name)}),
        component(fid, "cc.MeshRenderer", "renderer"),
        component(fid, "cc.UIMeshRenderer", "uimesh"),
    ]
    if draggable:
        comps.append(component(fid, "MoveWithTouch", "drag"))
    return fid, node(name, fid, position, UI_2D, comps)


def ring_points(corners):
    return [("gizmo_%d" % (i + 1), p) for i, p in enumerate(corners)]


# Four corners each, counter-clockwise from the bottom left.
VL3_POINTS = ring_points([(-821.646, 14.168), (-472.405, -17.217), (-507.968, 252.981), (-739.908, 248.945)])
VL44_POINTS = ring_points([(-1045.12, 5.414), (-704.53, -23.391), (-749.035, 156.648), (-906.32, 87.973)])
VL4_POINTS = ring_points([(-1138.593, -55.701), (-729.878, -109.689), (-588.805, 33.912), (-970.309, 85.912)])
CAVE_POINTS = ring_points([(-870.286, 118.557), (-665.245, 24.842), (-568.801, 177.789), (-776.674, 273.342)])


def ring_terrain(prefix, name, key, position, fields, points):
    """A closed, editable ring with a collider (which the terrain samples more coarsely while its
    outline crosses itself)."""
    props = {"_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_headTailCloseOnoff": True,
             "_physcisOnOff": True, "_physicsThickness": RING_PHYSICS_THICKNESS, "_editWhenRun": True}
    props.update(fields)
    return terrain(prefix, name, key, position, props, points, collider=True)


def scene_closedarea():
    p = "closedarea"
    cam_id, camera = scene_camera(p, 360, BASE2_CAMERA_MASK, layer=DEFAULT, depth=1.1)

    fill1_id, fill1 = fill_node(p, "MeshSprite", "area1.fill", (-117.84, 112.872, 0), "terrain-ground", True)
    _, vl3 = ring_terrain(p, "vl3", "area1.vl3", (-117.84, 112.872, 0), {
        "_smoothness": 0, "_spFrame": frame("terrain-surface"), "_gizmoColor": ORANGE_MARKER,
        "_innerMeshSprite": ref_comp(fill1_id, "fill"),
    }, VL3_POINTS)
    area1 = group_node(p, "area1", (337.174, -399.772, 0), [
        fill1, vl3, star_ball(p, "gizmotagstar", (-758.848, 203.826, 0), 39, key="area1.gizmotagstar")])

    fill2_id, fill2 = fill_node(p, "MeshSprite-001", "area2.fill", (782.329, -73.613, 0), "terrain-seasons-summer", False)
    _, vl44 = ring_terrain(p, "vl44", "area2.vl44", (782.329, -73.613, 0), {
        "_smoothness": 16, "_spFrame": frame("lowres-terrain-seasons-summer-surface"), "_gizmoColor": GREEN_MARKER,
        "_innerMeshSprite": ref_comp(fill2_id, "fill"),
    }, VL44_POINTS)
    area2 = group_node(p, "area2", (-217.166, 137.719, 0), [
        fill2, vl44, star_ball(p, "gizmotagstar-003", (-26.894, -39.411, 0), 39, key="area2.gizmotagstar-003")])

    fill3_id, fill3 = fill_node(p, "MeshSprite-001", "area3.fill", (782.329, -73.613, 0), "terrain-seasons-summer", True)
    _, vl4 = ring_terrain(p, "vl4", "area3.vl4", (782.329, -73.613, 0), {
        "_smoothness": 32, "_updownFix": True, "_spFrame": frame("terrain-surface2"), "_gizmoColor": SAND_MARKER,
        "_innerMeshSprite": ref_comp(fill3_id, "fill"),
    }, VL4_POINTS)
    area3 = group_node(p, "area3", (290.976, -147.116, 0), [
        fill3, vl4, star_ball(p, "gizmotagstar-003", (-75.243, -59.265, 0), 39, key="area3.gizmotagstar-003")])

    # The cave: a thick body strip that follows the surface ring and lies under it.
    cave_surface_id = p + ".area4.caveSurface"
    _, cave_body = terrain(p, "洞穴山体", "area4.caveBody", (711.403, -92.871, 0), {
        "_renderMode": TANGENT_MODE, "_renderUVMode": UV_REPEAT_GRID, "_smoothness": 0,
        "_headTailCloseOnoff": True, "_syncOnOff": True, "_syncTarget": {"node": cave_surface_id},
        "_thickness": 98.6, "_physicsThickness": 107.3,
        "_spFrame": frame("terrain-ground2"), "_gizmoColor": [91, 83, 67, 200],
    })
    _, cave_surface = ring_terrain(p, "洞穴表面", "area4.caveSurface", (711.403, -92.871, 0), {
        "_smoothness": 32, "_updownFix": True, "_spFrame": frame("terrain-surface2"),
        "_gizmoColor": [237, 229, 209, 172],
    }, CAVE_POINTS)
    area4 = group_node(p, "area4", (294.152, 60.086, 0), [
        cave_body, cave_surface, star_ball(p, "gizmotagstar-003", (-2.108, 40.468, 0), 39, key="area4.gizmotagstar-003")])

    tips = tips_panel(p, "1:开启Kirrow的闭合功能后,首尾控制点会自动连接\n2:可以做横版地图中的平台\n3:可以在物理模拟软体数据后进行渲染")
    return {"name": "scene_CLOSEDAREA",
            "nodes": [scene_canvas(p, [camera, area1, area2, area3, area4, tips], cam_id)]}


# ---- scene_ROPE --------------------------------------------------------------------------------

ROPE_MARKER = [255, 156, 156, 17]
# Rope control points: name, local position, hinge anchor to the next point in this body's rotated
# frame, the next body's connected anchor. The frame is the marker's heading, which the terrain
# computes (each body turned about -37 degrees, towards the next point) and the baking tool stores.
ROPE_POINTS = [
    ("gizmo_2", (-63.261, 382.255), (81.7, 0.4), (0, 0)),
    ("gizmo_5", (1.892, 332.715), (81.9, -0.3), (0, 0)),
    ("gizmo_6", (67.609, 283.944), (81.9, 4.2), (0.3, 3.7)),
    ("gizmo_7", (133.583, 235.506), (82.2, -0.2), (0, 0)),
    ("gizmo_8", (198.479, 185.632), (81.9, -0.6), (0, 0)),
    ("gizmo_9", (262.42, 134.422), (81.8, -0.1), (0, 0)),
    ("gizmo_10", (329.348, 87.321), (82.1, -0.2), (0, 0)),
    ("gizmo_11", (394.783, 38.166), (80.6, 0.4), (0, 0)),
    ("gizmo_4", (458.812, -10.99), None, None),
]
ROPE_POINT_RADIUS = 7.1


def sliced_bar(prefix, name, position, size, colour, opacity):
    """A static bar: a sliced "gizmotagline" sprite with a box collider of its own size."""
    bid = prefix + "." + name
    w, h = size
    return bid, node(name, bid, position, UI_2D, [
        uitransform(bid, w, h),
        component(bid, "cc.Sprite", "sprite", {"_spriteFrame": frame("gizmotagline"), "_sizeMode": SIZE_MODE_CUSTOM,
                                                "_type": SPRITE_SLICED, "_color": colour}),
        component(bid, "cc.RigidBody2D", "body", {"_type": BODY_STATIC}),
        component(bid, "cc.UIOpacity", "opacity", {"_opacity": opacity}),
        component(bid, "cc.BoxCollider2D", "collider",
                  {"_size": [w, h], "_offset": [0, 0], "_density": 1, "_friction": 0.2}),
    ])


def hinge(owner_id, short, anchor, body_id, connected_anchor=(0, 0)):
    return component(owner_id, "cc.HingeJoint2D", short, {
        "_anchor": [anchor[0], anchor[1], 0],
        "_connectedAnchor": [connected_anchor[0], connected_anchor[1], 0],
        "_connectedBody": ref_comp(body_id, "body"),
        "_collideConnected": False,
    })


def rope_terrain(prefix, name, key, position, sp_frame, cap_frame, point_density):
    """A strip with end caps through nine dynamic bodies, each hinged to the next."""
    tid = prefix + "." + key
    caps = []
    for cap in ("_tailNode_", "_headNode_"):
        cid = tid + "." + cap
        caps.append(node(cap, cid, (0, 0, 0), DEFAULT, [
            component(cid, "cc.MeshRenderer", "renderer"),
            component(cid, "cc.UIMeshRenderer", "uimesh"),
            uitransform(cid, 100, 100),
        ]))
    points = []
    for i, (pname, pxy, anchor, connected) in enumerate(ROPE_POINTS):
        gid = tid + "." + pname
        extra = [
            component(gid, "cc.CircleCollider2D", "collider", {
                "_radius": ROPE_POINT_RADIUS, "_restitution": 0.1, "_density": point_density, "_friction": 0.2}),
            component(gid, "cc.RigidBody2D", "body", {"_type": BODY_DYNAMIC}),
        ]
        if anchor is not None:
            extra.append(hinge(gid, "hinge", anchor, tid + "." + ROPE_POINTS[i + 1][0], connected))
        points.append(control_point(tid, pname, pxy, ROPE_MARKER, extra=extra))
    _, t = terrain(prefix, name, key, position, {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH,
        "_headTailFixedOnOff": True, "_headTailFrame": frame(cap_frame), "_editWhenRun": True,
        "_spFrame": frame(sp_frame), "_gizmoColor": ROPE_MARKER,
    })
    t["children"] = caps + points
    return tid, t


def kinematic_ball(prefix, name, position, density):
    bid = prefix + "." + name
    return node(name, bid, position, UI_2D, [
        uitransform(bid, 50, 50),
        sprite(bid, "gizmotagstar", [109, 109, 109, 255]),
        component(bid, "cc.RigidBody2D", "body", {"_type": BODY_KINEMATIC}),
        component(bid, "cc.CircleCollider2D", "collider", {"_radius": 24, "_density": density}),
        component(bid, "MoveWithTouch", "drag"),
    ])


def scene_rope():
    p = "rope"
    cam_id, camera = scene_camera(p, 451.778, BASE2_CAMERA_MASK, layer=DEFAULT)
    r1_id, r1 = rope_terrain(p, "VL_ROPE", "rope1", (436.368, -26.979, 0), "terrain-test1", "headtailfix1", 0.1)
    r2_id, r2 = rope_terrain(p, "VL_ROPE-001", "rope2", (-43.23, -27.596, 0), "vine", "vineheadtail", 0.01)
    ceil_id, ceiling = sliced_bar(p, "ceilstatic", (149.747, 369.287, 0), (673.243, 68.267), [255, 255, 255, 255], 100)
    ceiling["components"] += [
        hinge(ceil_id, "hinge1", (223.2, -14), r1_id + ".gizmo_2"),
        hinge(ceil_id, "hinge2", (-256.3, -14.2), r2_id + ".gizmo_2"),
    ]
    _, floor = sliced_bar(p, "floorstatic", (17.583, -389.277, 0), (3951.088, 68.267), [95, 87, 79, 255], 255)
    tips = tips_panel(p, "1:可以对控制节点加入物理组件\n2:物理组件产生实时位置数据后组装到Kirrow渲染",
                      (-506.6265, 333.289, 0))
    children = [camera, ceiling, r1, floor, kinematic_ball(p, "ballstatic", (405.977, 116.441, 0), 1), r2,
                kinematic_ball(p, "ballstatic-001", (-48.628, 44.124, 0), 4), tips]
    return {"name": "scene_ROPE", "nodes": [scene_canvas(p, children, cam_id, (1624, 750))]}


# ---- scene_HILLCLIMB ---------------------------------------------------------------------------

OBJECTS = 1 << 14
# DEFAULT, UI_2D and UI_3D.
HILLCLIMB_UI_MASK = 1115684864
SIZE_MODE_TRIMMED = 1
DRIVER_CLIP_UUID = "71815363-4e80-46d5-baad-8812a6f4c24c"
# Vertical mirror: turned half a circle about z and mirrored in x.
MIRRORED = {"angle": 180, "scale": [-1, 1, 1]}

S1_POINTS = [("gizmo_1", (-2604.29, 345.07)), ("gizmo_2", (-810.747, -52.918)), ("gizmo_3", (-217.965, -255.52)),
             ("gizmo_5", (173.194, -171.71)), ("gizmo_4", (700.602, -43.7)), ("gizmo_6", (1056.987, 101.477)),
             ("gizmo_8", (1453.555, 13.906)), ("gizmo_7", (2260.193, -39.094))]
S2_POINTS = [("gizmo_2", (-228.416, -33.573)), ("gizmo_3", (188.272, -47.39)), ("gizmo_4", (668.411, 87.747)),
             ("gizmo_5", (1242.624, 320.163)), ("gizmo_6", (1544.016, 272.333)), ("gizmo_1", (1867.484, 104.362)),
             ("gizmo_7", (2198.016, 279.333)), ("gizmo_8", (2709.553, 575.228)), ("gizmo_9", (3295.147, 641.901))]
S3_POINTS = [("gizmo_1", (-1871.965, -724.519)), ("gizmo_2", (-109.902, 30.409)), ("gizmo_3", (524.2, -532.574)),
             ("gizmo_4", (964.419, 53.556)), ("gizmo_5", (1579.83, -37.172)), ("gizmo_6", (2018.881, -121.328)),
             ("gizmo_7", (3621.58, -15.7)), ("gizmo_8", (4402.809, -139.966)), ("gizmo_9", (5306.834, -319.756)),
             ("gizmo_10", (6692.805, -532.948))]


def hillclimb_camera(name, id_, position, props):
    base = {"_projection": 0, "_near": 1, "_far": 2000}
    base.update(props)
    return node(name, id_, position, NO_LAYER, [component(id_, "cc.Camera", "camera", base)])


def wheel_joint(body_id, short, anchor, tyre_id):
    return component(body_id, "cc.WheelJoint2D", short, {
        "_anchor": [anchor[0], anchor[1], 0],
        "_connectedAnchor": [0, 0, 0],
        "_connectedBody": ref_comp(tyre_id, "body"),
        "_collideConnected": False,
        "_angle": 90,
        "_enableMotor": True,
        "_maxMotorTorque": 8000,
        "_motorSpeed": -1000,  # clockwise: the car drives towards +x
        "_frequency": 4,
        "_dampingRatio": 0.1,
    })


def tyre(prefix, name, position):
    tid = prefix + "." + name
    return tid, node(name, tid, position, OBJECTS, [
        uitransform(tid, 62, 62),
        component(tid, "cc.Sprite", "sprite", {"_spriteFrame": frame("tire"), "_sizeMode": SIZE_MODE_TRIMMED,
                                                "_color": [255, 255, 255, 255]}),
        component(tid, "cc.CircleCollider2D", "collider",
                  {"_radius": 29.9, "_density": 1, "_friction": 0.2, "_restitution": 0}),
        component(tid, "cc.RigidBody2D", "body", {"_type": BODY_DYNAMIC}),
    ])


def car_rig(prefix):
    hid = prefix + ".carhold"
    body_id = hid + ".body"
    rear_id, rear = tyre(prefix, "tire-rear", (-41.295, -33.973, 0))
    front_id, front = tyre(prefix, "tire-front", (122.599, -33.973, 0))
    driver_id = body_id + ".driver"
    driver = node("together_01", driver_id, (-8.873, 62.255, 0), OBJECTS, [
        uitransform(driver_id, 80, 80),
        component(driver_id, "cc.Sprite", "sprite", {"_spriteFrame": frame("together_01"),
                                                      "_sizeMode": SIZE_MODE_TRIMMED, "_color": [255, 255, 255, 255]}),
        component(driver_id, "cc.Animation", "animation",
                  {"_defaultClip": {"asset": DRIVER_CLIP_UUID}, "_playOnLoad": True}),
    ])
    body = node("body", body_id, (41.619, 9.743, 0), OBJECTS, [
        uitransform(body_id, 252, 100),
        sprite(body_id, "Car", [255, 255, 255, 255]),
        component(body_id, "cc.BoxCollider2D", "collider", {
            "_size": [153.5, 45.2], "_offset": [-1.2, -4.6], "_density": 4.5, "_friction": 0.8, "_restitution": 0}),
        component(body_id, "cc.RigidBody2D", "body", {"_type": BODY_DYNAMIC}),
        wheel_joint(body_id, "wheelRear", (-83.5, -43.6), rear_id),
        wheel_joint(body_id, "wheelFront", (80.4, -43.6), front_id),
    ], [driver])
    return body_id, node("carhold", hid, (-597.76, -21.7, 0), OBJECTS, [uitransform(hid, 100, 100)], [body, rear, front])


def end_wall(prefix):
    wid = prefix + ".endwall"
    return node("endwall", wid, (5736.469, 783.869, 0), OBJECTS, [
        uitransform(wid, 200, 700),
        sprite(wid, "default_sprite_splash", [46, 4, 4, 255]),
        component(wid, "cc.RigidBody2D", "body", {"_type": BODY_STATIC}),
        component(wid, "cc.BoxCollider2D", "collider", {"_size": [200, 700]}),
    ])


def scene_hillclimb():
    p = "hillclimb"
    cam_ui_id, cam_car_id = p + ".CamUI", p + ".CamCar"
    cam_ui = hillclimb_camera("CamUI", cam_ui_id, (640, 360, 1000), {
        "_orthoHeight": 360, "_priority": 1, "_clearFlags": CLEAR_NOTHING, "_visibility": HILLCLIMB_UI_MASK,
        "_color": [156, 156, 156, 255]})
    cam_car = hillclimb_camera("CamCar", cam_car_id, (812, 375, 1000), {
        "_orthoHeight": 375, "_priority": 0, "_clearFlags": CLEAR_SOLID_COLOUR, "_visibility": OBJECTS,
        "_color": CLEAR_COLOUR})

    def ground_pair(fill_name, fill_key, surface_name, surface_key, position, fill_fields, surface_fields, points,
                    collider=False, fill_collider=False, transform=None):
        surface_id = p + "." + surface_key
        fill = {"_syncOnOff": True, "_syncTarget": {"node": surface_id}, "_renderMode": TANGENT_MODE,
                "_sortInXDirection": True, "_editWhenRun": True}
        fill.update(fill_fields)
        _, fill_node_ = terrain(p, fill_name, fill_key, position[0], fill, (), fill_collider, layer=OBJECTS,
                                transform=transform)
        surface = {"_editWhenRun": True}
        surface.update(surface_fields)
        _, surface_node = terrain(p, surface_name, surface_key, position[1], surface, points, collider, layer=OBJECTS,
                                  friction=0.8, holder_first=True, transform=transform)
        return fill_node_, surface_node

    g1, s1 = ground_pair("ground", "G1", "surface", "S1", ((0, -7.952, 0), (0, -7.952, 1)), {
        "_thickness": 768, "_spFrame": frame("terrain-ground")}, {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_physcisOnOff": True,
        "_spFrame": frame("terrain-surface"), "_gizmoColor": [187, 78, 0, 200]},
        S1_POINTS, collider=True)
    g2, s2 = ground_pair("ground-2", "G2", "surface-2", "S2", ((2596.504, -119.828, 2), (2596.504, -119.828, 3)), {
        "_thickness": 768, "_spFrame": frame("terrain-ground2"), "_gizmoColor": [253, 86, 44, 255]}, {
        "_renderMode": TANGENT_MODE, "_renderUVMode": UV_REPEAT_LENGTH, "_physcisOnOff": True,
        "_sortInXDirection": True, "_offset": [0, 13.5, 0], "_offsetCollider": [0, 5.2, 0],
        "_spFrame": frame("terrain-surface3"), "_gizmoColor": [2, 4, 5, 200]},
        S2_POINTS, collider=True)
    # The ceiling: a ground pair mirrored upside down; its collider is the fill's (no markers of
    # its own, it follows the surface).
    g3, s3 = ground_pair("groundup", "G3", "surfaceup", "S3", ((-703.258, 215.792, 5), (-703.258, 215.792, 5)), {
        "_thickness": 1024, "_physcisOnOff": True, "_spFrame": frame("terrain-ground"),
        "_gizmoColor": [0, 51, 255, 255]}, {
        "_renderMode": TANGENT_MODE, "_renderUVMode": UV_REPEAT_LENGTH, "_sortInXDirection": True,
        "_offset": [0, 7.1, 0], "_spFrame": frame("terrain-surface3"), "_gizmoColor": [2, 4, 5, 200]},
        S3_POINTS, fill_collider=True, transform=MIRRORED)

    body_id, carhold = car_rig(p)
    ball = star_ball(p, "gizmotagstar", (722.216, 88.074, 0), 40, layer=OBJECTS)
    tips = tips_panel(p, "1:模仿登山赛车的地面和顶部\n2:可以尝试实时拖动控制节点更改地形")
    canvas = scene_canvas(p, [g1, s1, g2, s2, g3, s3, carhold, ball, end_wall(p), tips], cam_ui_id)
    canvas["components"].append(component(canvas["id"], "sceneHillClimb", "controller", {
        "nodeCamera": {"node": cam_car_id}, "nodeCarBody": {"node": body_id}}))
    return {"name": "scene_HILLCLIMB", "nodes": [cam_ui, cam_car, canvas]}


SCENES = {
    "scene_START": scene_start,
    "scene_BASE1": scene_base1,
    "scene_BASE2": scene_base2,
    "scene_HILLCLIMB": scene_hillclimb,
    "scene_ROPE": scene_rope,
    "scene_CLOSEDAREA": scene_closedarea,
}


def write_scenes(scenes, out_dir):
    """Writes each scene as <out_dir>/<name>.json, rewriting only those whose text changed."""
    os.makedirs(out_dir, exist_ok=True)
    for name, build in scenes.items():
        path = os.path.join(out_dir, name + ".json")
        doc = build()
        # A builder may hand over finished text, for documents json.dumps cannot write.
        text = doc if isinstance(doc, str) else json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_scenes.py <output folder>")
    write_scenes(SCENES, sys.argv[1])


if __name__ == "__main__":
    main()
