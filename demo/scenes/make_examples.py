#!/usr/bin/env python3
"""Writes the example scenes (the bundle "examples", webapp/assets/examples/config.json) in the
engine's scene format into a folder, as make_scenes.py does for the demo's; the build bakes them
with the demo's. The studio's Open list offers them; the demo's menu does not.

    python3 demo/scenes/make_examples.py <data folder>

example_terrain_tools shows what a strip can vary along its length: a width per point (markers
with a VorlanePoint whose width scale is not 1), sharp points (a kink at a marker), edge frames
by angle (grass where the curve runs as a floor, rock where it runs as a wall) and corner pieces
where two stretches meet at a sharp point.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_scenes as s  # noqa: E402  (the demo's templates)

GRASS, ROCK, ROOTS, SOIL = "terrain-surface2", "terrain-ground2", "terrain-surface3", "terrain-ground"
# A tuft of leaves over each corner where grass meets rock at a sharp point.
CORNER = "vineheadtail"
GREEN_MARKER = [120, 200, 90, 200]

# Directions, degrees counter-clockwise from +x: a floor runs within 40° of level to the right
# (the top of a ring drawn clockwise, a path climbing gently), a wall within 50° of straight up or
# down; what is left (ceilings) keeps the strip's own frame.
EDGE_FRAMES = [
    {"from": -40, "to": 40, "frame": s.frame(GRASS)},
    {"from": 40, "to": 140, "frame": s.frame(ROCK)},
    {"from": 220, "to": 320, "frame": s.frame(ROCK)},
]


def styled_point(terrain_id, name, xy, width=1.0, sharp=False):
    """A marker with its per-point settings (a VorlanePoint; defaults are left out)."""
    props = {}
    if width != 1.0:
        props["_widthScale"] = width
    if sharp:
        props["_sharp"] = True
    extra = [s.component(terrain_id + "." + name, "VorlanePoint", "point", props)] if props else []
    return s.control_point(terrain_id, name, xy, GREEN_MARKER, s.DEFAULT, extra)


def styled_terrain(prefix, name, key, position, fields, points, collider):
    """A terrain whose markers carry their own settings: `points` is [(x, y, width, sharp), …]."""
    tid, t = s.terrain(prefix, name, key, position, fields, (), collider=collider)
    markers = [styled_point(tid, "gizmo_%d" % (i + 1), (x, y), w, sharp) for i, (x, y, w, sharp) in enumerate(points)]
    t["children"] = markers + t.get("children", [])
    return tid, t


# A floating island, drawn clockwise (floors run right, walls down and up, its underside left):
# sharp corners where the grass top meets the rock walls, a grass mound that thickens in the middle.
ISLAND = [
    (-250, 140, 1.0, True),
    (-70, 195, 1.8, False),
    (115, 140, 1.0, True),
    (140, -15, 1.0, False),
    (40, -180, 0.6, False),
    (-150, -180, 0.6, False),
    (-265, -15, 1.0, False),
]

# A path: a gentle slope, a cliff wall up to a ledge that narrows to a lip at its end.
PATH = [
    (-330, -150, 1.0, False),
    (-80, -115, 1.0, False),
    (70, -100, 1.0, True),
    (100, 150, 1.0, True),
    (270, 170, 0.8, False),
    (400, 190, 0.3, False),
]


def example_terrain_tools():
    p = "examples.tools"
    cam_id, camera = s.scene_camera(p, 360, s.BASE2_CAMERA_MASK, layer=s.DEFAULT, depth=1.1)

    fill_id, fill = s.fill_node(p, "island fill", "island.fill", (-300, 20, 0), SOIL, False)
    _, island = styled_terrain(p, "island", "island", (-300, 20, 0), {
        "_renderMode": s.TANGENT_MODE_CENTER, "_renderUVMode": s.UV_REPEAT_LENGTH, "_smoothness": 16,
        "_thickness": 32, "_headTailCloseOnoff": True, "_innerMeshSprite": s.ref_comp(fill_id, "fill"),
        "_physcisOnOff": True, "_physicsThickness": 32, "_editWhenRun": True,
        "_spFrame": s.frame(ROOTS), "_gizmoColor": GREEN_MARKER, "_edgeFrames": EDGE_FRAMES,
        "_innerCornerFrame": s.frame(CORNER), "_outerCornerFrame": s.frame(CORNER),
    }, ISLAND, collider=True)

    _, path = styled_terrain(p, "path", "path", (190, -70, 0), {
        "_renderMode": s.TANGENT_MODE, "_renderUVMode": s.UV_REPEAT_LENGTH, "_smoothness": 16,
        "_thickness": 32, "_physcisOnOff": True, "_physicsThickness": 32, "_editWhenRun": True,
        "_spFrame": s.frame(SOIL), "_gizmoColor": GREEN_MARKER, "_edgeFrames": EDGE_FRAMES,
        "_innerCornerFrame": s.frame(CORNER), "_outerCornerFrame": s.frame(CORNER),
    }, PATH, collider=True)

    tips = s.tips_panel(p, "Width per point · sharp points · edge frames by angle (grass on floors, rock on "
                           "walls) · corner pieces\nDrag a marker; in studio mode (F2) select one to set its "
                           "width scale and sharpness")
    return {"name": "example_terrain_tools",
            "nodes": [s.scene_canvas(p, [camera, fill, island, path, tips], cam_id)]}


EXAMPLES = {
    "example_terrain_tools": example_terrain_tools,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_examples.py <output folder>")
    s.write_scenes(EXAMPLES, sys.argv[1])


if __name__ == "__main__":
    main()
