#!/usr/bin/env python3
"""Writes the player's robots and what animates them:

  content/models/robots/Robot0..3.gltf   four fighting robots of rigid parts on one shared skeleton
  content/models/robots/Gun.gltf, Sword.gltf
  content/models/robots/RobotClips.gltf  the locomotion clips (skeleton only, no meshes)
  content/textures/robots/Robot0..3.png  one robot skin per robot ("_robot" materials)
  content/controllers/Robot.json         the robot's animation state machine
  content/rigs/Robot.json                root-motion root and humanoid bones

Geometry is authored in the engine's axes (+X right, +Y up, +Z forward) and written mirrored in X,
because glTF is right-handed and the engine mirrors X when it loads a model or a clip.
Deterministic: the same files every run. Run from the repository root: python3 tools/make_robots.py
"""
import base64
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")

# ---------------------------------------------------------------------------------------------
# Small maths: quaternions as (x, y, z, w) in engine axes.


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def q_euler(x=0.0, y=0.0, z=0.0):
    """Z first, then X, then Y (the engine's Quat::Euler order)."""
    return q_mul(q_axis((0, 1, 0), y), q_mul(q_axis((1, 0, 0), x), q_axis((0, 0, 1), z)))


def q_rotate(q, v):
    x, y, z, w = q
    # v' = q v q*
    ix = w * v[0] + y * v[2] - z * v[1]
    iy = w * v[1] + z * v[0] - x * v[2]
    iz = w * v[2] + x * v[1] - y * v[0]
    iw = -x * v[0] - y * v[1] - z * v[2]
    return (ix * w + iw * -x + iy * -z - iz * -y,
            iy * w + iw * -y + iz * -x - ix * -z,
            iz * w + iw * -z + ix * -y - iy * -x)


def mirror_v(v):
    return [-v[0], v[1], v[2]]


def mirror_q(q):
    return [q[0], -q[1], -q[2], q[3]]


# ---------------------------------------------------------------------------------------------
# PNG


def png_bytes(w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows += bytes(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def clamp8(v):
    return max(0, min(255, int(round(v))))


def skin_texture(primary, accent, pattern):
    """128 x 128: the left half is armour plating in the primary colour (panel seams, bevels, rivets),
    the right half trim in the accent colour with the robot's own marking."""
    size = 128

    def pixel(x, y):
        if x < 64:
            c = primary
            px, py = x % 32, y % 32
            shade = 1.0
            if px == 0 or py == 0:
                shade = 0.55  # panel seam
            elif px == 1 or py == 1:
                shade = 1.18  # lit bevel
            elif px == 31 or py == 31:
                shade = 0.8
            if (px - 4) ** 2 + (py - 4) ** 2 <= 2 or (px - 27) ** 2 + (py - 27) ** 2 <= 2:
                shade = 0.7  # rivets
            grain = 1.0 + 0.04 * math.sin(x * 0.9 + y * 0.37)
            return (clamp8(c[0] * shade * grain), clamp8(c[1] * shade * grain), clamp8(c[2] * shade * grain), 255)
        c = accent
        u, v = x - 64, y
        shade = 1.0
        if pattern == "stripes" and ((u + v) // 8) % 2 == 0:
            shade = 0.45
        elif pattern == "chevrons" and ((abs(u - 32) + v) // 10) % 2 == 0:
            shade = 0.55
        elif pattern == "dots" and ((u % 16) - 8) ** 2 + ((v % 16) - 8) ** 2 < 14:
            shade = 0.5
        elif pattern == "bands" and (v // 12) % 3 == 0:
            shade = 0.4
        if u == 0 or v % 64 == 0:
            shade *= 0.6
        return (clamp8(c[0] * shade), clamp8(c[1] * shade), clamp8(c[2] * shade), 255)

    return png_bytes(size, size, pixel)


# ---------------------------------------------------------------------------------------------
# Meshes: shapes in the part's own space, placed by (offset, rotation, scale) into the bone's space.

ARMOR, TRIM, JOINT, VISOR, GUNMETAL, BLADE, GRIP = "Armor_robot", "Trim_robot", "Joint", "Visor", "Gunmetal", "Blade", "Grip"
UV_REGION = {ARMOR: (0.0, 0.5), TRIM: (0.5, 1.0)}


def box_faces(sx, sy, sz, taper=1.0):
    """Faces of a box centred on the origin; `taper` narrows the top (+Y) face in X and Z."""
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    tx, tz = hx * taper, hz * taper
    p = [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz),
         (-tx, hy, -tz), (tx, hy, -tz), (tx, hy, tz), (-tx, hy, tz)]
    quads = [(4, 5, 6, 7), (3, 2, 1, 0), (7, 6, 2, 3), (5, 4, 0, 1), (6, 5, 1, 2), (4, 7, 3, 0)]
    return [[p[i] for i in q] for q in quads]


def cylinder_faces(r, h, n=12, r_top=None, caps=True):
    """Along Y, centred on the origin."""
    rt = r if r_top is None else r_top
    faces = []
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        b0 = (r * math.cos(a0), -h / 2, r * math.sin(a0))
        b1 = (r * math.cos(a1), -h / 2, r * math.sin(a1))
        t0 = (rt * math.cos(a0), h / 2, rt * math.sin(a0))
        t1 = (rt * math.cos(a1), h / 2, rt * math.sin(a1))
        faces.append([b0, b1, t1, t0])
        if caps:
            faces.append([(0, h / 2, 0), t0, t1])
            faces.append([(0, -h / 2, 0), b1, b0])
    return faces


def sphere_faces(r, n=10, m=6, squash=1.0):
    faces = []
    for j in range(m):
        v0, v1 = math.pi * j / m - math.pi / 2, math.pi * (j + 1) / m - math.pi / 2
        for i in range(n):
            a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
            def pt(a, v):
                return (r * math.cos(v) * math.cos(a), r * squash * math.sin(v), r * math.cos(v) * math.sin(a))
            faces.append([pt(a0, v0), pt(a1, v0), pt(a1, v1), pt(a0, v1)])
    return faces


def wedge_faces(sx, sy, sz):
    """A ramp: full height at -Z, zero at +Z (horns, fins, blades, shoulder spikes)."""
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    a, b, c, d = (-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)
    e, f = (-hx, hy, -hz), (hx, hy, -hz)
    return [[d, c, b, a], [a, b, f, e], [e, f, c, d], [b, c, f], [a, e, d]]


def cone_faces(r, h, n=10):
    faces = []
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        b0 = (r * math.cos(a0), 0, r * math.sin(a0))
        b1 = (r * math.cos(a1), 0, r * math.sin(a1))
        faces.append([b0, b1, (0, h, 0)])
        faces.append([(0, 0, 0), b1, b0])
    return faces


SHAPES = {"box": box_faces, "cyl": cylinder_faces, "sphere": sphere_faces, "wedge": wedge_faces, "cone": cone_faces}


def face_normal(pts):
    """Unit normal of a flat polygon, along cross(b - a, c - a) for its winding, from all its corners
    (Newell's sum): a sphere's pole quads and a cone's tip quads have two corners in one point, where
    the first three alone give none."""
    n = [0.0, 0.0, 0.0]
    for i in range(len(pts)):
        a, b = pts[i - 1], pts[i]
        for k in range(3):
            n[k] += (a[(k + 1) % 3] - b[(k + 1) % 3]) * (a[(k + 2) % 3] + b[(k + 2) % 3])
    return norm(tuple(n))


def centroid(pts):
    n = len(pts)
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    l = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / l, a[1] / l, a[2] / l)


class MeshBuilder:
    """Collects flat-shaded faces per material in engine axes."""

    def __init__(self, frame=(0.0, 0.0, 0.0, 1.0)):
        self.prims = {}  # material -> (positions, normals, uvs)
        self.frame = frame  # the bone frame the parts are written into (given in body axes)

    def add(self, material, shape, args, offset=(0, 0, 0), rot=(0, 0, 0), kw=None):
        q = q_euler(*rot)
        faces = SHAPES[shape](*args, **(kw or {}))
        shape_centre = centroid([p for face in faces for p in face])
        u0, u1 = UV_REGION.get(material, (0.0, 1.0))
        pos, nrm, uv = self.prims.setdefault(material, ([], [], []))
        into_bone = q_inv(self.frame)
        for face in faces:
            pts = [q_rotate(q, p) for p in face]
            pts = [q_rotate(into_bone, (p[0] + offset[0], p[1] + offset[1], p[2] + offset[2])) for p in pts]
            c = centroid(pts)
            n = face_normal(pts)
            # Outward: away from the shape's centre (all shapes here are convex).
            centre = q_rotate(q, shape_centre)
            centre = q_rotate(into_bone, (centre[0] + offset[0], centre[1] + offset[1], centre[2] + offset[2]))
            if dot(n, sub(c, centre)) < 0:
                pts = pts[::-1]
                n = (-n[0], -n[1], -n[2])
            # Planar texture coordinates along the face's two longest in-plane axes.
            axis_u = norm(sub(pts[1], pts[0]))
            axis_v = norm(cross(n, axis_u))
            coords = [(dot(sub(p, pts[0]), axis_u), dot(sub(p, pts[0]), axis_v)) for p in pts]
            mu = min(cu for cu, _ in coords); xu = max(cu for cu, _ in coords) - mu or 1.0
            mv = min(cv for _, cv in coords); xv = max(cv for _, cv in coords) - mv or 1.0
            tex = [(u0 + (u1 - u0) * (0.04 + 0.92 * (cu - mu) / xu), 0.04 + 0.92 * (cv - mv) / xv) for cu, cv in coords]
            for i in range(1, len(pts) - 1):
                for k in (0, i, i + 1):
                    pos.append(pts[k]); nrm.append(n); uv.append(tex[k])


# ---------------------------------------------------------------------------------------------
# glTF writing


class Gltf:
    def __init__(self, generator):
        self.data = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
                    "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": []}
        self.material_index = {}

    def accessor(self, flat, kind, ctype=5126, minmax=False, target=None):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        fmt = "<%d%s" % (len(flat), "f" if ctype == 5126 else "I")
        self.data += struct.pack(fmt, *flat)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": 4 * len(flat)}
        if target:
            view["target"] = target
        self.doc["bufferViews"].append(view)
        acc = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": ctype,
               "count": len(flat) // width, "type": kind}
        if minmax:
            cols = [flat[i::width] for i in range(width)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def material(self, name, color, texture_png=None, unlit=False):
        if name in self.material_index:
            return self.material_index[name]
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.3,
                                                      "roughnessFactor": 0.6}}
        if texture_png is not None:
            self.doc.setdefault("images", []).append(
                {"name": name, "uri": "data:image/png;base64," + base64.b64encode(texture_png).decode()})
            self.doc.setdefault("textures", []).append({"source": len(self.doc["images"]) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.doc["textures"]) - 1}
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
            self.doc.setdefault("extensionsUsed", [])
            if "KHR_materials_unlit" not in self.doc["extensionsUsed"]:
                self.doc["extensionsUsed"].append("KHR_materials_unlit")
        self.doc["materials"].append(m)
        self.material_index[name] = len(self.doc["materials"]) - 1
        return self.material_index[name]

    def mesh(self, name, builder, materials):
        prims = []
        for mat_name in sorted(builder.prims):
            pos, nrm, uv = builder.prims[mat_name]
            # Mirror X into glTF axes. The corners keep their order: the engine mirrors them back on
            # load and takes the winding as it finds it, and its front faces are the ones whose
            # cross(b - a, c - a) points outwards in its own axes (clockwise seen from outside), as
            # the builder writes them. Reversing them here showed every part inside out.
            P, N, T = [], [], []
            for t in range(len(pos)):
                P += mirror_v(pos[t]); N += mirror_v(nrm[t]); T += list(uv[t])
            idx = list(range(len(pos)))
            prims.append({"attributes": {"POSITION": self.accessor(P, "VEC3", minmax=True, target=34962),
                                         "NORMAL": self.accessor(N, "VEC3", target=34962),
                                         "TEXCOORD_0": self.accessor(T, "VEC2", target=34962)},
                          "indices": self.accessor(idx, "SCALAR", ctype=5125, target=34963),
                          "material": materials[mat_name]})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def node(self, name, translation=(0, 0, 0), rotation=None, mesh=None, parent=None):
        n = {"name": name, "translation": mirror_v(translation)}
        if rotation is not None:
            n["rotation"] = mirror_q(rotation)
        if mesh is not None:
            n["mesh"] = mesh
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(i)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(i)
        return i

    def write(self, path):
        doc = dict(self.doc)
        for k in ("meshes", "materials"):
            if not doc[k]:
                del doc[k]
        doc["buffers"] = [{"byteLength": len(self.data),
                           "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(self.data)).decode()}]
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")


# ---------------------------------------------------------------------------------------------
# The skeleton every robot shares (bone, parent, rest position relative to the parent).

SKELETON = [
    ("Hips", None, (0, 1.0, 0)),
    ("Spine", "Hips", (0, 0.12, 0)),
    ("Chest", "Spine", (0, 0.28, 0)),
    ("Neck", "Chest", (0, 0.32, 0)),
    ("Head", "Neck", (0, 0.1, 0)),
    ("Shoulder.L", "Chest", (-0.22, 0.24, 0)),
    ("UpperArm.L", "Shoulder.L", (-0.12, 0, 0)),
    ("LowerArm.L", "UpperArm.L", (0, -0.3, 0)),
    ("Hand.L", "LowerArm.L", (0, -0.28, 0)),
    ("Shoulder.R", "Chest", (0.22, 0.24, 0)),
    ("UpperArm.R", "Shoulder.R", (0.12, 0, 0)),
    ("LowerArm.R", "UpperArm.R", (0, -0.3, 0)),
    ("Hand.R", "LowerArm.R", (0, -0.28, 0)),
    ("UpperLeg.L", "Hips", (-0.13, -0.05, 0)),
    ("LowerLeg.L", "UpperLeg.L", (0, -0.45, 0)),
    ("Foot.L", "LowerLeg.L", (0, -0.43, 0)),
    ("UpperLeg.R", "Hips", (0.13, -0.05, 0)),
    ("LowerLeg.R", "UpperLeg.R", (0, -0.45, 0)),
    ("Foot.R", "LowerLeg.R", (0, -0.43, 0)),
]
BONES = [b for b, _, _ in SKELETON]
PARENT = {b: p for b, p, _ in SKELETON}
# Bone frames that differ from the body's axes. The chest's local Z is the body's X axis, so that
# aim mode bends it forward by putting the camera's pitch into its local Euler z (scene value
# uperBodyRotation = (0, 90, pitch)).
FRAME = {"Chest": q_euler(0, 90, 0)}
IDENTITY = (0.0, 0.0, 0.0, 1.0)


def q_inv(q):
    return (-q[0], -q[1], -q[2], q[3])


def frame(bone):
    return FRAME.get(bone, IDENTITY) if bone else IDENTITY


def local_position(bone, body_offset):
    """A rest offset given in the body's axes, expressed in the parent bone's frame."""
    return q_rotate(q_inv(frame(PARENT[bone])), body_offset)


def local_rotation(bone, body_delta):
    """Local rotation of `bone` for a turn `body_delta` given in the body's axes."""
    return q_mul(q_inv(frame(PARENT[bone])), q_mul(body_delta, frame(bone)))
REST = {b: p for b, _, p in SKELETON}
HIPS_HEIGHT = 1.0


def mirrored(parts):
    """Parts written for the left side (".L" bones, -X) copied onto the right side."""
    out = []
    for bone, mat, shape, args, off, rot, *kw in parts:
        out.append((bone, mat, shape, args, off, rot, *kw))
        if bone.endswith(".L"):
            out.append((bone[:-2] + ".R", mat, shape, args, (-off[0], off[1], off[2]), (rot[0], -rot[1], -rot[2]), *kw))
    return out


def limb_parts(arm_w, fore_w, thigh_w, shin_w, foot, fist):
    """Arms and legs of the given thicknesses (left side; mirrored later)."""
    fw, fh, fl = foot
    return [
        ("UpperArm.L", JOINT, "sphere", (arm_w * 0.55,), (0, 0, 0), (0, 0, 0)),
        ("UpperArm.L", ARMOR, "box", (arm_w, 0.26, arm_w), (0, -0.15, 0), (0, 0, 0)),
        ("LowerArm.L", JOINT, "sphere", (fore_w * 0.45,), (0, 0, 0), (0, 0, 0)),
        ("LowerArm.L", ARMOR, "box", (fore_w, 0.24, fore_w * 1.05, 0.85), (0, -0.14, 0), (0, 0, 0)),
        ("Hand.L", JOINT, "box", (fist, fist * 0.9, fist), (0, -0.06, 0.01), (0, 0, 0)),
        ("UpperLeg.L", JOINT, "sphere", (thigh_w * 0.5,), (0, 0, 0), (0, 0, 0)),
        ("UpperLeg.L", ARMOR, "box", (thigh_w, 0.38, thigh_w * 1.1, 0.9), (0, -0.22, 0), (0, 0, 0)),
        ("LowerLeg.L", JOINT, "sphere", (shin_w * 0.45,), (0, 0, 0), (0, 0, 0)),
        ("LowerLeg.L", ARMOR, "box", (shin_w, 0.36, shin_w * 1.1, 1.15), (0, -0.22, 0), (0, 0, 0)),
        ("LowerLeg.L", TRIM, "wedge", (shin_w * 0.8, 0.16, 0.1), (0, 0.0, shin_w * 0.6), (-20, 0, 0)),
        ("Foot.L", ARMOR, "box", (fw, fh, fl, 0.85), (0, -fh / 2 + 0.0, fl * 0.18), (0, 0, 0)),
        ("Foot.L", JOINT, "box", (fw * 0.9, 0.03, fl * 0.95), (0, -fh + 0.015, fl * 0.18), (0, 0, 0)),
    ]


def robot_vanguard():
    """Balanced knight: square shoulder plates, chest plate with a trim V, crested helmet with a visor slit."""
    p = limb_parts(0.15, 0.17, 0.2, 0.19, (0.2, 0.09, 0.34), 0.13)
    p += [
        ("Hips", ARMOR, "box", (0.42, 0.18, 0.26), (0, 0, 0), (0, 0, 0)),
        ("Hips", TRIM, "box", (0.16, 0.16, 0.06), (0, -0.05, 0.14), (0, 0, 0)),
        ("Spine", JOINT, "cyl", (0.14, 0.2), (0, 0.1, 0), (0, 0, 0)),
        ("Chest", ARMOR, "box", (0.58, 0.4, 0.34, 0.85), (0, 0.14, 0), (0, 0, 0)),
        ("Chest", TRIM, "wedge", (0.3, 0.2, 0.08), (0, 0.14, 0.19), (90, 0, 0)),
        ("Chest", VISOR, "cyl", (0.05, 0.02), (0, 0.2, 0.18), (90, 0, 0)),
        ("Chest", ARMOR, "box", (0.3, 0.26, 0.16), (0, 0.16, -0.22), (0, 0, 0)),  # backpack
        ("Neck", JOINT, "cyl", (0.07, 0.12), (0, 0.04, 0), (0, 0, 0)),
        ("Head", ARMOR, "box", (0.24, 0.24, 0.26, 0.85), (0, 0.12, 0), (0, 0, 0)),
        ("Head", VISOR, "box", (0.2, 0.05, 0.02), (0, 0.13, 0.13), (0, 0, 0)),
        ("Head", TRIM, "wedge", (0.04, 0.14, 0.26), (0, 0.27, -0.02), (0, 0, 0)),
        ("Shoulder.L", ARMOR, "box", (0.22, 0.12, 0.26), (-0.08, 0.04, 0), (0, 0, 12)),
        ("Shoulder.L", TRIM, "box", (0.23, 0.03, 0.27), (-0.08, 0.11, 0), (0, 0, 12)),
    ]
    return mirrored(p)


def robot_brute():
    """Heavy horned brawler: huge round shoulders, barrel chest, sunken head with a horn, big fists."""
    p = limb_parts(0.2, 0.27, 0.26, 0.26, (0.26, 0.11, 0.36), 0.22)
    p += [
        ("Hips", ARMOR, "box", (0.5, 0.2, 0.3), (0, 0, 0), (0, 0, 0)),
        ("Spine", JOINT, "cyl", (0.18, 0.2), (0, 0.1, 0), (0, 0, 0)),
        ("Chest", ARMOR, "box", (0.7, 0.46, 0.46, 0.9), (0, 0.12, 0.02), (0, 0, 0)),
        ("Chest", TRIM, "box", (0.5, 0.12, 0.06), (0, 0.02, 0.26), (0, 0, 0)),
        ("Chest", TRIM, "cyl", (0.09, 0.1, 6), (-0.16, 0.38, -0.18), (0, 0, 0)),  # exhaust stacks
        ("Chest", TRIM, "cyl", (0.09, 0.1, 6), (0.16, 0.38, -0.18), (0, 0, 0)),
        ("Neck", JOINT, "cyl", (0.1, 0.06), (0, 0.0, 0.04), (0, 0, 0)),
        ("Head", ARMOR, "box", (0.26, 0.2, 0.26, 0.8), (0, 0.0, 0.08), (0, 0, 0)),
        ("Head", VISOR, "box", (0.05, 0.04, 0.02), (-0.06, 0.02, 0.21), (0, 0, 0)),
        ("Head", VISOR, "box", (0.05, 0.04, 0.02), (0.06, 0.02, 0.21), (0, 0, 0)),
        ("Head", TRIM, "cone", (0.06, 0.22, 8), (0, 0.09, 0.19), (-55, 0, 0)),  # the horn
        ("Shoulder.L", ARMOR, "sphere", (0.2, 10, 6, 0.85), (-0.1, 0.04, 0), (0, 0, 0)),
        ("Shoulder.L", TRIM, "cone", (0.05, 0.16, 6), (-0.16, 0.16, 0), (0, 0, 30)),
        ("LowerArm.L", TRIM, "box", (0.3, 0.08, 0.3), (0, -0.22, 0), (0, 0, 0)),  # knuckle guard ring
    ]
    return mirrored(p)


def robot_striker():
    """Slim fast fighter: thin limbs, pointed helmet with twin antennae, blade wings on the back."""
    p = limb_parts(0.11, 0.12, 0.15, 0.14, (0.15, 0.08, 0.3), 0.1)
    p += [
        ("Hips", ARMOR, "box", (0.32, 0.14, 0.2), (0, 0, 0), (0, 0, 0)),
        ("Spine", JOINT, "cyl", (0.09, 0.22), (0, 0.1, 0), (0, 0, 0)),
        ("Chest", ARMOR, "box", (0.44, 0.34, 0.26, 0.7), (0, 0.16, 0), (0, 0, 0)),
        ("Chest", TRIM, "wedge", (0.36, 0.06, 0.3), (0, 0.1, 0.04), (0, 0, 0)),
        ("Chest", TRIM, "wedge", (0.04, 0.7, 0.28), (-0.16, 0.3, -0.22), (20, 0, 35)),  # wings
        ("Chest", TRIM, "wedge", (0.04, 0.7, 0.28), (0.16, 0.3, -0.22), (20, 0, -35)),
        ("Neck", JOINT, "cyl", (0.05, 0.12), (0, 0.04, 0), (0, 0, 0)),
        ("Head", ARMOR, "wedge", (0.2, 0.22, 0.34), (0, 0.11, -0.02), (180, 0, 180)),
        ("Head", VISOR, "box", (0.17, 0.03, 0.08), (0, 0.12, 0.1), (0, 0, 0)),
        ("Head", TRIM, "cyl", (0.012, 0.3, 5), (-0.08, 0.3, -0.06), (-15, 0, 20)),  # antennae
        ("Head", TRIM, "cyl", (0.012, 0.3, 5), (0.08, 0.3, -0.06), (-15, 0, -20)),
        ("Shoulder.L", ARMOR, "wedge", (0.16, 0.08, 0.22), (-0.06, 0.05, 0), (0, 90, 0)),
        ("LowerLeg.L", TRIM, "cone", (0.04, 0.16, 6), (0, 0.04, 0.08), (80, 0, 0)),  # knee spike
        ("LowerArm.L", TRIM, "wedge", (0.03, 0.3, 0.12), (0, -0.12, -0.08), (0, 0, 0)),  # forearm blade
    ]
    return mirrored(p)


def robot_titan():
    """Walking tank: box chest with a cockpit, shoulder cannons, dome head, wide treaded feet."""
    p = limb_parts(0.18, 0.2, 0.24, 0.3, (0.3, 0.14, 0.42), 0.15)
    p += [
        ("Hips", ARMOR, "box", (0.54, 0.22, 0.32), (0, 0, 0), (0, 0, 0)),
        ("Spine", JOINT, "cyl", (0.16, 0.2), (0, 0.1, 0), (0, 0, 0)),
        ("Chest", ARMOR, "box", (0.66, 0.46, 0.42), (0, 0.14, 0), (0, 0, 0)),
        ("Chest", VISOR, "box", (0.3, 0.16, 0.03), (0, 0.18, 0.22), (0, 0, 0)),  # cockpit glass
        ("Chest", TRIM, "box", (0.68, 0.06, 0.44), (0, -0.08, 0), (0, 0, 0)),
        ("Neck", JOINT, "cyl", (0.08, 0.1), (0, 0.04, 0), (0, 0, 0)),
        ("Head", ARMOR, "sphere", (0.16, 10, 6, 0.8), (0, 0.08, 0), (0, 0, 0)),
        ("Head", VISOR, "box", (0.22, 0.04, 0.04), (0, 0.09, 0.13), (0, 0, 0)),
        ("Shoulder.L", ARMOR, "box", (0.24, 0.2, 0.3), (-0.1, 0.06, 0), (0, 0, 0)),
        ("Shoulder.L", TRIM, "cyl", (0.06, 0.5, 10), (-0.1, 0.24, 0.08), (90, 0, 0)),  # cannon barrel
        ("Shoulder.L", JOINT, "cyl", (0.035, 0.52, 8), (-0.1, 0.24, 0.08), (90, 0, 0)),
        ("Foot.L", TRIM, "box", (0.32, 0.06, 0.44), (0, -0.11, 0.06), (0, 0, 0)),  # tread
    ]
    return mirrored(p)


ROBOTS = [
    {"name": "Robot0", "build": robot_vanguard, "primary": (70, 120, 220), "accent": (235, 235, 240),
     "pattern": "chevrons", "joint": (0.3, 0.31, 0.34, 1), "visor": (0.3, 0.95, 1.0, 1)},
    {"name": "Robot1", "build": robot_brute, "primary": (200, 50, 40), "accent": (60, 60, 64),
     "pattern": "stripes", "joint": (0.26, 0.24, 0.22, 1), "visor": (1.0, 0.75, 0.1, 1)},
    {"name": "Robot2", "build": robot_striker, "primary": (40, 170, 90), "accent": (30, 30, 34),
     "pattern": "dots", "joint": (0.32, 0.32, 0.35, 1), "visor": (1.0, 0.2, 0.35, 1)},
    {"name": "Robot3", "build": robot_titan, "primary": (230, 180, 40), "accent": (90, 94, 100),
     "pattern": "bands", "joint": (0.3, 0.3, 0.3, 1), "visor": (0.35, 0.6, 1.0, 1)},
]


def write_robot(spec):
    png = skin_texture(spec["primary"], spec["accent"], spec["pattern"])
    tex_path = os.path.join(CONTENT, "textures", "robots", spec["name"] + ".png")
    os.makedirs(os.path.dirname(tex_path), exist_ok=True)
    with open(tex_path, "wb") as f:
        f.write(png)
    g = Gltf("tools/make_robots.py")
    mats = {ARMOR: g.material(ARMOR, (1, 1, 1, 1), png), TRIM: g.material(TRIM, (1, 1, 1, 1), png),
            JOINT: g.material(JOINT, spec["joint"]), VISOR: g.material(VISOR, spec["visor"], unlit=True)}
    per_bone = {}
    for bone, mat, shape, args, off, rot, *kw in spec["build"]():
        per_bone.setdefault(bone, MeshBuilder(frame(bone))).add(mat, shape, args, off, rot, *kw)
    index = {}
    for bone, parent, pos in SKELETON:
        mesh = g.mesh(spec["name"] + "_" + bone, per_bone[bone], mats) if bone in per_bone else None
        index[bone] = g.node(bone, local_position(bone, pos), rotation=local_rotation(bone, IDENTITY), mesh=mesh,
                             parent=index[parent] if parent else None)
    g.write(os.path.join(CONTENT, "models", "robots", spec["name"] + ".gltf"))


def write_weapons():
    gun = Gltf("tools/make_robots.py")
    mats = {GUNMETAL: gun.material(GUNMETAL, (0.22, 0.23, 0.26, 1)), "Trim": gun.material("Trim", (0.9, 0.55, 0.1, 1)),
            "Glow": gun.material("Glow", (0.4, 1.0, 1.0, 1), unlit=True)}
    b = MeshBuilder()
    b.add(GUNMETAL, "box", (0.1, 0.14, 0.5), (0, 0, 0.1), (0, 0, 0))          # body
    b.add(GUNMETAL, "cyl", (0.035, 0.5, 10), (0, 0.03, 0.55), (90, 0, 0))     # barrel
    b.add("Trim", "box", (0.11, 0.04, 0.3), (0, 0.09, 0.05), (0, 0, 0))        # top rail
    b.add(GUNMETAL, "box", (0.07, 0.18, 0.08), (0, -0.13, -0.02), (15, 0, 0))  # grip
    b.add("Trim", "box", (0.08, 0.16, 0.06), (0, -0.12, 0.22), (0, 0, 0))      # front grip
    b.add("Glow", "box", (0.04, 0.04, 0.02), (0, 0.12, -0.12), (0, 0, 0))      # sight
    gun.node("Gun", mesh=gun.mesh("Gun", b, mats))
    # Bullet-trail materials, one per robot in its visor colour (GamePlayManager.bulletmat).
    for k, spec in enumerate(ROBOTS):
        gun.material("Trail%d" % k, spec["visor"], unlit=True)
    gun.write(os.path.join(CONTENT, "models", "robots", "Gun.gltf"))

    sword = Gltf("tools/make_robots.py")
    smats = {BLADE: sword.material(BLADE, (0.6, 0.95, 1.0, 1), unlit=True), GRIP: sword.material(GRIP, (0.15, 0.12, 0.1, 1)),
             "Guard": sword.material("Guard", (0.85, 0.7, 0.2, 1))}
    b = MeshBuilder()
    b.add(GRIP, "cyl", (0.03, 0.22, 8), (0, 0, 0), (0, 0, 0))
    b.add("Guard", "box", (0.26, 0.05, 0.08), (0, 0.13, 0), (0, 0, 0))
    b.add(BLADE, "box", (0.08, 0.9, 0.025, 0.4), (0, 0.6, 0), (0, 0, 0))
    sword.node("Sword", mesh=sword.mesh("Sword", b, smats))
    sword.write(os.path.join(CONTENT, "models", "robots", "Sword.gltf"))


# ---------------------------------------------------------------------------------------------
# Clips. Each pose function gives per-bone Euler angles (degrees) at phase t (0..1 of the cycle);
# Hips also gets a translation. Keys are sampled densely and interpolated linearly.

WALK_SPEED = 1.7   # metres per second the walk's root motion covers
RUN_SPEED = 4.6


def stride(t, swing, knee, arm, bob, lean=0.0, arm_bend=20.0):
    s = math.sin(2 * math.pi * t)
    c = math.cos(2 * math.pi * t)
    pose = {
        "UpperLeg.L": (-swing * s, 0, 0), "UpperLeg.R": (swing * s, 0, 0),
        "LowerLeg.L": (knee * max(0.0, c) + 5, 0, 0), "LowerLeg.R": (knee * max(0.0, -c) + 5, 0, 0),
        "Foot.L": (-0.3 * swing * s, 0, 0), "Foot.R": (0.3 * swing * s, 0, 0),
        "UpperArm.L": (arm * s, 0, -6), "UpperArm.R": (-arm * s, 0, 6),
        "LowerArm.L": (-arm_bend - 0.5 * arm * max(0.0, s), 0, 0), "LowerArm.R": (-arm_bend - 0.5 * arm * max(0.0, -s), 0, 0),
        "Spine": (lean, 4 * s, 0), "Chest": (0, -6 * s, 0), "Head": (-lean * 0.5, 2 * s, 0),
    }
    hips_y = HIPS_HEIGHT - bob * (1 - abs(math.cos(2 * math.pi * t))) * 0.5 - bob * 0.3
    return pose, hips_y


def idle(t):
    b = math.sin(2 * math.pi * t)
    return {"Chest": (2 * b, 0, 0), "Head": (-1.5 * b, 5 * math.sin(math.pi * t), 0),
            "UpperArm.L": (0, 0, -8 - 2 * b), "UpperArm.R": (0, 0, 8 + 2 * b),
            "LowerArm.L": (-15, 0, 0), "LowerArm.R": (-15, 0, 0),
            "UpperLeg.L": (-4, 0, -3), "UpperLeg.R": (-4, 0, 3), "LowerLeg.L": (8, 0, 0), "LowerLeg.R": (8, 0, 0),
            "Foot.L": (-4, 0, 0), "Foot.R": (-4, 0, 0)}, HIPS_HEIGHT - 0.03 - 0.01 * b


def turn(direction):
    def pose(t):
        s = math.sin(2 * math.pi * t)
        lift_l, lift_r = max(0.0, s), max(0.0, -s)
        return {"UpperLeg.L": (-20 * lift_l, 10 * direction * lift_l, 0), "LowerLeg.L": (35 * lift_l, 0, 0),
                "UpperLeg.R": (-20 * lift_r, 10 * direction * lift_r, 0), "LowerLeg.R": (35 * lift_r, 0, 0),
                "Spine": (0, 12 * direction, 0), "Chest": (0, 8 * direction, 0), "Head": (0, 15 * direction, 0),
                "UpperArm.L": (10 * s, 0, -10), "UpperArm.R": (-10 * s, 0, 10),
                "LowerArm.L": (-20, 0, 0), "LowerArm.R": (-20, 0, 0)}, HIPS_HEIGHT - 0.03 - 0.03 * (lift_l + lift_r)
    return pose


def airborne(phase, lead):
    """phase: 'up', 'air' or 'fall'; lead: +1 right leg forward, -1 left."""
    tuck = {"up": 45, "air": 30, "fall": 15}[phase]
    reach = {"up": 35, "air": 20, "fall": 45}[phase]
    def pose(t):
        w = math.sin(2 * math.pi * t) * 3
        fwd, back = ("UpperLeg.R", "UpperLeg.L") if lead > 0 else ("UpperLeg.L", "UpperLeg.R")
        fk, bk = fwd.replace("Upper", "Lower"), back.replace("Upper", "Lower")
        return {fwd: (-tuck - w, 0, 0), fk: (tuck * 1.4, 0, 0), back: (15 + w, 0, 0), bk: (tuck * 0.9, 0, 0),
                "UpperArm.L": (-reach * 0.3, 0, -reach), "UpperArm.R": (-reach * 0.3, 0, reach),
                "LowerArm.L": (-30, 0, 0), "LowerArm.R": (-30, 0, 0),
                "Spine": (8, 0, 0), "Head": (-6, 0, 0)}, HIPS_HEIGHT
    return pose


def land(t):
    k = math.sin(math.pi * min(1.0, t * 1.3))
    return {"UpperLeg.L": (-40 * k, 0, -4), "UpperLeg.R": (-40 * k, 0, 4), "LowerLeg.L": (75 * k, 0, 0),
            "LowerLeg.R": (75 * k, 0, 0), "Foot.L": (-35 * k, 0, 0), "Foot.R": (-35 * k, 0, 0),
            "Spine": (18 * k, 0, 0), "UpperArm.L": (-20 * k, 0, -25 * k), "UpperArm.R": (-20 * k, 0, 25 * k),
            "LowerArm.L": (-40 * k, 0, 0), "LowerArm.R": (-40 * k, 0, 0)}, HIPS_HEIGHT - 0.28 * k


def dash(t):
    k = math.sin(math.pi * t)
    return {"Spine": (30 * k, 0, 0), "Chest": (10 * k, 0, 0), "Head": (-25 * k, 0, 0),
            "UpperArm.L": (50 * k, 0, -20 * k), "UpperArm.R": (50 * k, 0, 20 * k),
            "LowerArm.L": (-10, 0, 0), "LowerArm.R": (-10, 0, 0),
            "UpperLeg.L": (-35 * k, 0, 0), "LowerLeg.L": (60 * k, 0, 0),
            "UpperLeg.R": (25 * k, 0, 0), "LowerLeg.R": (40 * k, 0, 0)}, HIPS_HEIGHT


def aim_pose(base, hips_y):
    # Both arms raised to hold the gun in front of the chest (hand IK refines the grip).
    base.update({"UpperArm.R": (-75, 10, 15), "LowerArm.R": (-25, 0, 0),
                 "UpperArm.L": (-70, -35, -10), "LowerArm.L": (-45, 0, 0), "Chest": (0, 10, 0)})
    return base, hips_y


def aim_idle(t):
    return aim_pose(*idle(t))


def aim_walk(direction):
    def pose(t):
        p, y = stride(t if direction > 0 else 1 - t, 18, 30, 0, 0.05)
        return aim_pose(p, y)
    return pose


def hit(t):
    k = math.sin(math.pi * t)
    return {"Spine": (-20 * k, 0, 0), "Chest": (-10 * k, 8 * k, 0), "Head": (-20 * k, 0, 0),
            "UpperArm.L": (20 * k, 0, -30 * k), "UpperArm.R": (20 * k, 0, 30 * k)}, HIPS_HEIGHT - 0.05 * k


def death(t):
    k = min(1.0, t * 1.5)
    return {"Spine": (-60 * k, 0, 0), "Chest": (-20 * k, 0, 0), "Head": (-30 * k, 0, 0),
            "UpperLeg.L": (-70 * k, 0, -10 * k), "UpperLeg.R": (-60 * k, 0, 10 * k),
            "LowerLeg.L": (80 * k, 0, 0), "LowerLeg.R": (60 * k, 0, 0),
            "UpperArm.L": (-40 * k, 0, -60 * k), "UpperArm.R": (-40 * k, 0, 60 * k)}, HIPS_HEIGHT - 0.75 * k


def locomotion(speed, cycle, swing, knee, arm, bob, lean):
    def pose(t):
        return stride(t, swing, knee, arm, bob, lean)
    return pose, speed * cycle


# name: (pose function, length in seconds, forward distance of the root over the clip, keys)
def clip_table():
    walk, walk_dist = locomotion(WALK_SPEED, 1.0, 26, 40, 22, 0.06, 4)
    run, run_dist = locomotion(RUN_SPEED, 0.7, 42, 80, 45, 0.1, 14)
    aim_fwd = aim_walk(1)
    aim_back = aim_walk(-1)
    return {
        "Idle": (idle, 2.0, 0.0, 9),
        "Walk": (walk, 1.0, walk_dist, 17),
        "Run": (run, 0.7, run_dist, 15),
        "TurnLeft": (turn(-1), 0.8, 0.0, 9),
        "TurnRight": (turn(1), 0.8, 0.0, 9),
        "JumpUp.R": (airborne("up", 1), 0.5, 0.0, 3), "InAir.R": (airborne("air", 1), 0.5, 0.0, 3),
        "Fall.R": (airborne("fall", 1), 0.5, 0.0, 3),
        "JumpUp.L": (airborne("up", -1), 0.5, 0.0, 3), "InAir.L": (airborne("air", -1), 0.5, 0.0, 3),
        "Fall.L": (airborne("fall", -1), 0.5, 0.0, 3),
        "Land": (land, 0.35, 0.0, 8),
        "Dash": (dash, 0.4, 0.0, 9),
        "AimIdle": (aim_idle, 2.0, 0.0, 9),
        "AimWalk": (aim_fwd, 1.0, WALK_SPEED * 0.9, 17),
        "AimWalkBack": (aim_back, 1.0, -WALK_SPEED * 0.9, 17),
        "Hit": (hit, 0.4, 0.0, 7),
        "Death": (death, 1.2, 0.0, 10),
    }


def write_clips():
    g = Gltf("tools/make_robots.py")
    index = {}
    for bone, parent, pos in SKELETON:
        index[bone] = g.node(bone, local_position(bone, pos), rotation=local_rotation(bone, IDENTITY),
                             parent=index[parent] if parent else None)
    anims = []
    for name, (pose, length, dist, keys) in clip_table().items():
        times = [length * i / (keys - 1) for i in range(keys)]
        samples = [pose(i / (keys - 1)) for i in range(keys)]
        channels, samplers = [], []
        # Bones under a turned frame keep their rest rotation in every clip, so they are always keyed.
        animated = sorted({b for p, _ in samples for b in p} | {b for b in BONES if frame(PARENT[b]) != IDENTITY or b in FRAME})
        def add(node, path, values, kind):
            samplers.append({"input": g.accessor(times, "SCALAR", minmax=True),
                             "output": g.accessor([v for item in values for v in item], kind),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        for bone in animated:
            add(index[bone], "rotation",
                [mirror_q(local_rotation(bone, q_euler(*p.get(bone, (0, 0, 0))))) for p, _ in samples], "VEC4")
        add(index["Hips"], "translation",
            [mirror_v((0, y, dist * i / (keys - 1))) for i, (_, y) in enumerate(samples)], "VEC3")
        anims.append({"name": name, "channels": channels, "samplers": samplers})
    g.doc["animations"] = anims
    g.write(os.path.join(CONTENT, "models", "robots", "RobotClips.gltf"))


# ---------------------------------------------------------------------------------------------
# The animation state machine and the rig description.


def controller():
    clips = {name: {"path": "models/robots/RobotClips.gltf#" + name,
                    "loop": name not in ("Land", "Dash", "Hit", "Death")}
             for name in clip_table()}
    cond = lambda p, mode, th=None: ({"parameter": p, "mode": mode} if th is None
                                     else {"parameter": p, "mode": mode, "threshold": th})
    leave_ground = [
        {"to": "Airborne.L", "duration": 0.1, "conditions": [cond("OnGround", "IfNot"), cond("JumpLeg", "Less", 0)]},
        {"to": "Airborne.R", "duration": 0.1, "conditions": [cond("OnGround", "IfNot")]},
    ]
    def airborne_state(side):
        return {"name": "Airborne." + side,
                "blendTree": {"parameter": "Jump", "motions": [
                    {"clip": "Fall." + side, "threshold": -9}, {"clip": "InAir." + side, "threshold": 0},
                    {"clip": "JumpUp." + side, "threshold": 9}]},
                "transitions": [{"to": "Land", "duration": 0.05, "conditions": [cond("OnGround", "If")]},
                                {"to": "Dash", "duration": 0.05, "conditions": [cond("Dash", "If")]}]}
    states = [
        {"name": "Grounded",
         "blendTree": {"parameter": "Forward", "motions": [
             {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}, {"clip": "Run", "threshold": 1}]},
         "transitions": leave_ground + [
             {"to": "AimGrounded", "duration": 0.2, "conditions": [cond("Aim", "If")]},
             {"to": "TurnLeft", "duration": 0.15, "conditions": [cond("Turn", "Less", -0.6), cond("Forward", "Less", 0.15)]},
             {"to": "TurnRight", "duration": 0.15, "conditions": [cond("Turn", "Greater", 0.6), cond("Forward", "Less", 0.15)]},
         ]},
        {"name": "TurnLeft", "clip": "TurnLeft",
         "transitions": leave_ground + [
             {"to": "Grounded", "duration": 0.15, "conditions": [cond("Turn", "Greater", -0.3)]},
             {"to": "Grounded", "duration": 0.15, "conditions": [cond("Forward", "Greater", 0.25)]}]},
        {"name": "TurnRight", "clip": "TurnRight",
         "transitions": leave_ground + [
             {"to": "Grounded", "duration": 0.15, "conditions": [cond("Turn", "Less", 0.3)]},
             {"to": "Grounded", "duration": 0.15, "conditions": [cond("Forward", "Greater", 0.25)]}]},
        airborne_state("L"),
        airborne_state("R"),
        {"name": "Land", "clip": "Land",
         "transitions": leave_ground + [{"to": "Grounded", "hasExitTime": True, "exitTime": 0.7, "duration": 0.15}]},
        {"name": "Dash", "clip": "Dash",
         "transitions": [{"to": "Land", "duration": 0.05, "conditions": [cond("OnGround", "If")]},
                         {"to": "Airborne.R", "hasExitTime": True, "exitTime": 0.9, "duration": 0.1}]},
        {"name": "AimGrounded",
         "blendTree": {"parameter": "Forward", "motions": [
             {"clip": "AimWalkBack", "threshold": -1}, {"clip": "AimIdle", "threshold": 0},
             {"clip": "AimWalk", "threshold": 1}]},
         "transitions": [{"to": "Grounded", "duration": 0.2, "conditions": [cond("Aim", "IfNot")]}] + leave_ground},
        {"name": "Hit", "clip": "Hit",
         "transitions": [{"to": "Grounded", "hasExitTime": True, "exitTime": 0.9, "duration": 0.1}]},
        {"name": "Dead", "clip": "Death"},
    ]
    return {
        "parameters": [
            {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
            {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"},
            {"name": "OnGround", "type": "bool", "default": True},
            {"name": "Melee", "type": "bool"}, {"name": "Sword", "type": "bool"},
            {"name": "Shoot", "type": "bool"}, {"name": "Aim", "type": "bool"}, {"name": "Dead", "type": "trigger"},
            {"name": "Special", "type": "int"}, {"name": "SpecialBase", "type": "int"},
            {"name": "Hit", "type": "trigger"}, {"name": "Dash", "type": "trigger"},
        ],
        "clips": clips,
        "layers": [{"name": "Base Layer", "defaultState": "Grounded", "states": states,
                    "anyState": [{"to": "Dead", "duration": 0.1, "conditions": [cond("Dead", "If")]}]}],
    }


def add_hit_reactions(doc):
    """A hit ("Hit", fired by enemy shots) interrupts whatever the robot plays, except its death: the
    robot's death fires the trigger "Dead", which is spent on the way into the Dead state, so no
    condition could keep an any-state hit out of it. Each living state gets the hit as its first
    transition instead (the Hit state itself does not restart), after the attack states are added."""
    hit = {"to": "Hit", "duration": 0.05, "conditions": [{"parameter": "Hit", "mode": "If"}]}
    for s in doc["layers"][0]["states"]:
        if s["name"] not in ("Dead", "Hit"):
            s["transitions"] = [dict(hit)] + s.get("transitions", [])
    return doc


def avatar():
    names = {"Hips": "Hips", "Spine": "Spine", "Chest": "Chest", "Neck": "Neck", "Head": "Head",
             "LeftUpperArm": "UpperArm.L", "LeftLowerArm": "LowerArm.L", "LeftHand": "Hand.L",
             "RightUpperArm": "UpperArm.R", "RightLowerArm": "LowerArm.R", "RightHand": "Hand.R",
             "LeftUpperLeg": "UpperLeg.L", "LeftLowerLeg": "LowerLeg.L", "LeftFoot": "Foot.L",
             "RightUpperLeg": "UpperLeg.R", "RightLowerLeg": "LowerLeg.R", "RightFoot": "Foot.R"}
    return {"root": "Hips", "bones": names}


def write_json(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    for spec in ROBOTS:
        write_robot(spec)
    write_weapons()
    write_clips()
    import make_attack_clips  # the attack clips, slots and states (tools/make_attack_clips.py)
    make_attack_clips.write_clips()
    write_json("controllers/Robot.json", add_hit_reactions(make_attack_clips.extend_controller(controller())))
    write_json("rigs/Robot.json", avatar())


if __name__ == "__main__":
    main()
