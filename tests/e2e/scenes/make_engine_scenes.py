#!/usr/bin/env python3
"""Writes the engine's own page-test scenes in the engine's scene format into a folder.

The build runs it (cmake/Scenes.cmake); by hand:

    python3 tests/e2e/scenes/make_engine_scenes.py <output folder>

engine_test   one of each thing the 2D path draws, for a screenshot compared by pixels
engine_bench  60 nodes, 12 meshes, 40 dynamic balls on a static polygon ground (CPU per frame)
engine_drag   a long hill surface (30 control points over 6000 px) with a follower fill, whose
              markers the benchmark drags every frame
engine_long_level  a long level to measure: a hilly surface of 2000 markers 50 px apart (about
              100,000 px), a ground band following it, both with colliders, and balls dropped on it
engine_scale_30, engine_scale_300, engine_scale_3000  the same level with 30, 300 and 3000 markers
              (about 1,500, 15,000 and 150,000 px), for the benchmark report's scale table
engine_hostile  node entries and values a broken scene file may hold (a numeric name, layers and
              angles out of range, a strip with a mode, step count and thickness it refuses)
engine_deep   5000 nodes nested one in the other

The scenes are not part of the product: they make up the bundle "tests" (its config is
config.json next to this script), which vorlane-serve serves only when started with
--test-bundle and the page reads only when a test asks (cc.assetManager.loadBundle("tests")).
Their images are the main bundle's. Node templates come from the demo's scene script. Frames:
design pixels, y up. As for the demo, what engine_drag's and engine_long_level's terrains compute (its collider outline,
its markers' headings) is stored by the baking tool (demo/scenes/bake_scenes.cpp), not here.
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
_spec = importlib.util.spec_from_file_location("make_scenes", os.path.join(ROOT, "demo", "scenes", "make_scenes.py"))
ms = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ms)

OBJECTS = 1 << 14  # the project's custom layer
SLICED = 1
WIDGET_TOP_RIGHT = 1 + 32
MAIN_MASK = ms.UI_2D | ms.DEFAULT  # everything but OBJECTS


def camera(node_id, name, ortho_height, visibility, priority, clear_flags, colour=ms.CLEAR_COLOUR):
    return node_id, ms.node(name, node_id, (0, 0, 1000), ms.NO_LAYER, [
        ms.component(node_id, "cc.Camera", "camera", {
            "_projection": 0, "_orthoHeight": ortho_height, "_near": 1, "_far": 2000,
            "_color": colour, "_clearFlags": clear_flags, "_priority": priority, "_visibility": visibility,
        }),
    ])


def sprite_node(node_id, name, position, size, frame_name, colour, layer=ms.UI_2D, sliced=False, angle=None):
    props = {"_spriteFrame": ms.frame(frame_name), "_sizeMode": ms.SIZE_MODE_CUSTOM, "_color": colour}
    if sliced:
        props["_type"] = SLICED
    return ms.node(name, node_id, position, layer, [
        ms.uitransform(node_id, *size),
        ms.component(node_id, "cc.Sprite", "sprite", props),
    ], angle=angle)


def mesh_sprite_node(node_id, name, position, outline, frame_name="terrain-ground", layer=ms.UI_2D, extra=()):
    return ms.node(name, node_id, position, layer, [
        ms.component(node_id, "cc.UITransform", "transform", {"_contentSize": [100, 100], "_anchorPoint": [0.5, 0.5]}),
        ms.component(node_id, "cc.MeshRenderer", "renderer"),
        ms.component(node_id, "MeshSprite", "meshsprite", {
            "_effectAsset": {"asset": ms.TERRAIN_EFFECT_UUID},
            "_spriteFrame": ms.frame(frame_name),
            "vertexes": [[ms.r(x), ms.r(y), 0] for x, y in outline],
        }),
        ms.component(node_id, "cc.UIMeshRenderer", "uimesh"),
    ] + list(extra))


def star(cx, cy, outer, inner, points=5):
    out = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rad = outer if i % 2 == 0 else inner
        out.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return out


# ---- engine_test ----------------------------------------------------------------------------


def engine_test():
    p = "etest"
    main_id, main_cam = camera(p + ".Camera", "Camera", 360, MAIN_MASK, 0, ms.CLEAR_SOLID_COLOUR)
    # The second camera sees only OBJECTS, draws after the first and clears nothing; its smaller
    # orthographic height shows its nodes at 1.5 times the size.
    _, top_cam = camera(p + ".TopCamera", "TopCamera", 240, OBJECTS, 1, ms.CLEAR_NOTHING)
    tinted = sprite_node(p + ".tinted", "tinted", (-460, 180, 0), (200, 140), "default_sprite_splash", [220, 60, 40, 255])
    tinted_star = sprite_node(p + ".star", "star", (-200, 180, 0), (160, 160), "gizmotagstar", [90, 200, 255, 255], angle=15)
    sliced = sprite_node(p + ".sliced", "sliced", (-240, 30, 0), (640, 48), "gizmotagline", [255, 255, 255, 255], sliced=True)
    lid = p + ".label"
    label = ms.node("label", lid, (300, 170, 0), ms.UI_2D, [
        ms.uitransform(lid, 420, 160),
        ms.label(lid, "引擎测试场景\n第二行:中文标签\n第三行 Label 3", 32, 44, [255, 240, 160, 255], ms.ALIGN_CENTER,
                 ms.ALIGN_CENTER),
    ])
    mesh = mesh_sprite_node(p + ".mesh", "mesh", (-60, -200, 0), star(0, 0, 150, 70))
    # Drawn only by the second camera (OBJECTS), over the mesh.
    overlay = sprite_node(p + ".objects", "objects", (40, -120, 0), (120, 80), "default_sprite_splash",
                          [60, 220, 90, 255], layer=OBJECTS)
    # Pinned to the top-right corner of the canvas, whatever the window's width.
    wid = p + ".corner"
    corner = ms.node("corner", wid, (560, 280, 0), ms.UI_2D, [
        ms.uitransform(wid, 120, 80),
        ms.component(wid, "cc.Sprite", "sprite", {"_spriteFrame": ms.frame("default_sprite_splash"),
                                                  "_sizeMode": ms.SIZE_MODE_CUSTOM, "_color": [255, 200, 0, 255]}),
        ms.widget(wid, WIDGET_TOP_RIGHT, top=16, right=24),
    ])
    canvas = ms.scene_canvas(p, [main_cam, top_cam, tinted, tinted_star, sliced, label, mesh, overlay, corner], main_id)
    return {"name": "engine_test", "nodes": [canvas]}


# ---- engine_bench ---------------------------------------------------------------------------


def ground_outline():
    """A wavy static ground across the screen, 60 points on top, closed along the bottom."""
    top = [(-600 + 20 * i, -200 + 40 * math.sin(i * 0.35)) for i in range(61)]
    return top + [(600, -340), (-600, -340)]


def engine_bench():
    p = "ebench"
    cam_id, cam = camera(p + ".Camera", "Camera", 360, MAIN_MASK, 0, ms.CLEAR_SOLID_COLOUR)
    gid = p + ".ground"
    ground = mesh_sprite_node(gid, "ground", (0, 0, 0), ground_outline(), extra=[
        ms.component(gid, "cc.RigidBody2D", "body", {"_type": ms.BODY_STATIC}),
        ms.component(gid, "cc.PolygonCollider2D", "collider", {
            "_points": [[ms.r(x), ms.r(y)] for x, y in ground_outline()], "_friction": 0.3, "_density": 1,
            "_restitution": 0}),
    ])
    # 11 more textured meshes: small stars along the top of the screen.
    decor = [mesh_sprite_node(f"{p}.decor{i}", f"decor{i}", (-550 + 110 * i, 300, 0), star(0, 0, 40, 18))
             for i in range(11)]
    balls = []
    for i in range(40):
        bid = f"{p}.ball{i}"
        x = -500 + (i % 10) * 110 + (i // 10) * 20
        y = 0 + (i // 10) * 70
        balls.append(ms.node(f"ball{i}", bid, (x, y, 0), ms.UI_2D, [
            ms.uitransform(bid, 40, 40),
            ms.component(bid, "cc.Sprite", "sprite", {"_spriteFrame": ms.frame("gizmotagstar"),
                                                      "_sizeMode": ms.SIZE_MODE_CUSTOM, "_color": [255, 255, 255, 255]}),
            ms.component(bid, "cc.RigidBody2D", "body", {"_type": ms.BODY_DYNAMIC, "_gravityScale": 1}),
            ms.component(bid, "cc.CircleCollider2D", "collider",
                         {"_radius": 20, "_density": 1, "_friction": 0.2, "_restitution": 0.5}),
        ]))
    # Plain sprites and labels up to 60 nodes in all (Canvas, camera, 12 meshes, 40 balls, 6 more).
    extras = [sprite_node(f"{p}.panel{i}", f"panel{i}", (-500 + 200 * i, 230, 0), (150, 30), "gizmotagline",
                          [255, 255, 255, 255], sliced=True) for i in range(4)]
    for i in range(2):
        lid = f"{p}.label{i}"
        extras.append(ms.node(f"label{i}", lid, (-300 + 600 * i, -300, 0), ms.UI_2D, [
            ms.uitransform(lid, 300, 50),
            ms.label(lid, f"基准测试 {i + 1}", 28, 40, [255, 255, 255, 255], ms.ALIGN_CENTER, ms.ALIGN_CENTER),
        ]))
    canvas = ms.scene_canvas(p, [cam, ground] + decor + balls + extras, cam_id)
    return {"name": "engine_bench", "nodes": [canvas]}


# ---- engine_drag ----------------------------------------------------------------------------


def hill_points():
    """30 control points over about 6000 px, rolling hills."""
    return [(f"gizmo_{i + 1}", (ms.r(-600 + 207 * i), ms.r(-80 + 90 * math.sin(i * 0.9) + 40 * math.sin(i * 2.3))))
            for i in range(30)]


def engine_drag():
    p = "edrag"
    cam_id, cam = camera(p + ".Camera", "Camera", 360, MAIN_MASK, 0, ms.CLEAR_SOLID_COLOUR)
    points = hill_points()
    surface_id = p + ".surface"
    _, fill = ms.terrain(p, "fill", "fill", (0, -100, 0), {
        "_syncOnOff": True, "_syncTarget": {"node": surface_id},
        "_renderMode": ms.TANGENT_MODE, "_renderUVMode": ms.UV_REPEAT_GRID,
        "_spFrame": ms.frame("terrain-ground"), "_editWhenRun": True, "_gizmoColor": ms.BROWN_MARKER,
    })
    _, surface = ms.terrain(p, "surface", "surface", (0, -100, 0), {
        "_renderMode": ms.TANGENT_MODE_CENTER, "_renderUVMode": ms.UV_REPEAT_LENGTH, "_smoothness": 16,
        "_spFrame": ms.frame("terrain-surface"), "_physcisOnOff": True, "_editWhenRun": True,
        "_gizmoColor": ms.ORANGE_MARKER,
    }, points, collider=True)
    canvas = ms.scene_canvas(p, [cam, fill, surface], cam_id)
    return {"name": "engine_drag", "nodes": [canvas]}


# ---- engine_long_level -----------------------------------------------------------------------

LONG_LEVEL_MARKERS = 2000
LONG_LEVEL_SPACING = 50
LONG_LEVEL_BALLS = 5


def long_level_height(x):
    """The long level's hills: three waves of unrelated lengths, slopes under one in two."""
    return -120 + 110 * math.sin(x / 900) + 45 * math.sin(x / 370 + 1) + 12 * math.sin(x / 97)


def long_level_points(markers):
    return [(f"gizmo_{i + 1}", (ms.r(-600 + LONG_LEVEL_SPACING * i), ms.r(long_level_height(-600 + LONG_LEVEL_SPACING * i))))
            for i in range(markers)]


def long_level(name, prefix, markers):
    """The long level's surface with `markers` markers, its following ground band and balls."""
    p = prefix
    cam_id, cam = camera(p + ".Camera", "Camera", 360, MAIN_MASK, 0, ms.CLEAR_SOLID_COLOUR)
    surface_id = p + ".surface"
    _, fill = ms.terrain(p, "fill", "fill", (0, 0, 0), {
        "_syncOnOff": True, "_syncTarget": {"node": surface_id}, "_thickness": 400,
        "_renderMode": ms.TANGENT_MODE, "_renderUVMode": ms.UV_REPEAT_GRID, "_physcisOnOff": True,
        "_spFrame": ms.frame("terrain-ground"), "_editWhenRun": True, "_gizmoColor": ms.BROWN_MARKER,
    }, (), collider=True)
    _, surface = ms.terrain(p, "surface", "surface", (0, 0, 0), {
        "_renderMode": ms.TANGENT_MODE_CENTER, "_renderUVMode": ms.UV_REPEAT_LENGTH,
        "_spFrame": ms.frame("terrain-surface"), "_physcisOnOff": True, "_editWhenRun": True,
        "_gizmoColor": ms.ORANGE_MARKER,
    }, long_level_points(markers), collider=True)
    # Dropped from 150 px over the hills in the first screen.
    balls = [ms.star_ball(p, f"ball{i}", (ms.r(-400 + 200 * i), ms.r(long_level_height(-400 + 200 * i) + 150), 0), 30)
             for i in range(LONG_LEVEL_BALLS)]
    canvas = ms.scene_canvas(p, [cam, fill, surface] + balls, cam_id)
    return {"name": name, "nodes": [canvas]}


def engine_long_level():
    return long_level("engine_long_level", "elong", LONG_LEVEL_MARKERS)


# The scale table's levels: the long level's generator at other lengths.
SCALE_MARKERS = (30, 300, 3000)


def scale_level(markers):
    return lambda: long_level(f"engine_scale_{markers}", f"escale{markers}", markers)


# ---- engine_hostile, engine_deep --------------------------------------------------------------


def engine_hostile():
    """Entries a broken or hostile scene file may hold; the loader reports each and builds the rest."""
    p = "ehostile"
    cam_id, cam = camera(p + ".Camera", "Camera", 360, MAIN_MASK, 0, ms.CLEAR_SOLID_COLOUR)
    bad = [
        {"name": 42, "id": p + ".numeric", "children": [{"name": "kept", "id": p + ".kept"}]},
        {"name": ["not", "a", "name"], "id": p + ".list", "layer": -1, "angle": 1e300},
        {"name": "huge", "id": p + ".huge", "layer": 1e20, "position": [1e39, 0], "scale": ["x", 1]},
        7,
    ]
    _, strip = ms.terrain(p, "strip", "strip", (0, 0, 0), {
        "_renderMode": 7, "_smoothness": 2e9, "_thickness": 1e25,
        "_spFrame": ms.frame("terrain-surface"), "_physcisOnOff": True, "_editWhenRun": True,
    }, [("gizmo_1", (-300, 0)), ("gizmo_2", (0, 60)), ("gizmo_3", (300, 0))])
    canvas = ms.scene_canvas(p, [cam, strip] + bad, cam_id)
    return {"name": "engine_hostile", "nodes": [canvas]}


DEEP_LEVELS = 5000


def engine_deep():
    """5000 nodes nested one in the other, written out flat (json.dumps would recurse per level)."""
    opening = '{"name": "level", "children": ['
    return ('{"name": "engine_deep", "nodes": [' + opening * DEEP_LEVELS + "]}" * DEEP_LEVELS + "]}\n")


SCENES = {"engine_test": engine_test, "engine_bench": engine_bench, "engine_drag": engine_drag,
          "engine_long_level": engine_long_level,
          **{f"engine_scale_{n}": scale_level(n) for n in SCALE_MARKERS},
          "engine_hostile": engine_hostile, "engine_deep": engine_deep}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_engine_scenes.py <output folder>")
    ms.write_scenes(SCENES, sys.argv[1])


if __name__ == "__main__":
    main()
