#!/usr/bin/env python3
"""Writes the demo's scene documents in the engine's scene format into a folder.

The build runs it (cmake/Scenes.cmake) and ships what it writes; by hand:

    python3 demo/scenes/make_scenes.py <output folder>

Frames: positions are design pixels relative to the parent, y up; rotations are degrees about z.
Sprite frames are found by name in resources/textures/catalogue.json and referenced as
"<texture uuid>@f9941". Node and component ids are fixed strings so references stay stable.
"""
import json
import math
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


def frame_height(name):
    return FRAMES[name]["originalSize"]["height"]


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


def tips_panel(prefix, text):
    tid = prefix + ".tips"
    lid = tid + ".Label"
    w, h = 610.747, 83.422
    lab = node("Label", lid, (0, 0, 0), UI_2D, [
        uitransform(lid, w, h),
        label(lid, text, 20, 30, [237, 255, 105, 255], ALIGN_LEFT, ALIGN_CENTER),
        widget(lid, WIDGET_STRETCH, top=0, bottom=0, left=0, right=0),
    ])
    return node("tips", tid, (-334.6265, 318.289, 0), UI_2D, [
        uitransform(tid, w, h),
        sprite(tid, "default_sprite_splash", [0, 0, 0, 255]),
        widget(tid, WIDGET_TOP_LEFT, top=0, left=0),
    ], [lab])


def headings(points):
    """Marker rotations: each marker points at the next control point; the last one is 0."""
    out = []
    for i, (x, y) in enumerate(points):
        if i + 1 < len(points):
            nx, ny = points[i + 1]
            out.append(math.degrees(math.atan2(ny - y, nx - x)))
        else:
            out.append(0.0)
    return out


def control_point(terrain_id, name, xy, angle, colour):
    gid = terrain_id + "." + name
    return node(name, gid, (xy[0], xy[1], 0), DEFAULT, [
        component(gid, "cc.UIOpacity", "opacity", {"_opacity": 255}),
        uitransform(gid, 80, 80),
        sprite(gid, "gizmotag", colour),
        component(gid, "MoveWithTouch", "drag"),
    ], angle=angle)


# ---- approximate collider outlines ------------------------------------------------------------
# The terrain regenerates its collider from the control points when it starts; the stored outline
# is what it would have saved, sampled the same way (uniform Catmull-Rom, mirrored end points).


def catmull_rom(p0, p1, p2, p3, t):
    def axis(a, b, c, d):
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (-a + 3 * b - 3 * c + d) * t ** 3)
    return (axis(p0[0], p1[0], p2[0], p3[0]), axis(p0[1], p1[1], p2[1], p3[1]))


def sample(points, steps):
    if steps == 0 or len(points) < 3:
        return list(points)
    first = (2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1])
    last = (2 * points[-1][0] - points[-2][0], 2 * points[-1][1] - points[-2][1])
    ext = [first] + list(points) + [last]
    out = [points[0]]
    for i in range(len(points) - 1):
        p0, p1, p2, p3 = ext[i:i + 4]
        length = math.dist(p1, p2)
        k = steps
        if length < 40:
            k = 1
        while k > 1 and length / k < 8:
            k //= 2
        for s in range(1, k + 1):
            out.append(catmull_rom(p0, p1, p2, p3, s / k))
    return out


def vertical_outline(points, steps, thickness):
    top = sample(points, steps)
    return top + [(x, y - thickness) for x, y in reversed(top)]


def centred_outline(points, steps, thickness):
    seg = sample(points, steps)
    upper, lower = [], []
    half = thickness / 2
    for i, p in enumerate(seg):
        a, b = (seg[i], seg[i + 1]) if i + 1 < len(seg) else (seg[i - 1], seg[i])
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1.0
        nx, ny = dy / length, -dx / length  # right-hand side of the direction of travel
        upper.append((p[0] - nx * half, p[1] - ny * half))
        lower.append((p[0] + nx * half, p[1] + ny * half))
    return upper + list(reversed(lower))


def collider_holder(terrain_id, outline):
    pid = terrain_id + ".physicContainerNode"
    return node("physicContainerNode", pid, (0, 0, 0), DEFAULT, [
        component(pid, "cc.PolygonCollider2D", "collider", {
            "_points": [[r(x), r(y)] for x, y in outline],
            "_friction": 0.2,
            "_density": 1,
            "_restitution": 0,
        }),
        component(pid, "cc.RigidBody2D", "body", {"_type": BODY_STATIC}),
    ])


def terrain(prefix, name, key, position, fields, points=(), outline=None):
    """A terrain node: UITransform, MeshRenderer, Vorlane, UIMeshRenderer, then its markers and
    collider holder. `points` is [(marker name, (x, y)), …] in child order."""
    tid = prefix + "." + key
    props = {"_spEffectAsset": {"asset": TERRAIN_EFFECT_UUID}, "_gizmotag": frame("gizmotag")}
    props.update(fields)
    colour = props.get("_gizmoColor", [255, 255, 255, 200])
    xy = [p for _, p in points]
    children = [control_point(tid, n, p, a, colour) for (n, p), a in zip(points, headings(xy))]
    if outline is not None:
        children.append(collider_holder(tid, outline))
    return tid, node(name, tid, position, UI_2D, [
        component(tid, "cc.UITransform", "transform", {"_contentSize": [100, 100], "_anchorPoint": [0.5, 0.5]}),
        component(tid, "cc.MeshRenderer", "renderer"),
        component(tid, "Vorlane", "vorlane", props),
        component(tid, "cc.UIMeshRenderer", "uimesh"),
    ], children)


def star_ball(prefix, name, position, radius, draggable=False):
    sid = prefix + "." + name
    comps = [
        uitransform(sid, 80, 80),
        sprite(sid, "gizmotagstar", [255, 255, 255, 255]),
        component(sid, "cc.RigidBody2D", "body", {"_type": BODY_DYNAMIC, "_gravityScale": 1, "_linearDamping": 0}),
        component(sid, "cc.CircleCollider2D", "collider",
                  {"_radius": radius, "_density": 1, "_friction": 0.2, "_restitution": 1}),
    ]
    if draggable:
        comps.append(component(sid, "MoveWithTouch", "drag"))
    return node(name, sid, position, UI_2D, comps)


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


def xy(points):
    return [p for _, p in points]


def scene_base1():
    p = "base1"
    cam_id, camera = scene_camera(p, 360, MENU_CAMERA_MASK)
    ground_h = frame_height("terrain-ground")
    surface_h = frame_height("terrain-surface")
    _, a = terrain(p, "横向地形-1-平滑", "terrainA", (-292.794, -134.59, 0), {
        "_renderMode": VERTICAL_MODE, "_renderUVMode": UV_REPEAT_GRID, "_smoothness": 16,
        "_spFrame": frame("terrain-ground"), "_gizmoColor": BROWN_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, A_POINTS, vertical_outline(xy(A_POINTS), 16, ground_h))
    _, b = terrain(p, "横向地表-1-平滑", "terrainB", (-276.109, 49.712, 0), {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_smoothness": 16,
        "_spFrame": frame("terrain-surface"), "_gizmoColor": ORANGE_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, B_POINTS, centred_outline(xy(B_POINTS), 16, surface_h))
    _, c = terrain(p, "横向地表-1-无平滑", "terrainC", (-161.428, 193.953, 0), {
        "_renderMode": TANGENT_MODE_CENTER, "_renderUVMode": UV_REPEAT_LENGTH, "_smoothness": 0,
        "_spFrame": frame("terrain-surface"), "_gizmoColor": ORANGE_MARKER,
        "_physcisOnOff": True, "_editWhenRun": True,
    }, C_POINTS, centred_outline(xy(C_POINTS), 0, surface_h))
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
    surface_h = frame_height("terrain-surface")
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
    }, E_POINTS, centred_outline(xy(E_POINTS), 16, surface_h))
    return {"name": "scene_BASE2", "nodes": [scene_canvas(p, [camera] + balls + [tips, d, e], cam_id)]}


# ---- placeholders for the scenes still to be built ---------------------------------------------


def placeholder(name, prefix, size=(1280, 720)):
    cam_id, camera = scene_camera(prefix, size[1] / 2, MENU_CAMERA_MASK)
    return {
        "name": name,
        "placeholder": "Placeholder: only the canvas and its camera, so the menu can open this scene "
                       "until its content is built.",
        "nodes": [scene_canvas(prefix, [camera], cam_id, size)],
    }


SCENES = {
    "scene_START": scene_start,
    "scene_BASE1": scene_base1,
    "scene_BASE2": scene_base2,
    "scene_HILLCLIMB": lambda: placeholder("scene_HILLCLIMB", "hillclimb"),
    "scene_ROPE": lambda: placeholder("scene_ROPE", "rope", (1624, 750)),
    "scene_CLOSEDAREA": lambda: placeholder("scene_CLOSEDAREA", "closedarea"),
}


def write_scenes(scenes, out_dir):
    """Writes each scene as <out_dir>/<name>.json, rewriting only those whose text changed."""
    os.makedirs(out_dir, exist_ok=True)
    for name, build in scenes.items():
        path = os.path.join(out_dir, name + ".json")
        text = json.dumps(build(), ensure_ascii=False, indent=1) + "\n"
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
