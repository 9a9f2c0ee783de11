#!/usr/bin/env python3
"""Writes the small glTF files the animation tests load (tests/fixtures/animation/models/).

Rig.gltf holds a five-node arm rig and a few clips with known values:
  Walk  - Hips moves 2 units along +Z over 1 s (linear), bobbing up 0.05 at 0.5 s
  Idle  - Spine rolls 0 -> 20 -> 0 degrees about Z over 2 s (linear, slerp)
  Punch - UpperArm.L turns 0 -> 90 degrees about Y over 0.5 s
  Turn  - Hips turns 0 -> 90 degrees of yaw over 1 s while moving 1 unit along its own +Z
  Steps - Spine translation in STEP keys (0,0.2,0) then (0,0.4,0) at 0.5 s; scale cubic-spline
Broken.gltf has an animation whose key times and values disagree in count.

Run from the repository root: python3 tools/make_anim_fixtures.py
"""
import base64
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "animation", "models")


def quat_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)]


class Builder:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def accessor(self, values, kind):
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = [v for item in values for v in (item if isinstance(item, (list, tuple)) else [item])]
        assert len(flat) % width == 0
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<%df" % len(flat), *flat)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": 4 * len(flat)})
        acc = {"bufferView": len(self.views) - 1, "componentType": 5126, "count": len(flat) // width, "type": kind}
        if kind == "SCALAR":
            acc["min"] = [min(flat)]
            acc["max"] = [max(flat)]
        self.accessors.append(acc)
        return len(self.accessors) - 1


def rig_nodes():
    return [
        {"name": "Model", "children": [1]},
        {"name": "Hips", "translation": [0, 1, 0], "children": [2]},
        {"name": "Spine", "translation": [0, 0.2, 0], "children": [3]},
        {"name": "UpperArm.L", "translation": [0.2, 0.1, 0], "children": [4]},
        {"name": "LowerArm.L", "translation": [0.3, 0, 0], "children": [5]},
        {"name": "Hand.L", "translation": [0.3, 0, 0]},
    ]


def animation(b, name, channels):
    """channels: (node index, path, times, values, interpolation)"""
    anim = {"name": name, "channels": [], "samplers": []}
    for node, path, times, values, interp in channels:
        kind = "VEC4" if path == "rotation" else "VEC3"
        anim["samplers"].append({"input": b.accessor(times, "SCALAR"), "output": b.accessor(values, kind),
                                 "interpolation": interp})
        anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})
    return anim


def write(name, b, nodes, animations):
    doc = {
        "asset": {"version": "2.0", "generator": "tools/make_anim_fixtures.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": nodes,
        "animations": animations,
        "buffers": [{"byteLength": len(b.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(b.data)).decode()}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    b = Builder()
    anims = [
        animation(b, "Walk", [(1, "translation", [0, 0.5, 1], [[0, 1, 0], [0, 1.05, 1], [0, 1, 2]], "LINEAR")]),
        animation(b, "Idle", [(2, "rotation", [0, 1, 2],
                               [quat_axis((0, 0, 1), 0), quat_axis((0, 0, 1), 20), quat_axis((0, 0, 1), 0)],
                               "LINEAR")]),
        animation(b, "Punch", [(3, "rotation", [0, 0.5], [quat_axis((0, 1, 0), 0), quat_axis((0, 1, 0), 90)],
                                "LINEAR")]),
        animation(b, "Turn", [
            (1, "rotation", [0, 1], [quat_axis((0, 1, 0), 0), quat_axis((0, 1, 0), 90)], "LINEAR"),
            (1, "translation", [0, 1], [[0, 1, 0], [0, 1, 0]], "LINEAR"),
        ]),
        # Cubic spline keys: (in-tangent, value, out-tangent) per key; zero tangents give a smoothstep.
        animation(b, "Steps", [
            (2, "translation", [0, 0.5, 1], [[0, 0.2, 0], [0, 0.4, 0], [0, 0.4, 0]], "STEP"),
            (2, "scale", [0, 1], [[0, 0, 0], [1, 1, 1], [0, 0, 0], [0, 0, 0], [3, 3, 3], [0, 0, 0]], "CUBICSPLINE"),
        ]),
    ]
    write("Rig.gltf", b, rig_nodes(), anims)

    broken = Builder()
    bad = animation(broken, "Bad", [(1, "translation", [0, 1], [[0, 0, 0], [1, 1, 1]], "LINEAR")])
    # Two key times but three translation values.
    broken.accessors[bad["samplers"][0]["output"]]["count"] = 3
    broken.data += struct.pack("<3f", 2, 2, 2)
    broken.views[-1]["byteLength"] += 12
    write("Broken.gltf", broken, rig_nodes(), [bad])


if __name__ == "__main__":
    main()
