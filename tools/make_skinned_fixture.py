#!/usr/bin/env python3
"""Writes the skinned model the render tests and the skinned-mesh benchmark load:
tests/fixtures/render/models/Bender.gltf.

A tapered, striped column (a tail or a neck, 2.4 m tall) bent by a chain of four joints:
  Base (y 0) -> Mid (y 0.6) -> Upper (y 1.2) -> Top (y 1.8)
Each vertex follows up to three neighbouring joints, weights falling off linearly with the height
distance (0.9 m to zero), so bends are smooth. The mesh node "Body" sits at the model root; the
joints hang from the root beside it. Inverse bind matrices are the joints' bind translations undone.
Clip "Sway": Mid, Upper and Top roll about Z, 0 -> 25 -> 0 -> -25 -> 0 degrees over 2 s, looping.
Materials: "Scales" (olive green) for the body rings, "Belly" (sand) for the stripes.

Run from the repository root: python3 tools/make_skinned_fixture.py
"""
import base64
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "render", "models")

JOINT_HEIGHTS = [0.0, 0.6, 1.2, 1.8]
HEIGHT = 2.4
RINGS = 25          # rings of vertices from bottom to top
SIDES = 16          # vertices around a ring
FALLOFF = 0.9       # metres over which a joint's weight falls to zero


class Builder:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def _view(self, payload):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += payload
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(payload)})
        return len(self.views) - 1

    def floats(self, values, kind, bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [v for item in values for v in (item if isinstance(item, (list, tuple)) else [item])]
        assert len(flat) % width == 0
        view = self._view(struct.pack("<%df" % len(flat), *flat))
        acc = {"bufferView": view, "componentType": 5126, "count": len(flat) // width, "type": kind}
        if bounds:
            acc["min"] = [min(flat[i::width]) for i in range(width)]
            acc["max"] = [max(flat[i::width]) for i in range(width)]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def bytes4(self, values):
        flat = [v for item in values for v in item]
        view = self._view(struct.pack("<%dB" % len(flat), *flat))
        self.accessors.append({"bufferView": view, "componentType": 5121, "count": len(values), "type": "VEC4"})
        return len(self.accessors) - 1

    def indices(self, values):
        view = self._view(struct.pack("<%dH" % len(values), *values))
        self.accessors.append({"bufferView": view, "componentType": 5123, "count": len(values), "type": "SCALAR"})
        return len(self.accessors) - 1


def quat_z(degrees):
    h = math.radians(degrees) / 2
    return [0.0, 0.0, math.sin(h), math.cos(h)]


def weights_at(y):
    raw = [max(0.0, 1.0 - abs(y - jy) / FALLOFF) for jy in JOINT_HEIGHTS]
    total = sum(raw)
    return list(range(4)), [raw[j] / total for j in range(4)]


def radius_at(y):
    # Wide at the base, narrowing to a blunt tip, with a slight bulge at the middle.
    t = y / HEIGHT
    return 0.32 * (1.0 - 0.65 * t) + 0.04 * math.sin(t * math.pi)


def body(b):
    pos, nrm, uv, joints, weights = [], [], [], [], []
    for r in range(RINGS):
        y = HEIGHT * r / (RINGS - 1)
        rad = radius_at(y)
        js, ws = weights_at(y)
        for s in range(SIDES + 1):  # the seam repeats the first column for its own texture coordinate
            a = 2 * math.pi * s / SIDES
            x, z = math.cos(a), math.sin(a)
            pos.append([x * rad, y, z * rad])
            nrm.append([x, 0.25, z])
            uv.append([s / SIDES, y / HEIGHT])
            joints.append(js)
            weights.append(ws)
    # Side faces, counter-clockwise seen from outside; every third ring band is a belly stripe.
    scales, belly = [], []
    for r in range(RINGS - 1):
        band = belly if r % 3 == 1 else scales
        for s in range(SIDES):
            i0 = r * (SIDES + 1) + s
            i1, i2, i3 = i0 + 1, i0 + SIDES + 1, i0 + SIDES + 2
            band += [i0, i2, i1, i1, i2, i3]
    # A cap over the tip: a fan around a centre vertex.
    top = len(pos)
    js, ws = weights_at(HEIGHT)
    pos.append([0, HEIGHT + 0.08, 0])
    nrm.append([0, 1, 0])
    uv.append([0.5, 1])
    joints.append(js)
    weights.append(ws)
    last = (RINGS - 1) * (SIDES + 1)
    for s in range(SIDES):
        scales += [last + s, top, last + s + 1]
    attrs = {
        "POSITION": b.floats(pos, "VEC3", bounds=True),
        "NORMAL": b.floats([[n[0] / math.hypot(*n), n[1] / math.hypot(*n), n[2] / math.hypot(*n)] for n in nrm], "VEC3"),
        "TEXCOORD_0": b.floats(uv, "VEC2"),
        "JOINTS_0": b.bytes4(joints),
        "WEIGHTS_0": b.floats(weights, "VEC4"),
    }
    return {"name": "Body", "primitives": [
        {"attributes": attrs, "indices": b.indices(scales), "material": 0},
        {"attributes": attrs, "indices": b.indices(belly), "material": 1},
    ]}


def main():
    b = Builder()
    mesh = body(b)
    nodes = [
        {"name": "Bender", "children": [1, 2]},
        {"name": "Body", "mesh": 0, "skin": 0},
        {"name": "Base", "translation": [0, 0, 0], "children": [3]},
        {"name": "Mid", "translation": [0, 0.6, 0], "children": [4]},
        {"name": "Upper", "translation": [0, 0.6, 0], "children": [5]},
        {"name": "Top", "translation": [0, 0.6, 0]},
    ]
    ibm = []
    for jy in JOINT_HEIGHTS:  # column-major: the translation sits in the last column
        ibm.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -jy, 0, 1])
    skin = {"name": "Chain", "joints": [2, 3, 4, 5], "skeleton": 2, "inverseBindMatrices": b.floats(ibm, "MAT4")}
    times = [0, 0.5, 1.0, 1.5, 2.0]
    sway = {"name": "Sway", "channels": [], "samplers": []}
    for node in (3, 4, 5):
        sway["samplers"].append({"input": b.floats(times, "SCALAR", bounds=True),
                                 "output": b.floats([quat_z(d) for d in (0, 25, 0, -25, 0)], "VEC4"),
                                 "interpolation": "LINEAR"})
        sway["channels"].append({"sampler": len(sway["samplers"]) - 1, "target": {"node": node, "path": "rotation"}})
    doc = {
        "asset": {"version": "2.0", "generator": "tools/make_skinned_fixture.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": nodes,
        "meshes": [mesh],
        "skins": [skin],
        "animations": [sway],
        "materials": [
            {"name": "Scales", "pbrMetallicRoughness": {"baseColorFactor": [0.36, 0.5, 0.16, 1]}},
            {"name": "Belly", "pbrMetallicRoughness": {"baseColorFactor": [0.86, 0.74, 0.48, 1]}},
        ],
        "buffers": [{"byteLength": len(b.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(b.data)).decode()}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "Bender.gltf"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
