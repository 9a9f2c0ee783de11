#!/usr/bin/env python3
"""Writes the enemies' content: models with their clips (content/models/enemies/), the enemy robot's
animation controller (content/controllers/enemies/), the enemy, weapon and effect templates
(content/templates/enemies/), and the enemies' part of the gameplay scene (ids 6000-6999 of
content/scenes/GamePlay.json: score line, score pop-up, traffic, loose barrels, nav-mesh settings,
and the wave spawner on the GamePlayManager object when that object is in the scene).

Deterministic: the same files on every run. Run from the repository root: python3 tools/make_enemies.py
Models face +Z (the engine's forward); glTF's X is mirrored on load, and these shapes are symmetric.
"""
import base64
import json
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
FX = "models/enemies/EnemyFx.gltf#"

# ---------------------------------------------------------------- colours
GUNMETAL = [0.13, 0.13, 0.15, 1]
ARMOUR = [0.22, 0.21, 0.23, 1]
VIOLET = [0.36, 0.08, 0.5, 1]     # the enemy faction's colour: no player robot wears it
EMBER = [1.0, 0.18, 0.08, 1]      # glowing eyes and vents (unlit)
HAZARD = [0.85, 0.62, 0.05, 1]
RUBBER = [0.06, 0.06, 0.06, 1]
CHROME = [0.55, 0.56, 0.6, 1]
GLASS = [0.12, 0.16, 0.22, 1]


# ---------------------------------------------------------------- maths
def q_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    n = math.sqrt(sum(a * a for a in axis))
    return [axis[0] / n * s, axis[1] / n * s, axis[2] / n * s, math.cos(h)]


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz]


def q_euler(x=0.0, y=0.0, z=0.0):
    """Turn about Y, then X, then Z (degrees): yaw of the whole, pitch, roll."""
    return q_mul(q_axis((0, 1, 0), y), q_mul(q_axis((1, 0, 0), x), q_axis((0, 0, 1), z)))


def rotate(q, v):
    x, y, z, w = q
    # v' = q v q*
    ix = w * v[0] + y * v[2] - z * v[1]
    iy = w * v[1] + z * v[0] - x * v[2]
    iz = w * v[2] + x * v[1] - y * v[0]
    iw = -x * v[0] - y * v[1] - z * v[2]
    return [ix * w + iw * -x + iy * -z - iz * -y,
            iy * w + iw * -y + iz * -x - ix * -z,
            iz * w + iw * -z + ix * -y - iy * -x]


# ---------------------------------------------------------------- shapes: (positions, normals, indices)
def box(size, center=(0, 0, 0), rot=None):
    sx, sy, sz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (0, 0, -1), (1, 0, 0)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    pos, nrm, idx = [], [], []
    for n, u, v in faces:
        base = len(pos)
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[k] * (sx, sy, sz)[k] + a * u[k] * (sx, sy, sz)[k] + b * v[k] * (sx, sy, sz)[k] for k in range(3)]
            pos.append(p)
            nrm.append(list(n))
        # clockwise seen from outside, as the engine's front faces are after its loader mirrors X
        idx += [base, base + 2, base + 1, base, base + 3, base + 2]
    return transform((pos, nrm, idx), center, rot)


# Round parts get as many sides as they need to stay within FACET_DEPTH of the true circle (what a
# 0.42 m wheel of 14 sides shows), up to the sides asked for: a thin pipe needs far fewer than a
# wheel, and every side costs vertices and triangles that software GL pays for on one thread.
FACET_DEPTH = 0.008  # metres between the middle of a side and the circle


def sides(radius, most):
    if radius <= FACET_DEPTH:
        return min(most, 6)
    return max(min(most, 6), min(most, math.ceil(math.pi / math.acos(1 - FACET_DEPTH / radius))))


def cylinder(radius, length, axis="y", center=(0, 0, 0), segments=14, radius2=None, rot=None):
    """A closed cylinder (or a cone frustum, or a cone when radius2 is 0) along `axis`."""
    r2 = radius if radius2 is None else radius2
    segments = sides(max(radius, r2), segments)
    pos, nrm, idx = [], [], []
    h = length / 2
    slope = (radius - r2) / length
    l = math.sqrt(1 + slope * slope)
    # The side: neighbouring sides share their edge's vertices (the normal there is the same), and a
    # cone's side is one triangle per segment up to its tip, which has a vertex per segment so each
    # face keeps its own normal.
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        n = [math.cos(a) / l, slope / l, math.sin(a) / l]
        pos.append([math.cos(a) * radius, -h, math.sin(a) * radius])
        nrm.append(n)
        pos.append([math.cos(a) * r2, h, math.sin(a) * r2])
        nrm.append(n)
    for i in range(segments):
        b0, t0, b1, t1 = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        idx += [b0, b1, t1]
        if r2 > 0:
            idx += [b0, t1, t0]
    for y, r, up in ((h, r2, 1), (-h, radius, -1)):
        if r <= 0:
            continue
        c = len(pos)
        pos.append([0, y, 0])
        nrm.append([0, up, 0])
        for i in range(segments):
            a = 2 * math.pi * i / segments
            pos.append([math.cos(a) * r, y, math.sin(a) * r])
            nrm.append([0, up, 0])
        for i in range(segments):
            a, b = c + 1 + i, c + 1 + (i + 1) % segments
            idx += [c, a, b] if up > 0 else [c, b, a]
    turn = {"y": None, "x": q_axis((0, 0, 1), -90), "z": q_axis((1, 0, 0), 90)}[axis]
    shape = transform((pos, nrm, idx), (0, 0, 0), turn)
    return transform(shape, center, rot)


def cone(radius, length, axis="y", center=(0, 0, 0), segments=12, rot=None):
    return cylinder(radius, length, axis, center, segments, radius2=0.0, rot=rot)


def sphere(radius, center=(0, 0, 0), rings=8, segments=12):
    pos, nrm, idx = [], [], []
    for r in range(rings + 1):
        th = math.pi * r / rings
        for s in range(segments + 1):
            ph = 2 * math.pi * s / segments
            n = [math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph)]
            pos.append([n[0] * radius, n[1] * radius, n[2] * radius])
            nrm.append(n)
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            idx += [a, b, a + 1, a + 1, b, b + 1]
    return transform((pos, nrm, idx), center, None)


def transform(shape, center, rot):
    pos, nrm, idx = shape
    if rot:
        pos = [rotate(rot, p) for p in pos]
        nrm = [rotate(rot, n) for n in nrm]
    pos = [[p[0] + center[0], p[1] + center[1], p[2] + center[2]] for p in pos]
    return pos, nrm, idx


# ---------------------------------------------------------------- glTF writer
class Gltf:
    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []
        self.materials, self.material_index = [], {}
        self.meshes, self.nodes, self.animations = [], [], []

    def accessor(self, values, kind, component=5126, target=None):
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = [v for item in values for v in (item if isinstance(item, (list, tuple)) else [item])]
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        fmt = "<%d%s" % (len(flat), "f" if component == 5126 else "I")
        self.data += struct.pack(fmt, *flat)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": 4 * len(flat)}
        if target:
            view["target"] = target
        self.views.append(view)
        acc = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(flat) // width,
               "type": kind}
        if kind == "VEC3" and component == 5126:
            acc["min"] = [min(flat[i::3]) for i in range(3)]
            acc["max"] = [max(flat[i::3]) for i in range(3)]
        if kind == "SCALAR" and component == 5126:
            acc["min"], acc["max"] = [min(flat)], [max(flat)]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def material(self, name, rgba, unlit=False, blend=False):
        if name in self.material_index:
            return self.material_index[name]
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": rgba, "metallicFactor": 0.2,
                                                    "roughnessFactor": 0.6}}
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
        if blend:
            m["alphaMode"] = "BLEND"
        self.materials.append(m)
        self.material_index[name] = len(self.materials) - 1
        return self.material_index[name]

    def mesh(self, name, parts):
        """parts: list of (shape, material index); shapes of one material share a primitive."""
        grouped = {}
        for shape, mat in parts:
            grouped.setdefault(mat, []).append(shape)
        prims = []
        for mat, shapes in grouped.items():
            pos, nrm, idx = [], [], []
            for p, n, i in shapes:
                base = len(pos)
                pos += p
                nrm += n
                idx += [base + k for k in i]
            prims.append({"attributes": {"POSITION": self.accessor(pos, "VEC3", target=34962),
                                         "NORMAL": self.accessor(nrm, "VEC3", target=34962)},
                          "indices": self.accessor(idx, "SCALAR", component=5125, target=34963),
                          "material": mat})
        self.meshes.append({"name": name, "primitives": prims})
        return len(self.meshes) - 1

    def node(self, name, parent=None, t=(0, 0, 0), r=None, parts=None):
        n = {"name": name}
        if any(t):
            n["translation"] = list(t)
        if r:
            n["rotation"] = r
        if parts:
            n["mesh"] = self.mesh(name, parts)
        self.nodes.append(n)
        i = len(self.nodes) - 1
        if parent is not None:
            self.nodes[parent].setdefault("children", []).append(i)
        return i

    def find(self, name):
        return next(i for i, n in enumerate(self.nodes) if n["name"] == name)

    def animation(self, name, channels):
        """channels: (node name, "rotation" | "translation", times, values)."""
        anim = {"name": name, "channels": [], "samplers": []}
        for node, path, times, values in channels:
            kind = "VEC4" if path == "rotation" else "VEC3"
            anim["samplers"].append({"input": self.accessor(times, "SCALAR"), "output": self.accessor(values, kind),
                                     "interpolation": "LINEAR"})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1,
                                     "target": {"node": self.find(node), "path": path}})
        self.animations.append(anim)

    def write(self, path, generator="tools/make_enemies.py"):
        roots = [i for i in range(len(self.nodes)) if not any(i in n.get("children", []) for n in self.nodes)]
        doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": roots}],
               "nodes": self.nodes, "meshes": self.meshes, "materials": self.materials,
               "buffers": [{"byteLength": len(self.data),
                            "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(self.data)).decode()}],
               "bufferViews": self.views, "accessors": self.accessors}
        if self.animations:
            doc["animations"] = self.animations
        if any("extensions" in m for m in self.materials):
            doc["extensionsUsed"] = ["KHR_materials_unlit"]
        write_json(path, doc, indent=None)


def write_json(rel, doc, indent=1):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")
    print(path)


# ---------------------------------------------------------------- the enemy robot
def enemy_robot():
    g = Gltf()
    dark = g.material("EnemyArmour", ARMOUR)
    metal = g.material("EnemyGunmetal", GUNMETAL)
    violet = g.material("EnemyViolet", VIOLET)
    glow = g.material("EnemyGlow", EMBER, unlit=True)
    root = g.node("EnemyRobot")
    hips = g.node("Hips", root, (0, 1.05, 0), parts=[(box((0.52, 0.24, 0.36)), metal),
                                                   (box((0.3, 0.1, 0.05), (0, 0.02, 0.19)), violet)])
    torso = g.node("Torso", hips, (0, 0.2, 0), parts=[
        (box((0.86, 0.56, 0.5), (0, 0.3, 0)), dark),                      # chest
        (box((0.6, 0.3, 0.06), (0, 0.34, 0.27)), violet),                     # chest plate
        (box((0.5, 0.06, 0.03), (0, 0.3, 0.31)), glow),                    # glowing vent
        (box((0.5, 0.2, 0.4), (0, 0.02, 0)), metal),                       # waist
        (box((0.7, 0.4, 0.2), (0, 0.35, -0.32)), metal),                   # back pack
        (cylinder(0.06, 0.3, "y", (0.22, 0.62, -0.36)), metal),            # exhausts
        (cylinder(0.06, 0.3, "y", (-0.22, 0.62, -0.36)), metal),
        (cylinder(0.04, 0.04, "y", (0.22, 0.78, -0.36)), glow),
        (cylinder(0.04, 0.04, "y", (-0.22, 0.78, -0.36)), glow)])
    head = g.node("Head", torso, (0, 0.66, 0.04), parts=[
        (box((0.34, 0.26, 0.36), (0, 0.1, 0)), dark),
        (box((0.36, 0.07, 0.06), (0, 0.12, 0.18)), glow),                  # visor slit
        (box((0.2, 0.06, 0.1), (0, -0.01, 0.17)), metal),                  # jaw
        (cone(0.05, 0.3, "y", (0.13, 0.34, -0.05), rot=q_axis((1, 0, 0), -25)), violet),   # horns
        (cone(0.05, 0.3, "y", (-0.13, 0.34, -0.05), rot=q_axis((1, 0, 0), -25)), violet)])
    for side, x in (("L", 1), ("R", -1)):
        sh = g.node("Shoulder." + side, torso, (0.52 * x, 0.46, 0), parts=[
            (box((0.32, 0.22, 0.4), (0.04 * x, 0.06, 0)), violet),
            (cone(0.07, 0.32, "y", (0.08 * x, 0.3, 0.08), rot=q_axis((0, 0, 1), -20 * x)), metal),  # spikes
            (cone(0.07, 0.28, "y", (0.08 * x, 0.28, -0.1), rot=q_axis((0, 0, 1), -20 * x)), metal)])
        arm = [(box((0.17, 0.46, 0.18), (0.04 * x, -0.3, 0)), dark),
               (box((0.2, 0.34, 0.22), (0.04 * x, -0.68, 0)), metal)]
        if side == "R":  # the arm cannon
            arm += [(cylinder(0.12, 0.7, "z", (0.04 * x, -0.84, 0.2)), metal),
                    (cylinder(0.15, 0.12, "z", (0.04 * x, -0.84, 0.5)), violet),
                    (cylinder(0.07, 0.04, "z", (0.04 * x, -0.84, 0.57)), glow)]
        else:  # claws
            arm += [(cone(0.04, 0.22, "y", (0.04 * x + dx, -0.95, 0.04), rot=q_axis((1, 0, 0), 180)), violet)
                    for dx in (-0.06, 0.0, 0.06)]
        g.node("Arm." + side, sh, (0, 0, 0), parts=arm)
        leg = g.node("Leg." + side, hips, (0.18 * x, -0.08, 0), parts=[
            (box((0.2, 0.5, 0.22), (0, -0.24, 0)), dark),
            (box((0.22, 0.12, 0.2), (0, -0.02, 0.04)), violet)])
        g.node("Shin." + side, leg, (0, -0.48, 0), parts=[
            (box((0.16, 0.48, 0.18), (0, -0.22, -0.02)), metal),
            (box((0.2, 0.16, 0.1), (0, -0.04, 0.1)), violet),                 # knee guard
            (box((0.26, 0.1, 0.44), (0, -0.47, 0.06)), dark)])              # foot
    # clips
    def rot(node, times, eulers):
        return (node, "rotation", times, [q_euler(*e) for e in eulers])
    g.animation("Idle", [rot("Torso", [0, 1, 2], [(2, 0, 0), (5, 0, 0), (2, 0, 0)]),
                         rot("Head", [0, 1, 2], [(0, -10, 0), (0, 10, 0), (0, -10, 0)]),
                         rot("Shoulder.L", [0, 1, 2], [(0, 0, 8), (0, 0, 10), (0, 0, 8)]),
                         rot("Shoulder.R", [0, 1, 2], [(-20, 0, -8), (-22, 0, -10), (-20, 0, -8)])])
    t = [0, 0.15, 0.3, 0.45, 0.6]
    g.animation("Run", [
        rot("Leg.L", t, [(-40, 0, 0), (0, 0, 0), (40, 0, 0), (0, 0, 0), (-40, 0, 0)]),
        rot("Leg.R", t, [(40, 0, 0), (0, 0, 0), (-40, 0, 0), (0, 0, 0), (40, 0, 0)]),
        rot("Shin.L", t, [(10, 0, 0), (20, 0, 0), (60, 0, 0), (40, 0, 0), (10, 0, 0)]),
        rot("Shin.R", t, [(60, 0, 0), (40, 0, 0), (10, 0, 0), (20, 0, 0), (60, 0, 0)]),
        rot("Shoulder.L", t, [(35, 0, 8), (0, 0, 8), (-35, 0, 8), (0, 0, 8), (35, 0, 8)]),
        rot("Shoulder.R", t, [(-60, 0, -6), (-50, 0, -6), (-60, 0, -6), (-50, 0, -6), (-60, 0, -6)]),
        rot("Torso", t, [(14, -6, 0), (16, 0, 0), (14, 6, 0), (16, 0, 0), (14, -6, 0)]),
        ("Hips", "translation", t, [[0, 1.02, 0], [0, 1.1, 0], [0, 1.02, 0], [0, 1.1, 0], [0, 1.02, 0]])])
    t = [0, 0.08, 0.5]
    g.animation("Shoot", [
        rot("Shoulder.R", t, [(-88, 0, -4), (-100, 0, -4), (-88, 0, -4)]),
        rot("Shoulder.L", t, [(-30, 0, 20), (-32, 0, 20), (-30, 0, 20)]),
        rot("Torso", t, [(4, 10, 0), (0, 10, 0), (4, 10, 0)]),
        rot("Leg.L", t, [(-15, 0, 0), (-15, 0, 0), (-15, 0, 0)]),
        rot("Leg.R", t, [(12, 0, 0), (12, 0, 0), (12, 0, 0)]),
        rot("Shin.L", t, [(10, 0, 0), (10, 0, 0), (10, 0, 0)])])
    t = [0, 0.1, 0.4]
    g.animation("Hit", [rot("Torso", t, [(0, 0, 0), (-28, 8, 0), (0, 0, 0)]),
                        rot("Head", t, [(0, 0, 0), (-20, -10, 0), (0, 0, 0)]),
                        rot("Shoulder.L", t, [(0, 0, 8), (-40, 0, 40), (0, 0, 8)]),
                        rot("Shoulder.R", t, [(-20, 0, -8), (-50, 0, -40), (-20, 0, -8)])])
    t = [0, 0.35, 0.8, 1.2]
    g.animation("Dead", [
        ("Hips", "translation", t, [[0, 1.05, 0], [0, 0.9, -0.2], [0, 0.35, -0.6], [0, 0.3, -0.65]]),
        rot("Hips", t, [(0, 0, 0), (-25, 0, 5), (-80, 0, 10), (-84, 0, 10)]),
        rot("Leg.L", t, [(0, 0, 0), (-20, 0, 0), (60, 0, 10), (70, 0, 12)]),
        rot("Leg.R", t, [(0, 0, 0), (10, 0, 0), (75, 0, -10), (80, 0, -12)]),
        rot("Shin.L", t, [(0, 0, 0), (30, 0, 0), (20, 0, 0), (15, 0, 0)]),
        rot("Shoulder.L", t, [(0, 0, 8), (-60, 0, 50), (-150, 0, 70), (-160, 0, 70)]),
        rot("Shoulder.R", t, [(-20, 0, -8), (-70, 0, -50), (-140, 0, -75), (-150, 0, -75)]),
        rot("Head", t, [(0, 0, 0), (-20, 0, 0), (-35, 20, 0), (-35, 25, 0)])])
    g.write("models/enemies/EnemyRobot.gltf")


def robot_controller():
    clip = lambda name, loop: {"path": "models/enemies/EnemyRobot.gltf#" + name, "loop": loop}
    If = lambda p: {"parameter": p, "mode": "If"}
    IfNot = lambda p: {"parameter": p, "mode": "IfNot"}
    doc = {
        "parameters": [{"name": "Run", "type": "bool"}, {"name": "Shoot", "type": "bool"},
                       {"name": "Idle", "type": "bool"}, {"name": "Dead", "type": "bool"},
                       {"name": "Hit", "type": "trigger"}],
        "clips": {"Idle": clip("Idle", True), "Run": clip("Run", True), "Shoot": clip("Shoot", True),
                  "Hit": clip("Hit", False), "Dead": clip("Dead", False)},
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
            {"name": "Idle", "clip": "Idle", "transitions": [
                {"to": "Shoot", "conditions": [If("Shoot")], "duration": 0.15},
                {"to": "Run", "conditions": [If("Run")], "duration": 0.15}]},
            {"name": "Run", "clip": "Run", "transitions": [
                {"to": "Shoot", "conditions": [If("Shoot")], "duration": 0.15},
                {"to": "Idle", "conditions": [IfNot("Run")], "duration": 0.2}]},
            {"name": "Shoot", "clip": "Shoot", "transitions": [
                {"to": "Run", "conditions": [IfNot("Shoot"), If("Run")], "duration": 0.15},
                {"to": "Idle", "conditions": [IfNot("Shoot"), IfNot("Run")], "duration": 0.2}]},
            {"name": "Hit", "clip": "Hit", "transitions": [
                {"to": "Idle", "conditions": [], "hasExitTime": True, "exitTime": 1.0, "duration": 0.1}]},
            {"name": "Dead", "clip": "Dead"}],
            "anyState": [
                {"to": "Dead", "conditions": [If("Dead")], "duration": 0.1},
                {"to": "Hit", "conditions": [If("Hit"), IfNot("Dead")], "duration": 0.05}]}]}
    write_json("controllers/enemies/EnemyRobot.json", doc)


# ---------------------------------------------------------------- vehicles
def wheels(g, parent, rubber, hub, xs, zs, radius=0.42, width=0.3, y=0.42):
    for i, z in enumerate(zs):
        for x in xs:
            g.node("Wheel%d%s" % (i, "L" if x > 0 else "R"), parent, (x, y, z), parts=[
                (cylinder(radius, width, "x"), rubber), (cylinder(radius * 0.55, width + 0.02, "x"), hub)])


def enemy_car():
    g = Gltf()
    body = g.material("EnemyCarBody", [0.2, 0.06, 0.28, 1])
    black = g.material("EnemyCarBlack", GUNMETAL)
    rubber = g.material("EnemyCarTyre", RUBBER)
    glow = g.material("EnemyGlow", EMBER, unlit=True)
    hazard = g.material("EnemyHazard", HAZARD)
    root = g.node("EnemyCar", parts=[
        (box((2.1, 0.55, 4.3), (0, 0.7, 0)), body),
        (box((1.8, 0.45, 1.9), (0, 1.18, -0.35)), black),                 # armoured cabin
        (box((1.7, 0.2, 0.08), (0, 1.2, 0.62)), glow),                    # slit windscreen
        (box((2.2, 0.35, 0.5), (0, 0.55, 2.2)), black),                   # ram
        (box((0.5, 0.12, 0.52), (-0.6, 0.55, 2.22)), hazard),
        (box((0.5, 0.12, 0.52), (0.6, 0.55, 2.22)), hazard),
        (cone(0.09, 0.35, "z", (0.8, 0.55, 2.6)), black),                  # spikes
        (cone(0.09, 0.35, "z", (-0.8, 0.55, 2.6)), black),
        (cone(0.09, 0.35, "z", (0, 0.55, 2.6)), black),
        (box((0.3, 0.12, 0.05), (0.7, 0.78, 2.16)), glow),                # headlights
        (box((0.3, 0.12, 0.05), (-0.7, 0.78, 2.16)), glow),
        (box((2.2, 0.1, 0.8), (0, 1.0, -2.0)), black)])                   # spoiler deck
    wheels(g, root, rubber, black, (1.05, -1.05), (1.4, -1.4))
    g.write("models/enemies/EnemyCar.gltf")

    t = Gltf()
    black = t.material("EnemyCarBlack", GUNMETAL)
    violet = t.material("EnemyViolet", VIOLET)
    glow = t.material("EnemyGlow", EMBER, unlit=True)
    t.node("EnemyTurret", parts=[
        (cylinder(0.55, 0.3, "y", (0, 0.15, 0)), black),
        (box((0.7, 0.4, 0.8), (0, 0.45, 0)), violet),
        (cylinder(0.09, 1.3, "z", (0.16, 0.5, 0.9)), black),
        (cylinder(0.09, 1.3, "z", (-0.16, 0.5, 0.9)), black),
        (cylinder(0.05, 0.04, "z", (0.16, 0.5, 1.56)), glow),
        (cylinder(0.05, 0.04, "z", (-0.16, 0.5, 1.56)), glow)])
    t.write("models/enemies/EnemyTurret.gltf")


def enemy_heavy():
    g = Gltf()
    hull = g.material("HeavyHull", [0.2, 0.21, 0.19, 1])
    black = g.material("EnemyGunmetal", GUNMETAL)
    violet = g.material("EnemyViolet", VIOLET)
    hazard = g.material("EnemyHazard", HAZARD)
    glow = g.material("EnemyGlow", EMBER, unlit=True)
    rubber = g.material("HeavyTrack", RUBBER)
    root = g.node("EnemyHeavy", parts=[
        (box((1.0, 1.0, 5.0), (1.45, 0.55, 0)), rubber),                 # tracks
        (box((1.0, 1.0, 5.0), (-1.45, 0.55, 0)), rubber),
        (box((2.2, 1.1, 4.4), (0, 1.25, 0)), hull),                     # hull
        (box((2.2, 0.2, 0.4), (0, 1.2, 2.3)), hazard),
        (box((1.6, 0.2, 0.06), (0, 1.65, 2.21)), glow)])
    turret = g.node("HeavyTurret", root, (0, 1.8, -0.2), parts=[
        (box((2.4, 0.9, 2.2), (0, 0.45, 0)), hull),
        (box((1.2, 0.18, 0.05), (0, 0.6, 1.11)), glow),                 # sensor strip
        (box((0.6, 0.5, 0.6), (0, 1.05, -0.3)), violet),                   # command dome
        (cylinder(0.05, 1.2, "y", (0.5, 1.4, -0.8)), black)])           # antenna
    for x in (1.45, -1.45):
        # a rotary gun on each side
        g.node("Minigun" + ("L" if x > 0 else "R"), turret, (x, 0.5, 0.4), parts=[
            (box((0.5, 0.5, 0.9), (0, 0, 0)), violet)] + [
            (cylinder(0.06, 1.3, "z", (0.12 * math.cos(a), 0.12 * math.sin(a), 1.0)), black)
            for a in [k * math.pi / 3 for k in range(6)]])
        # a rocket pod above it
        g.node("Pod" + ("L" if x > 0 else "R"), turret, (x * 0.75, 1.2, 0.3), parts=[
            (box((0.7, 0.55, 1.0), (0, 0, 0)), black)] + [
            (cylinder(0.1, 0.06, "z", (dx, dy, 0.5)), violet) for dx in (-0.17, 0.17) for dy in (-0.13, 0.13)])
    g.write("models/enemies/EnemyHeavy.gltf")


# Traffic cars' minimap dot: pale grey, apart from the enemies' red, orange and magenta and the player's cyan.
TRAFFIC_DOT = [0.8, 0.84, 0.88, 1]
TRAFFIC_PAINT = {"Taxi": [0.95, 0.72, 0.08, 1], "Blue": [0.12, 0.3, 0.7, 1], "White": [0.86, 0.86, 0.84, 1]}


def traffic_car(name, paint):
    g = Gltf()
    body = g.material("Traffic" + name, paint)
    glass = g.material("TrafficGlass", GLASS)
    rubber = g.material("TrafficTyre", RUBBER)
    chrome = g.material("TrafficChrome", CHROME)
    lamp = g.material("TrafficLamp", [1, 0.95, 0.75, 1], unlit=True)
    tail = g.material("TrafficTail", [0.9, 0.1, 0.05, 1], unlit=True)
    parts = [(box((1.9, 0.6, 4.2), (0, 0.65, 0)), body),
             (box((1.7, 0.55, 2.2), (0, 1.22, -0.25)), body),
             (box((1.74, 0.42, 2.0), (0, 1.22, -0.25)), glass),
             (box((1.95, 0.16, 0.2), (0, 0.45, 2.12)), chrome),
             (box((1.95, 0.16, 0.2), (0, 0.45, -2.12)), chrome),
             (box((0.32, 0.14, 0.04), (0.65, 0.78, 2.1)), lamp),
             (box((0.32, 0.14, 0.04), (-0.65, 0.78, 2.1)), lamp),
             (box((0.32, 0.14, 0.04), (0.65, 0.78, -2.1)), tail),
             (box((0.32, 0.14, 0.04), (-0.65, 0.78, -2.1)), tail)]
    if name == "Taxi":
        parts.append((box((0.6, 0.2, 0.3), (0, 1.6, -0.2)), lamp))
    root = g.node("Traffic" + name, parts=parts)
    wheels(g, root, rubber, chrome, (0.95, -0.95), (1.35, -1.35), radius=0.38, y=0.38)
    g.write("models/enemies/Traffic%s.gltf" % name)


# ---------------------------------------------------------------- effect meshes and materials
def effects_model():
    g = Gltf()
    tracer = g.material("Tracer", [1.0, 0.55, 0.1, 1], unlit=True)
    rocket_body = g.material("RocketBody", [0.7, 0.7, 0.68, 1])
    rocket_tip = g.material("RocketTip", VIOLET)
    flame = g.material("RocketFlame", [1.0, 0.6, 0.15, 1], unlit=True)
    g.material("Laser", [1.0, 0.15, 0.1, 0.85], unlit=True, blend=True)
    g.material("Fire", [1.0, 0.55, 0.12, 0.9], unlit=True, blend=True)
    g.material("Smoke", [0.25, 0.24, 0.24, 0.55], unlit=True, blend=True)
    g.material("Spark", [1.0, 0.85, 0.4, 1.0], unlit=True, blend=True)
    g.material("Flash", [1.0, 0.75, 0.3, 0.9], unlit=True, blend=True)
    barrel_red = g.material("BarrelRed", [0.7, 0.12, 0.06, 1])
    barrel_band = g.material("BarrelBand", HAZARD)
    g.node("Tracer", parts=[(cylinder(0.07, 0.9, "z"), tracer)])
    g.node("Rocket", parts=[(cylinder(0.12, 0.9, "z"), rocket_body), (cone(0.12, 0.3, "z", (0, 0, 0.6)), rocket_tip),
                            (cone(0.1, 0.35, "z", (0, 0, -0.6), rot=q_axis((0, 1, 0), 180)), flame)] +
           [(box((0.03, 0.26, 0.22), (0, 0, -0.35), rot=q_axis((0, 0, 1), a)), rocket_tip) for a in (0, 90)])
    g.node("Barrel", parts=[(cylinder(0.42, 1.2, "y", (0, 0.6, 0)), barrel_red),
                            (cylinder(0.44, 0.12, "y", (0, 0.35, 0)), barrel_band),
                            (cylinder(0.44, 0.12, "y", (0, 0.85, 0)), barrel_band)])
    g.write("models/enemies/EnemyFx.gltf")


# ---------------------------------------------------------------- templates
def obj(id_, name, components, tag=None, layer=None, parent=None, position=None, rotation=None, active=None,
        scale=None):
    o = {"id": id_, "name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if parent is not None:
        o["parent"] = parent
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if active is not None:
        o["active"] = active
    if scale is not None:
        o["scale"] = scale
    o["components"] = components
    return o


def particles(material, **kw):
    p = {"type": "ParticleSystem", "materialAsset": FX + material, "castShadows": False,
         "simulationSpace": "World", "looping": False, "playOnAwake": True}
    p.update(kw)
    return p


def burst(count, time=0.0):
    return {"enabled": True, "rateOverTime": 0, "bursts": [{"time": time, "count": count}]}


ENEMY_TARGETS = ["Player", "PlayerCar"]
ENEMY_SIDE = ["Enemy", "EnemyCar"]


def template(name, objects):
    for o in objects:
        comps = o.get("components", [])
        # Whatever can be hurt glows for a moment when struck (HitFlash hears the same "ReceiveDamage").
        if any(c["type"] == "EnemyHealthManager" for c in comps) and not any(c["type"] == "HitFlash" for c in comps):
            comps.append({"type": "HitFlash"})
    write_json("templates/enemies/%s.json" % name, {"objects": objects})


def effect_templates():
    template("Impact", [obj(1, "Impact", [
        particles("Spark", duration=0.3, startLifetime=0.35, startSpeed=7, startSize=0.18, gravityModifier=1.2,
                  maxParticles=24, emission=burst(14), shape={"shape": "Sphere", "radius": 0.1},
                  sizeOverLifetime=True, sizeStart=1, sizeEnd=0.2),
        {"type": "TimedRelease", "LifeTime": 0.6}])])
    template("MuzzleFlash", [obj(1, "MuzzleFlash", [
        particles("Flash", duration=0.1, startLifetime=0.08, startSpeed=2, startSize=0.7, maxParticles=6,
                  emission=burst(3), shape={"shape": "Cone", "angle": 10, "radius": 0.05},
                  simulationSpace="Local"),
        {"type": "TimedRelease", "LifeTime": 0.2}])])

    def blast(name, size, sound, lifetime, smoke=True):
        objs = [obj(1, name, [
            particles("Fire", duration=0.5, startLifetime=0.6, startSpeed=6 * size, startSize=2.2 * size,
                      maxParticles=60, emission=burst(int(30 * size) + 10), shape={"shape": "Sphere", "radius": 0.4 * size},
                      sizeOverLifetime=True, sizeStart=0.6, sizeEnd=1.6, colorOverLifetime=True,
                      colorStart=[1, 1, 1, 1], colorEnd=[1, 0.3, 0.1, 0]),
            {"type": "AudioSource", "clip": sound, "playOnAwake": True, "volume": 0.9, "spatialBlend": 1,
             "minDistance": 10, "maxDistance": 150},
            {"type": "BlastShake", "power": 0.12 * size, "radius": 30 * size},
            {"type": "TimedRelease", "LifeTime": lifetime}])]
        if smoke:
            objs.append(obj(2, "Smoke", [
                particles("Smoke", duration=0.6, startLifetime=1.8, startSpeed=2.2 * size, startSize=2.6 * size,
                          gravityModifier=-0.15, maxParticles=40, emission=burst(int(18 * size) + 6),
                          shape={"shape": "Sphere", "radius": 0.6 * size}, sizeOverLifetime=True, sizeStart=0.5,
                          sizeEnd=2.0, colorOverLifetime=True, colorStart=[1, 1, 1, 1], colorEnd=[1, 1, 1, 0])],
                            parent=1))
            objs.append(obj(3, "Debris", [
                particles("Spark", duration=0.3, startLifetime=0.9, startSpeed=11 * size, startSize=0.25,
                          gravityModifier=1.5, maxParticles=40, emission=burst(24), shape={"shape": "Sphere", "radius": 0.3})],
                            parent=1))
        return objs

    template("Explosion", blast("Explosion", 1.0, "sounds/explosion.wav", 2.5))
    template("DeathBlast", blast("DeathBlast", 1.4, "sounds/explosion.wav", 3.0))
    sparks = blast("DeathSparks", 0.7, "sounds/hit.wav", 2.5)
    template("DeathSparks", sparks)


def weapon_templates():
    template("Bullet", [obj(1, "EnemyBullet", [
        {"type": "MeshRenderer", "mesh": FX + "Tracer", "materialAssets": [FX + "Tracer"], "castShadows": False},
        {"type": "MoverBullet", "Lifetime": 2, "Speed": 90.0, "SpeedMax": 90.0,
         "TargetTag": ENEMY_TARGETS, "IgnoreTag": ENEMY_SIDE},
        {"type": "Damage", "Damage": 3, "IgnoreTag": ENEMY_SIDE, "TargetTag": ENEMY_TARGETS,
         "Effect": "templates/enemies/Impact.json"}])])
    template("Rocket", [obj(1, "EnemyRocket", [
        {"type": "MeshRenderer", "mesh": FX + "Rocket", "materialAssets": [FX + "RocketBody", FX + "RocketTip",
                                                                             FX + "RocketFlame"], "castShadows": False},
        {"type": "MoverMissile", "Speed": 2000.0, "SpeedMax": 3200.0, "SpeedMult": 900.0, "Noise": [1.5, 1.5, 1.5],
         "Seeker": True, "Damping": 2.5, "DistanceLock": 90, "DurationLock": 20, "TargetLockDirection": 0.3,
         "LifeTime": 4.0, "TargetTag": ENEMY_TARGETS, "IgnoreTag": ENEMY_SIDE},
        {"type": "Damage", "Damage": 12, "Explosive": True, "ExplosionRadius": 6.0, "ExplosionForce": 60.0,
         "IgnoreTag": ENEMY_SIDE, "TargetTag": ENEMY_TARGETS, "Effect": "templates/enemies/Explosion.json"}])])
    template("RayShot", [obj(1, "EnemyRayShot", [
        {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 1]], "startWidth": 0.14, "endWidth": 0.06,
         "startColor": [1, 0.5, 0.4, 1], "endColor": [1, 0.1, 0.05, 0.8], "materialAsset": FX + "Laser"},
        {"type": "RayShoot", "Enemy": True, "Damage": 2, "Range": 250, "LifeTime": 0.1, "Trail": 1,
         "TargetTag": ENEMY_TARGETS, "IgnoreTag": ENEMY_SIDE, "Explosion": "templates/enemies/Impact.json"}])])


def launcher(missile, fire_rate, sounds, spread=1.0, muzzle=True, **kw):
    l = {"type": "WeaponLauncher", "Missile": missile, "FireRate": fire_rate, "Spread": spread, "InfinityAmmo": True,
         "TargetTag": ENEMY_TARGETS, "IgnoreTag": ENEMY_SIDE, "SoundGun": sounds}
    if muzzle:
        l["Muzzle"] = "templates/enemies/MuzzleFlash.json"
        l["MuzzleLifeTime"] = 0.2
    l.update(kw)
    return l


def health(hp, reward, **kw):
    h = {"type": "EnemyHealthManager", "Health": hp, "TotalHealth": hp, "scoreReward": reward}
    h.update(kw)
    return h


def marker(color, size=4.0):
    """The enemy's dot on the minimap."""
    return {"type": "MinimapMarker", "color": color, "size": size}


def car_explosion(id_, parent, y=1.0):
    """The blast shown when a car dies: fire and smoke, a boom, and a trigger that hits nearby enemies."""
    return [obj(id_, "Explosion", [
        particles("Fire", duration=0.6, startLifetime=0.8, startSpeed=7, startSize=3.0, maxParticles=70,
                  emission=burst(45), shape={"shape": "Sphere", "radius": 0.8}, sizeOverLifetime=True,
                  sizeStart=0.6, sizeEnd=1.8, colorOverLifetime=True, colorStart=[1, 1, 1, 1], colorEnd=[1, 0.25, 0.1, 0]),
        {"type": "AudioSource", "clip": "sounds/explosion.wav", "playOnAwake": True, "spatialBlend": 1,
         "minDistance": 12, "maxDistance": 160},
        {"type": "BlastShake", "power": 0.3, "radius": 40},
        {"type": "SphereCollider", "isTrigger": True, "radius": 6.0},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CollisionCheck"}], parent=parent, position=[0, y, 0], active=False),
        obj(id_ + 1, "Smoke", [
            particles("Smoke", duration=1.0, looping=True, startLifetime=2.5, startSpeed=2.5, startSize=2.8,
                      gravityModifier=-0.2, maxParticles=60, emission={"enabled": True, "rateOverTime": 14},
                      shape={"shape": "Sphere", "radius": 0.8}, sizeOverLifetime=True, sizeStart=0.6, sizeEnd=2.2,
                      colorOverLifetime=True, colorStart=[1, 1, 1, 1], colorEnd=[1, 1, 1, 0])], parent=id_)]


def clean(components):
    return [c for c in components if c]


def enemy_templates():
    template("EnemyRobot", [
        obj(1, "EnemyRobot", clean([
            {"type": "CapsuleCollider", "center": [0, 1.3, 0], "radius": 0.65, "height": 2.7},
            {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 20, "angularSpeed": 360, "radius": 0.7,
             "height": 2.2, "stoppingDistance": 1.0},
            {"type": "Animator", "controller": "controllers/enemies/EnemyRobot.json", "rewindOnReuse": True},
            {"type": "Robot_AI", "Detection_Radius": 110.0, "Attack_Radius": 24.0, "wanderRadius": 15.0,
             "wanderTimer": 4.0},
            health(60, 20),
            {"type": "WeaponController", "TargetTag": ENEMY_TARGETS},
            {"type": "AILook", "TargetTag": ENEMY_TARGETS, "Distance": 45.0, "EnemyObject": True},
            marker([1, 0.15, 0.1, 1])]), tag="Enemy", layer=10),
        # A head taller than the player's robots. Models are on their enemy's layer, which the minimap
        # leaves out: the enemy's dot stands for it there.
        obj(2, "Model", [{"type": "ModelInstance", "model": "models/enemies/EnemyRobot.gltf"}], parent=1,
            scale=[1.25, 1.25, 1.25], layer=10),
        obj(3, "Gun", [launcher("templates/enemies/RayShot.json", 0.45, ["sounds/enemy_laser.wav"], spread=1.5)],
            parent=1, position=[0.7, 1.8, 1.25])])

    template("EnemyCar", [
        obj(1, "EnemyCar", clean([
            {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [2.1, 1.5, 4.4]},
            {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 14, "angularSpeed": 140, "radius": 1.4,
             "height": 1.8, "stoppingDistance": 2.0},
            {"type": "Robot_AI", "Is_Bike": True, "Detection_Radius": 120.0, "Attack_Radius": 30.0,
             "wanderRadius": 25.0, "wanderTimer": 5.0},
            health(120, 40, EnemyCar=True, explosion=10),
            marker([1, 0.45, 0.1, 1])]), tag="EnemyCar", layer=11),
        obj(2, "Model", [{"type": "ModelInstance", "model": "models/enemies/EnemyCar.gltf"}], parent=1, layer=11),
        obj(3, "Turret", [
            {"type": "ModelInstance", "model": "models/enemies/EnemyTurret.gltf"},
            {"type": "WeaponController", "TargetTag": ENEMY_TARGETS},
            {"type": "AILook", "TargetTag": ENEMY_TARGETS, "Distance": 55.0, "EnemyCar": True}],
            parent=1, position=[0, 1.45, -0.2], layer=11),
        obj(4, "Gun", [launcher("templates/enemies/Bullet.json", 0.12, ["sounds/enemy_gun.wav"],
                                spread=2.0, MissileOuter=[5, 6])], parent=3, position=[0, 0.5, 1.6]),
        obj(5, "Barrel L", [], parent=4, position=[0.16, 0, 0]),
        obj(6, "Barrel R", [], parent=4, position=[-0.16, 0, 0])] + car_explosion(10, 1))

    template("EnemyHeavy", [
        obj(1, "EnemyHeavy", clean([
            {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [3.6, 3.0, 5.0]},
            {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8, "angularSpeed": 90, "radius": 2.0,
             "height": 3.0, "stoppingDistance": 2.0},
            {"type": "Robot_AI", "Is_Bike": True, "Detection_Radius": 120.0, "Attack_Radius": 40.0,
             "wanderRadius": 20.0, "wanderTimer": 6.0},
            health(400, 100, EnemyCar=True, explosion=20),
            {"type": "WeaponController", "TargetTag": ENEMY_TARGETS, "WeaponListsBullets": [3, 4, 5, 6],
             "WeaponListsRockets": [5, 6]},
            {"type": "AILook", "TargetTag": ENEMY_TARGETS, "Distance": 60.0, "EnemyMultiple": True},
            marker([0.9, 0.1, 0.6, 1])]), tag="EnemyCar", layer=11),
        obj(2, "Model", [{"type": "ModelInstance", "model": "models/enemies/EnemyHeavy.gltf"}], parent=1, layer=11),
        obj(3, "Minigun L", [launcher("templates/enemies/Bullet.json", 0.15, ["sounds/enemy_gun.wav"], spread=2.5)],
            parent=1, position=[-1.45, 2.3, 2.0]),
        obj(4, "Minigun R", [launcher("templates/enemies/Bullet.json", 0.15, ["sounds/enemy_gun.wav"], spread=2.5)],
            parent=1, position=[1.45, 2.3, 2.0]),
        obj(5, "Pod L", [launcher("templates/enemies/Rocket.json", 2.5, ["sounds/rocket_launch.wav"], spread=3.0,
                                  muzzle=False, Seeker=True, DistanceLock=90.0, TimeToLock=0.5, AimDirection=0.6)],
            parent=1, position=[-1.1, 3.0, 1.0]),
        obj(6, "Pod R", [launcher("templates/enemies/Rocket.json", 2.5, ["sounds/rocket_launch.wav"], spread=3.0,
                                  muzzle=False, Seeker=True, DistanceLock=90.0, TimeToLock=0.5, AimDirection=0.6)],
            parent=1, position=[1.1, 3.0, 1.0])] + car_explosion(20, 1, y=2.0))

    for name in TRAFFIC_PAINT:
        template("Traffic" + name, [
            obj(1, "Traffic " + name, [{"type": "WaypointDriver", "Waypoints": TRAFFIC_LOOPS[0], "Speed": 11.0}]),
            obj(2, "Body", [], parent=1),
            obj(3, "Hull", [
                {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.95, 1.7, 4.3]},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                health(50, 10, TrafficCar=True, explosion=10),
                {"type": "ModelInstance", "model": "models/enemies/Traffic%s.gltf" % name},
                marker(TRAFFIC_DOT, size=3.5)],
                tag="EnemyCar", layer=11, parent=2)] + car_explosion(10, 3))


# ---------------------------------------------------------------- the gameplay scene's part
# Closed loops along the roads (main road north-south through x = 0, cross road east-west at z = 70),
# driving on the right; each corner is a U-turn at the road's end, clear of the robot's spawn (0, 0, 2).
TRAFFIC_LOOPS = [
    [[3.5, 0, -18], [3.5, 0, 140], [0, 0, 146], [-3.5, 0, 140], [-3.5, 0, -18], [0, 0, -24]],
    [[-85, 0, 67], [85, 0, 67], [90, 0, 70], [85, 0, 73], [-85, 0, 73], [-90, 0, 70]],
]


def scene_objects(has_manager):
    objs = []
    # The score line and the score pop-up on the gameplay canvas (id 10).
    objs.append(obj(6000, "ScoreText", [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -24], "sizeDelta": [520, 64]},
        {"type": "Text", "text": "Score: 0/0", "fontSize": 44, "alignment": "MiddleCenter",
         "color": [1, 0.92, 0.55, 1], "raycastTarget": False}], parent=10))
    objs.append(obj(6001, "ScorePopup", [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 160],
         "sizeDelta": [300, 90]},
        {"type": "Text", "text": "", "fontSize": 72, "alignment": "MiddleCenter", "color": [1, 0.35, 0.2, 1],
         "raycastTarget": False}],
        parent=10, active=False))
    # Traffic: two cars on each loop, half a loop apart.
    names = list(TRAFFIC_PAINT)
    n = 0
    for loop, points in enumerate(TRAFFIC_LOOPS):
        for k in range(2):
            objs.append({"id": 6100 + n, "name": "Traffic %d" % (n + 1),
                         "template": "templates/enemies/Traffic%s.json" % names[n % 3],
                         "overrides": {"WaypointDriver": {"Waypoints": points, "StartIndex": k * len(points) // 2}}})
            n += 1
    # Loose barrels that blasts throw about (layer 8).
    for i, (x, z) in enumerate([(8, 12), (9, 13.2), (-9, 18), (-8, 30), (10, 40), (-10, 55), (9, 85), (-9, 95)]):
        objs.append(obj(6200 + i, "Barrel %d" % (i + 1), [
            {"type": "MeshRenderer", "mesh": FX + "Barrel", "materialAssets": [FX + "BarrelRed", FX + "BarrelBand"]},
            {"type": "CapsuleCollider", "center": [0, 0.6, 0], "radius": 0.44, "height": 1.2},
            {"type": "Rigidbody", "mass": 20}], layer=8, position=[x, 0, z]))
    return objs


def scene_settings(scene):
    settings = scene.setdefault("settings", {})
    # The city is 300 x 300 units: a half-unit voxel keeps the build quick and the streets precise enough.
    settings["navigation"] = {"agentRadius": 0.6, "agentHeight": 2.0, "stepHeight": 0.4, "maxSlope": 40,
                              "cellSize": 0.5, "cellHeight": 0.2}


# The waves of each level, in level order (the wave spawner's `Levels`): difficulty rises with the
# level through the enemy mix, the wave sizes [min, max), the pace (seconds between spawns), a quiet
# start (seconds before the first enemy) and a health scale. Health 60 robot, 120 car, 400 heavy.
ROBOT = "templates/enemies/EnemyRobot.json"
CAR = "templates/enemies/EnemyCar.json"
HEAVY = "templates/enemies/EnemyHeavy.json"
LEVEL_WAVES = [
    # 1 the tutorial: the spawner's own mix in waves of two to four, far off while the messages run
    {"Enemy_types": [], "MinSize": 2, "MaxSize": 5, "SpawnDelay": 6.0, "FirstDelay": 0.0, "HealthScale": 1.0},
    # 2 the car race: a few robots to dodge
    {"Enemy_types": [ROBOT], "MinSize": 2, "MaxSize": 3, "SpawnDelay": 8.0, "FirstDelay": 20.0, "HealthScale": 1.0},
    # 3 the dino: crowds of robots, quickly one after the other
    {"Enemy_types": [ROBOT], "MinSize": 5, "MaxSize": 8, "SpawnDelay": 1.5, "FirstDelay": 3.0, "HealthScale": 1.0},
    # 4 the gun: heavies with robots
    {"Enemy_types": [HEAVY, HEAVY, ROBOT], "MinSize": 2, "MaxSize": 4, "SpawnDelay": 6.0, "FirstDelay": 0.0,
     "HealthScale": 1.1},
    # 5 the mix: mostly cars, tougher
    {"Enemy_types": [CAR, CAR, ROBOT, HEAVY], "MinSize": 3, "MaxSize": 5, "SpawnDelay": 5.0, "FirstDelay": 0.0,
     "HealthScale": 1.25},
    # 6 the hardest: every kind, bigger waves, quicker and tougher still
    {"Enemy_types": [ROBOT, CAR, HEAVY, HEAVY], "MinSize": 3, "MaxSize": 6, "SpawnDelay": 4.0, "FirstDelay": 0.0,
     "HealthScale": 1.5},
]


def wire_manager(scene):
    """The wave spawner and the enemy fields of the GamePlayManager object (its owner's object)."""
    manager = next((o for o in scene["objects"]
                    if any(c.get("type") == "GamePlayManager" for c in o.get("components", []))), None)
    if manager is None:
        return False
    comps = manager["components"]
    gp = next(c for c in comps if c["type"] == "GamePlayManager")
    gp["Effects"] = ["templates/enemies/DeathBlast.json", "templates/enemies/DeathSparks.json"]
    gp["AnimText"] = 6001
    gp.setdefault("minEnemy", 2)
    gp.setdefault("maxEnemy", 5)
    player = next((o["id"] for o in scene["objects"]
                   if o.get("name") == "Player" or "templates/player/Robot.json" in o.get("template", "")), None)
    spawner = {"type": "Enemy_Wave_Spawner",
               "Enemy_types": ["templates/enemies/EnemyRobot.json", "templates/enemies/EnemyRobot.json",
                               "templates/enemies/EnemyCar.json", "templates/enemies/EnemyHeavy.json"],
               "Player": player, "scoreText": 6000, "Levels": LEVEL_WAVES}
    comps[:] = [c for c in comps if c["type"] != "Enemy_Wave_Spawner"] + [spawner]
    return True


def update_scene():
    path = os.path.join(CONTENT, "scenes", "GamePlay.json")
    with open(path) as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if not 6000 <= o.get("id", 0) <= 6999]
    scene["objects"] = kept + scene_objects(True)
    scene_settings(scene)
    wired = wire_manager(scene)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print(path, "(wave spawner on GamePlayManager)" if wired else "(no GamePlayManager yet: spawner not placed)")


def main():
    enemy_robot()
    robot_controller()
    enemy_car()
    enemy_heavy()
    for name, paint in TRAFFIC_PAINT.items():
        traffic_car(name, paint)
    effects_model()
    effect_templates()
    weapon_templates()
    enemy_templates()
    update_scene()


if __name__ == "__main__":
    main()
