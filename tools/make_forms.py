#!/usr/bin/env python3
"""Writes the player's other two forms and the models that turn the robot into them:

  content/models/forms/Car.gltf          the robot's car: body and one wheel mesh ("_car" skin materials)
  content/models/forms/Dino.gltf         the horned four-legged beast on its own skeleton, with its clips
                                         Idle, Walk, WalkBack, Run, Jump, Attack, Hit, Death ("_rhino" skin)
  content/models/forms/RobotToCar.gltf   robot parts ("_robot") and car parts ("_car") with ToCar, ToRobot
  content/models/forms/RobotToDino.gltf  robot parts ("_robot") and beast parts ("_rhino") with ToDino, ToRobot
  content/models/forms/Coin.gltf, HealthPack.gltf  the pickups, spinning; Effects.gltf: effect and canal materials
  content/textures/robots/Car0..3.png    car skin per robot, Dino0..3.png beast skin per robot
  content/controllers/Dino.json, RobotToCar.json, RobotToDino.json
  content/rigs/Dino.json                 root-motion root of the beast
  content/sprites/forms/ToCar.png, ToRobot.png, ToDino.png   the switch buttons' pictures
  content/sprites/forms/DamageEdge.png   the damage flash's frame: white, opaque at the edges, clear inside
  content/templates/player-forms/*.json  the car, the dino, the transformation models, their camera rigs,
                                         coin, health pack, fire volume

Shapes, the glTF writer and the robot's skeleton and parts come from tools/make_robots.py, so the
transformation models fold the very robot the player drives. Engine axes (+X right, +Y up, +Z
forward); the writer mirrors X into glTF. Deterministic. Run from the repository root:
python3 tools/make_forms.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_robots as mr  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
FORMS = "models/forms/"

# ---------------------------------------------------------------------------------------------
# Materials. Skin materials share one 128 x 128 texture: left half body colour, right half trim.

BODY, TRIM, GLASS, TYRE, HUB, LAMP, TAIL, GRILLE = ("Body_car", "Trim_car", "Glass", "Tyre", "Hub", "Lamp",
                                                    "TailLamp", "Grille")
HIDE, PLATE, HORN, EYE, CLAW, MOUTH = "Hide_rhino", "Plate_rhino", "Horn", "Eye", "Claw", "Mouth"
mr.UV_REGION.update({BODY: (0.0, 0.5), TRIM: (0.5, 1.0), HIDE: (0.0, 0.5), PLATE: (0.5, 1.0)})


def ellipsoid_faces(rx, ry, rz, n=12, m=8):
    faces = []
    for j in range(m):
        v0, v1 = math.pi * j / m - math.pi / 2, math.pi * (j + 1) / m - math.pi / 2
        for i in range(n):
            a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n

            def pt(a, v):
                return (rx * math.cos(v) * math.cos(a), ry * math.sin(v), rz * math.cos(v) * math.sin(a))
            quad = [pt(a0, v0), pt(a1, v0), pt(a1, v1), pt(a0, v1)]
            if j == 0:
                quad = [quad[0], quad[2], quad[3]]
            elif j == m - 1:
                quad = quad[:3]
            faces.append(quad)
    return faces


mr.SHAPES["ellipsoid"] = ellipsoid_faces


def shade(c, k):
    return tuple(mr.clamp8(v * k) for v in c)


def car_skin(primary, accent, pattern):
    """Left half: glossy paint with a soft highlight band and door seams; right half: racing trim."""
    def pixel(x, y):
        if x < 64:
            k = 1.0 + 0.22 * math.exp(-((y - 40) / 10.0) ** 2)  # reflection band
            if x % 32 == 0 or y % 43 == 0:
                k *= 0.62  # panel seams
            return shade(primary, k) + (255,)
        u, v = x - 64, y
        k = 1.0
        if pattern == "stripes" and (u // 10) % 2 == 0:
            k = 0.5
        elif pattern == "chevrons" and ((abs(u - 32) + v) // 12) % 2 == 0:
            k = 0.55
        elif pattern == "dots" and ((u % 16) - 8) ** 2 + ((v % 16) - 8) ** 2 < 14:
            k = 0.5
        elif pattern == "bands" and (v // 10) % 3 == 0:
            k = 0.45
        if 26 <= u <= 37:
            return shade(primary, 1.1) + (255,)  # centre stripe in the body colour
        return shade(accent, k) + (255,)
    return mr.png_bytes(128, 128, pixel)


def dino_skin(primary, accent, pattern):
    """Left half: scaled hide, the robot's colour darkened and mottled; right half: armour plates."""
    hide = tuple(int(c * 0.55 + 40) for c in primary)

    def pixel(x, y):
        if x < 64:
            row = y // 6
            cx = (x + (3 if row % 2 else 0)) % 6
            k = 1.0 - 0.25 * ((cx - 3) ** 2 + ((y % 6) - 3) ** 2) / 18.0  # one scale
            k *= 0.9 + 0.12 * math.sin(x * 0.31) * math.sin(y * 0.23)  # mottling
            return shade(hide, k) + (255,)
        u, v = x - 64, y
        k = 1.0 - 0.3 * ((v % 16) / 16.0)  # overlapping plate rows
        if pattern == "stripes" and ((u + v) // 9) % 2 == 0:
            k *= 0.6
        elif pattern == "dots" and ((u % 16) - 8) ** 2 + ((v % 16) - 8) ** 2 < 12:
            k *= 0.55
        elif pattern == "chevrons" and ((abs(u - 32) + v) // 11) % 2 == 0:
            k *= 0.65
        elif pattern == "bands" and (v // 12) % 3 == 0:
            k *= 0.55
        return shade(accent, k) + (255,)
    return mr.png_bytes(128, 128, pixel)


def car_materials(g, skin):
    return {BODY: g.material(BODY, (1, 1, 1, 1), skin), TRIM: g.material(TRIM, (1, 1, 1, 1), skin),
            GLASS: g.material(GLASS, (0.12, 0.16, 0.24, 1)), TYRE: g.material(TYRE, (0.07, 0.07, 0.08, 1)),
            HUB: g.material(HUB, (0.72, 0.74, 0.78, 1)), LAMP: g.material(LAMP, (1.0, 0.95, 0.75, 1), unlit=True),
            TAIL: g.material(TAIL, (0.95, 0.1, 0.08, 1), unlit=True), GRILLE: g.material(GRILLE, (0.1, 0.1, 0.11, 1)),
            mr.VISOR: g.material(mr.VISOR, (0.3, 0.95, 1.0, 1), unlit=True)}


def dino_materials(g, skin):
    return {HIDE: g.material(HIDE, (1, 1, 1, 1), skin), PLATE: g.material(PLATE, (1, 1, 1, 1), skin),
            HORN: g.material(HORN, (0.92, 0.88, 0.76, 1)), EYE: g.material(EYE, (1.0, 0.55, 0.1, 1), unlit=True),
            CLAW: g.material(CLAW, (0.16, 0.14, 0.12, 1)), MOUTH: g.material(MOUTH, (0.35, 0.08, 0.08, 1))}


# ---------------------------------------------------------------------------------------------
# The car. Origin at the suspension mounts, 0.8 above the road at rest (wheel radius 0.4 plus
# suspension 0.4, as the VehicleController of the car template is set).

WHEELS = [("Wheel.FL", (-0.9, -0.4, 1.3)), ("Wheel.FR", (0.9, -0.4, 1.3)),
          ("Wheel.RL", (-0.9, -0.4, -1.3)), ("Wheel.RR", (0.9, -0.4, -1.3))]


def car_body():
    b = mr.MeshBuilder()
    b.add(BODY, "box", (1.9, 0.55, 4.3), (0, -0.12, 0))                    # lower body
    b.add(BODY, "wedge", (1.86, 0.22, 1.3), (0, 0.26, 1.35), (0, 180, 0))   # hood rising to the windscreen
    b.add(BODY, "box", (1.6, 0.56, 2.0, 0.82), (0, 0.43, -0.35))           # cabin
    b.add(GLASS, "box", (1.5, 0.44, 0.06), (0, 0.48, 0.66), (-38, 0, 0))   # windscreen
    b.add(GLASS, "box", (1.44, 0.4, 0.06), (0, 0.47, -1.36), (34, 0, 0))   # rear window
    for x in (-0.81, 0.81):
        b.add(GLASS, "box", (0.04, 0.34, 1.55), (x * 0.96, 0.47, -0.35))   # side windows
    b.add(TRIM, "box", (0.5, 0.02, 2.6), (0, 0.16, 0.75))                  # hood stripe
    b.add(TRIM, "box", (0.5, 0.02, 1.6), (0, 0.72, -0.35))                 # roof stripe
    b.add(TRIM, "box", (2.0, 0.22, 0.2), (0, -0.3, 2.17))                  # front bumper
    b.add(TRIM, "box", (2.0, 0.22, 0.2), (0, -0.3, -2.17))                 # rear bumper
    for x in (-0.97, 0.97):
        b.add(TRIM, "box", (0.06, 0.14, 3.0), (x, -0.2, 0))                # side skirts
    b.add(GRILLE, "box", (1.0, 0.2, 0.04), (0, -0.05, 2.16))
    b.add(mr.VISOR, "box", (0.7, 0.05, 0.03), (0, 0.06, 2.16))              # the robot's eye band across the grille
    for x in (-0.7, 0.7):
        b.add(LAMP, "box", (0.36, 0.12, 0.04), (x, 0.0, 2.16))
        b.add(TAIL, "box", (0.4, 0.12, 0.04), (x, 0.0, -2.16))
        b.add(GRILLE, "box", (0.5, 0.42, 1.0), (x * 1.31, -0.36, 1.3))      # wheel arches (dark inner)
        b.add(GRILLE, "box", (0.5, 0.42, 1.0), (x * 1.31, -0.36, -1.3))
        b.add(BODY, "box", (0.08, 0.08, 0.22), (x * 1.2, 0.3, 0.55))       # mirrors
    b.add(TRIM, "wedge", (1.8, 0.1, 0.45), (0, 0.56, -2.0))                # spoiler blade
    for x in (-0.7, 0.7):
        b.add(TRIM, "box", (0.08, 0.3, 0.1), (x, 0.38, -2.0))              # spoiler posts
    return b


def car_wheel():
    b = mr.MeshBuilder()
    b.add(TYRE, "cyl", (0.4, 0.3, 18), (0, 0, 0), (0, 0, 90))
    b.add(HUB, "cyl", (0.25, 0.32, 14), (0, 0, 0), (0, 0, 90))
    for a in (0, 60, 120):
        b.add(TYRE, "box", (0.34, 0.05, 0.07), (0, 0, 0), (a, 0, 90))      # spokes: the turning shows
    return b


def write_car(skin):
    g = mr.Gltf("tools/make_forms.py")
    mats = car_materials(g, skin)
    g.node("Body", mesh=g.mesh("Body", car_body(), mats))
    g.node("Wheel", mesh=g.mesh("Wheel", car_wheel(), mats))
    g.write(os.path.join(CONTENT, FORMS, "Car.gltf"))


# ---------------------------------------------------------------------------------------------
# The dino: skeleton (bone, parent, rest position) and rigid parts per bone.

HIPS_Y = 1.15
DINO_SKELETON = [
    ("Hips", None, (0, HIPS_Y, 0)),
    ("Chest", "Hips", (0, 0.1, 0.8)),
    ("Neck", "Chest", (0, 0.15, 0.45)),
    ("Head", "Neck", (0, -0.05, 0.35)),
    ("Tail1", "Hips", (0, 0.05, -0.75)),
    ("Tail2", "Tail1", (0, -0.02, -0.8)),
    ("FrontUpper.L", "Chest", (-0.4, -0.15, 0.1)),
    ("FrontLower.L", "FrontUpper.L", (0, -0.45, 0)),
    ("FrontFoot.L", "FrontLower.L", (0, -0.45, 0)),
    ("FrontUpper.R", "Chest", (0.4, -0.15, 0.1)),
    ("FrontLower.R", "FrontUpper.R", (0, -0.45, 0)),
    ("FrontFoot.R", "FrontLower.R", (0, -0.45, 0)),
    ("HindUpper.L", "Hips", (-0.42, -0.05, -0.45)),
    ("HindLower.L", "HindUpper.L", (0, -0.45, 0.05)),
    ("HindFoot.L", "HindLower.L", (0, -0.45, -0.05)),
    ("HindUpper.R", "Hips", (0.42, -0.05, -0.45)),
    ("HindLower.R", "HindUpper.R", (0, -0.45, 0.05)),
    ("HindFoot.R", "HindLower.R", (0, -0.45, -0.05)),
]


def dino_parts():
    p = [
        ("Hips", HIDE, "ellipsoid", (0.62, 0.55, 1.05), (0, 0.05, 0.15), (0, 0, 0)),
        ("Hips", PLATE, "box", (0.7, 0.12, 0.9, 0.7), (0, 0.55, -0.1), (0, 0, 0)),
        ("Chest", HIDE, "ellipsoid", (0.68, 0.66, 0.62), (0, 0.1, 0.05), (0, 0, 0)),
        ("Chest", PLATE, "box", (0.8, 0.16, 0.7, 0.7), (0, 0.72, 0.0), (-6, 0, 0)),
        ("Neck", HIDE, "ellipsoid", (0.34, 0.34, 0.38), (0, 0.0, 0.12), (0, 0, 0)),
        ("Head", HIDE, "box", (0.5, 0.44, 0.62, 0.82), (0, 0.0, 0.25), (0, 0, 0)),
        ("Head", HIDE, "box", (0.36, 0.3, 0.42, 0.9), (0, -0.08, 0.64), (0, 0, 0)),
        ("Head", MOUTH, "box", (0.3, 0.06, 0.5), (0, -0.22, 0.5), (0, 0, 0)),
        ("Head", HORN, "cone", (0.1, 0.5, 10), (0, 0.06, 0.74), (55, 0, 0)),     # the great nose horn
        ("Head", HORN, "cone", (0.07, 0.26, 8), (0, 0.2, 0.45), (35, 0, 0)),
        ("Head", PLATE, "wedge", (0.95, 0.6, 0.12), (0, 0.3, -0.02), (-25, 0, 0)),  # neck frill
        ("Tail1", HIDE, "cyl", (0.3, 0.85, 12, 0.2), (0, 0, -0.38), (-90, 0, 0)),
        ("Tail1", PLATE, "wedge", (0.08, 0.22, 0.3), (0, 0.3, -0.3), (0, 0, 0)),
        ("Tail2", HIDE, "cone", (0.2, 0.95, 10), (0, 0, 0), (-90, 0, 0)),
        ("Tail2", PLATE, "wedge", (0.06, 0.16, 0.24), (0, 0.18, -0.2), (0, 0, 0)),
        ("FrontUpper.L", HIDE, "box", (0.3, 0.55, 0.34, 0.8), (0, -0.2, 0), (0, 0, 0)),
        ("FrontLower.L", HIDE, "cyl", (0.13, 0.46, 10, 0.11), (0, -0.22, 0), (0, 0, 0)),
        ("FrontFoot.L", HIDE, "box", (0.28, 0.2, 0.34, 0.85), (0, -0.1, 0.04), (0, 0, 0)),
        ("HindUpper.L", HIDE, "ellipsoid", (0.24, 0.38, 0.34), (0, -0.16, 0), (0, 0, 0)),
        ("HindLower.L", HIDE, "cyl", (0.14, 0.46, 10, 0.12), (0, -0.22, 0), (0, 0, 0)),
        ("HindFoot.L", HIDE, "box", (0.3, 0.2, 0.38, 0.85), (0, -0.1, 0.04), (0, 0, 0)),
    ]
    for foot in ("FrontFoot.L", "HindFoot.L"):
        for x in (-0.09, 0, 0.09):
            p.append((foot, CLAW, "cone", (0.04, 0.14, 6), (x, -0.16, 0.2), (80, 0, 0)))
    out = list(mr.mirrored(p))
    out += [("Head", EYE, "sphere", (0.05, 8, 5), (x, 0.08, 0.48), (0, 0, 0)) for x in (-0.23, 0.23)]
    return out


def add_dino_nodes(g, mats, parent=None, prefix=""):
    """The beast's bones with their meshes, node names prefixed; returns node name -> node index."""
    per_bone = {}
    for bone, mat, shape, args, off, rot, *kw in dino_parts():
        per_bone.setdefault(bone, mr.MeshBuilder()).add(mat, shape, args, off, rot, *kw)
    index = {}
    for bone, par, pos in DINO_SKELETON:
        mesh = g.mesh(prefix + "Dino_" + bone, per_bone[bone], mats) if bone in per_bone else None
        index[prefix + bone] = g.node(prefix + bone, pos, mesh=mesh, parent=index[prefix + par] if par else parent)
    return index


# Gaits: per-bone Euler angles (degrees) at phase t (0..1) plus the Hips height; the root's forward
# travel over each clip is its root motion (WALK_SPEED and RUN_SPEED metres per second).
WALK_SPEED, RUN_SPEED = 2.2, 7.5


def legs(front_l, front_r, hind_l, hind_r, knee):
    """Each argument: a swing phase value in -1..1 (negative: leg forward)."""
    pose = {}
    for side, s in (("FrontUpper.L", front_l), ("FrontUpper.R", front_r), ("HindUpper.L", hind_l),
                    ("HindUpper.R", hind_r)):
        pose[side] = (28 * s, 0, 0)
        lower = side.replace("Upper", "Lower")
        pose[lower] = (knee * max(0.0, -s) * (1 if "Front" in side else -1), 0, 0)
    return pose


def dino_walk(direction=1.0):
    def pose(t):
        s = math.sin(2 * math.pi * t) * direction
        p = legs(-s, s, s, -s, 30)
        p["Tail1"] = (4, 10 * math.sin(2 * math.pi * t), 0)
        p["Tail2"] = (2, 14 * math.sin(2 * math.pi * t - 0.8), 0)
        p["Neck"] = (4 * math.sin(4 * math.pi * t), 0, 0)
        p["Head"] = (3 * math.sin(4 * math.pi * t + 1), 0, 0)
        p["Hips"] = (0, 0, 2.5 * math.sin(2 * math.pi * t))
        return p, HIPS_Y + 0.03 * math.cos(4 * math.pi * t)
    return pose


def dino_run(t):
    s = math.sin(2 * math.pi * t)
    h = math.sin(2 * math.pi * t + 1.6)
    p = {"FrontUpper.L": (-45 * s, 0, 0), "FrontUpper.R": (-45 * math.sin(2 * math.pi * t + 0.4), 0, 0),
         "HindUpper.L": (50 * h, 0, 0), "HindUpper.R": (50 * math.sin(2 * math.pi * t + 2.0), 0, 0),
         "FrontLower.L": (40 * max(0, s), 0, 0), "FrontLower.R": (40 * max(0, math.sin(2 * math.pi * t + 0.4)), 0, 0),
         "HindLower.L": (-45 * max(0, -h), 0, 0), "HindLower.R": (-45 * max(0, -math.sin(2 * math.pi * t + 2.0)), 0, 0),
         "Hips": (6 * math.sin(2 * math.pi * t + 0.8), 0, 0), "Chest": (-4 * s, 0, 0),
         "Neck": (10 + 6 * math.sin(2 * math.pi * t), 0, 0), "Head": (6, 0, 0),
         "Tail1": (-12 + 8 * s, 0, 0), "Tail2": (-8 + 10 * s, 0, 0)}
    return p, HIPS_Y - 0.05 + 0.12 * abs(math.sin(2 * math.pi * t))


def dino_idle(t):
    b = math.sin(2 * math.pi * t)
    return ({"Chest": (1.5 * b, 0, 0), "Neck": (-3 + 3 * b, 0, 0), "Head": (4 * math.sin(2 * math.pi * t + 1), 6 * b, 0),
             "Tail1": (3, 9 * math.sin(2 * math.pi * t), 0), "Tail2": (2, 12 * math.sin(2 * math.pi * t - 1), 0)},
            HIPS_Y + 0.015 * b)


def smooth(a, b, t):
    t = max(0.0, min(1.0, t))
    return a + (b - a) * t * t * (3 - 2 * t)


def dino_jump(t):
    crouch = smooth(0, 1, t / 0.2) - smooth(0, 1, (t - 0.2) / 0.1) + smooth(0, 1, (t - 0.8) / 0.1) - \
        smooth(0, 1, (t - 0.9) / 0.1)
    air = max(0.0, math.sin(math.pi * (t - 0.25) / 0.55)) if 0.25 <= t <= 0.8 else 0.0
    tuck = smooth(0, 1, (t - 0.25) / 0.15) - smooth(0, 1, (t - 0.65) / 0.15)
    p = {"FrontUpper.L": (-40 * tuck, 0, 0), "FrontUpper.R": (-40 * tuck, 0, 0),
         "FrontLower.L": (70 * tuck + 20 * crouch, 0, 0), "FrontLower.R": (70 * tuck + 20 * crouch, 0, 0),
         "HindUpper.L": (35 * tuck - 20 * crouch, 0, 0), "HindUpper.R": (35 * tuck - 20 * crouch, 0, 0),
         "HindLower.L": (-60 * tuck - 25 * crouch, 0, 0), "HindLower.R": (-60 * tuck - 25 * crouch, 0, 0),
         "Hips": (-8 * tuck, 0, 0), "Neck": (-10 * tuck, 0, 0), "Tail1": (-15 * tuck, 0, 0)}
    return p, HIPS_Y - 0.22 * crouch + 1.1 * air


def dino_attack(t):
    lower = smooth(0, 1, t / 0.3) - smooth(0, 1, (t - 0.6) / 0.35)
    thrust = smooth(0, 1, (t - 0.28) / 0.12) - smooth(0, 1, (t - 0.55) / 0.3)
    p = {"Neck": (28 * lower - 15 * thrust, 0, 0), "Head": (22 * lower - 30 * thrust, 0, 0),
         "Chest": (6 * lower, 0, 0), "FrontUpper.L": (-15 * thrust, 0, 0), "FrontUpper.R": (10 * lower, 0, 0),
         "HindUpper.L": (20 * thrust, 0, 0), "HindUpper.R": (20 * thrust, 0, 0), "Tail1": (-10 * thrust, 0, 0)}
    return p, HIPS_Y - 0.1 * lower


def dino_hit(t):
    k = math.sin(math.pi * t)
    return {"Neck": (-20 * k, 0, 0), "Head": (-15 * k, 8 * k, 0), "Chest": (-4 * k, 0, 0)}, HIPS_Y + 0.04 * k


def dino_death(t):
    fall = smooth(0, 1, t / 0.7)
    p = {"Hips": (0, 0, 82 * fall), "Neck": (25 * fall, 0, -20 * fall), "Head": (15 * fall, 0, 0),
         "FrontUpper.L": (-20 * fall, 0, -10 * fall), "FrontUpper.R": (-25 * fall, 0, 15 * fall),
         "HindUpper.L": (20 * fall, 0, -10 * fall), "HindUpper.R": (25 * fall, 0, 15 * fall),
         "Tail1": (0, 20 * fall, 0), "Tail2": (0, 25 * fall, 0)}
    return p, HIPS_Y - 0.55 * fall


# name: (pose, length in seconds, root travel over the clip in metres, keys)
DINO_CLIPS = {
    "Idle": (dino_idle, 2.0, 0.0, 21),
    "Walk": (dino_walk(1.0), 1.2, WALK_SPEED * 1.2, 25),
    "WalkBack": (dino_walk(-1.0), 1.4, -WALK_SPEED * 0.6 * 1.4, 25),
    "Run": (dino_run, 0.6, RUN_SPEED * 0.6, 19),
    "Jump": (dino_jump, 1.0, 2.6, 31),
    "Attack": (dino_attack, 0.9, 0.5, 28),
    "Hit": (dino_hit, 0.35, 0.0, 8),
    "Death": (dino_death, 1.6, 0.0, 25),
}


def animation(g, index, name, length, keys, pose, rest, root=None, travel=0.0, scales=None, translations=None):
    """One clip sampled at `keys` evenly spaced times. pose(t) -> ({bone: euler}, root height or None).
    scales(t) -> {node: s}, translations(t) -> {node: (x, y, z)} animate other nodes of the model."""
    times = [length * i / (keys - 1) for i in range(keys)]
    samples = [pose(i / (keys - 1)) for i in range(keys)]
    channels, samplers = [], []

    def add(node, path, values, kind):
        samplers.append({"input": g.accessor(times, "SCALAR", minmax=True),
                         "output": g.accessor([v for item in values for v in item], kind),
                         "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
    for bone in sorted({b for p, _ in samples for b in p}):
        add(index[bone], "rotation", [mr.mirror_q(mr.q_euler(*p.get(bone, (0, 0, 0)))) for p, _ in samples], "VEC4")
    if root is not None:
        add(index[root], "translation",
            [mr.mirror_v((rest[0], y if y is not None else rest[1], rest[2] + travel * i / (keys - 1)))
             for i, (_, y) in enumerate(samples)], "VEC3")
    if scales:
        per = [scales(i / (keys - 1)) for i in range(keys)]
        for node in sorted(per[0]):
            add(index[node], "scale", [(s[node],) * 3 for s in per], "VEC3")
    if translations:
        per = [translations(i / (keys - 1)) for i in range(keys)]
        for node in sorted(per[0]):
            add(index[node], "translation", [mr.mirror_v(tr[node]) for tr in per], "VEC3")
    return {"name": name, "channels": channels, "samplers": samplers}


def write_dino(skin):
    g = mr.Gltf("tools/make_forms.py")
    index = add_dino_nodes(g, dino_materials(g, skin))
    g.doc["animations"] = [animation(g, index, name, length, keys, pose, (0, HIPS_Y, 0), "Hips", travel)
                           for name, (pose, length, travel, keys) in DINO_CLIPS.items()]
    g.write(os.path.join(CONTENT, FORMS, "Dino.gltf"))


# ---------------------------------------------------------------------------------------------
# Transformation models: the robot (the first robot's build, dressed per robot at run time) and the
# other form's parts in one model, cross-faded by scale while the robot folds down. 2.0 s clips.

SWITCH_SECONDS = 2.0
MORPH = "Beast."  # prefix of the beast's bones inside the robot-to-dino model


def robot_nodes(g, mats, parent):
    per_bone = {}
    for bone, mat, shape, args, off, rot, *kw in mr.robot_vanguard():
        per_bone.setdefault(bone, mr.MeshBuilder()).add(mat, shape, args, off, rot, *kw)
    index = {}
    for bone, par, pos in mr.SKELETON:
        mesh = g.mesh("Robot_" + bone, per_bone[bone], mats) if bone in per_bone else None
        index[bone] = g.node(bone, pos, mesh=mesh, parent=index[par] if par else parent)
    return index


def robot_materials(g, skin):
    return {mr.ARMOR: g.material(mr.ARMOR, (1, 1, 1, 1), skin), mr.TRIM: g.material(mr.TRIM, (1, 1, 1, 1), skin),
            mr.JOINT: g.material(mr.JOINT, (0.16, 0.17, 0.2, 1)),
            mr.VISOR: g.material(mr.VISOR, (0.3, 0.95, 1.0, 1), unlit=True)}


def fold(t):
    """The robot folding down over 0..1 of the clip: crouch, arms in, then shrink into the new form."""
    c = smooth(0, 1, t / 0.3)
    tuck = smooth(0, 1, (t - 0.2) / 0.3)
    pose = {"UpperLeg.L": (-70 * c, 0, 0), "UpperLeg.R": (-70 * c, 0, 0),
            "LowerLeg.L": (120 * c, 0, 0), "LowerLeg.R": (120 * c, 0, 0),
            "Foot.L": (-45 * c, 0, 0), "Foot.R": (-45 * c, 0, 0),
            "UpperArm.L": (-50 * tuck, 0, -30 * tuck), "UpperArm.R": (-50 * tuck, 0, 30 * tuck),
            "LowerArm.L": (-110 * tuck, 0, 0), "LowerArm.R": (-110 * tuck, 0, 0),
            "Chest": (35 * tuck, 0, 0), "Head": (40 * tuck, 0, 0), "Spine": (20 * c, 0, 0)}
    return pose, mr.HIPS_HEIGHT - 0.45 * c


def robot_scale(t):
    return max(0.0, 1.0 - smooth(0, 1, (t - 0.35) / 0.35))


def grow(t, start=0.45, end=0.85):
    """0 -> overshoot -> 1: the new form's parts unfolding."""
    u = (t - start) / (end - start)
    if u <= 0:
        return 0.0
    if u >= 1:
        return 1.0 + 0.06 * math.sin(min(1.0, (t - end) / 0.1) * math.pi)
    return smooth(0, 1.06, u)


def write_robot_to_car(robot_skin, car_skin_png):
    g = mr.Gltf("tools/make_forms.py")
    mats = robot_materials(g, robot_skin)
    mats.update(car_materials(g, car_skin_png))
    rig = g.node("Rig")
    index = robot_nodes(g, mats, rig)
    car = g.node("CarBody", (0, 0.8, 0), mesh=g.mesh("Car_Body", car_body(), mats), parent=rig)
    index["CarBody"] = car
    wheel_mesh = g.mesh("Car_Wheel", car_wheel(), mats)
    for name, pos in WHEELS:
        index[name] = g.node(name, (pos[0], pos[1] + 0.8, pos[2]), mesh=wheel_mesh, parent=rig)
    index["Rig"] = rig

    def scales(t):
        s = {"Hips": max(0.001, robot_scale(t)), "CarBody": max(0.001, grow(t, 0.4, 0.8))}
        for i, (name, _) in enumerate(WHEELS):
            s[name] = max(0.001, grow(t, 0.55 + 0.05 * i, 0.85 + 0.03 * i))
        return s

    def translations(t):
        out = {}
        for i, (name, pos) in enumerate(WHEELS):
            k = smooth(0, 1, (t - 0.55 - 0.05 * i) / 0.3)
            out[name] = (pos[0] * k, 0.8 + pos[1] * k, pos[2] * k)  # wheels roll out from under the body
        out["CarBody"] = (0, 0.8 + 0.25 * (1 - smooth(0, 1, (t - 0.4) / 0.45)), 0)
        return out

    def pose_to_car(t):
        p, y = fold(t)
        spin = 720 * smooth(0, 1, (t - 0.55) / 0.4)
        for name, _ in WHEELS:
            p[name] = (spin, 0, 0)
        return p, y

    def reverse(fn):
        return lambda t: fn(1.0 - t)
    rest = (0, mr.HIPS_HEIGHT, 0)
    keys = 41
    g.doc["animations"] = [
        animation(g, index, "ToCar", SWITCH_SECONDS, keys, pose_to_car, rest, "Hips", 0.0, scales, translations),
        animation(g, index, "ToRobot", SWITCH_SECONDS, keys, reverse(pose_to_car), rest, "Hips", 0.0,
                  reverse(scales), reverse(translations)),
        animation(g, index, "Rest", 0.5, 2, lambda t: ({}, None), rest, None, 0.0,
                  lambda t: {"Hips": 1.0, "CarBody": 0.001, **{n: 0.001 for n, _ in WHEELS}}),
    ]
    g.write(os.path.join(CONTENT, FORMS, "RobotToCar.gltf"))


def write_robot_to_dino(robot_skin, dino_skin_png):
    g = mr.Gltf("tools/make_forms.py")
    mats = robot_materials(g, robot_skin)
    mats.update(dino_materials(g, dino_skin_png))
    rig = g.node("Rig")
    index = robot_nodes(g, mats, rig)
    beast = g.node("Beast", parent=rig)
    # Prefixed: the beast's bones must not share names with the robot's, so one clip drives both.
    index.update(add_dino_nodes(g, mats, beast, prefix=MORPH))
    index["Beast"] = beast

    def scales(t):
        return {"Hips": max(0.001, robot_scale(t)), "Beast": max(0.001, grow(t, 0.4, 0.85))}

    def pose_to_dino(t):
        p, y = fold(t)
        rise = smooth(0, 1, (t - 0.5) / 0.4)
        beast = {"Neck": (-30 * (1 - rise), 0, 0), "Head": (-20 * (1 - rise) + 10 * math.sin(t * 9), 0, 0),
                 "Tail1": (30 * (1 - rise), 20 * math.sin(t * 7), 0), "Tail2": (20 * (1 - rise), 0, 0),
                 "FrontUpper.L": (-40 * (1 - rise), 0, 0), "FrontUpper.R": (-40 * (1 - rise), 0, 0),
                 "HindUpper.L": (40 * (1 - rise), 0, 0), "HindUpper.R": (40 * (1 - rise), 0, 0)}
        p.update({MORPH + bone: e for bone, e in beast.items()})
        return p, y

    def reverse(fn):
        return lambda t: fn(1.0 - t)
    rest = (0, mr.HIPS_HEIGHT, 0)
    keys = 41
    g.doc["animations"] = [
        animation(g, index, "ToDino", SWITCH_SECONDS, keys, pose_to_dino, rest, "Hips", 0.0, scales),
        animation(g, index, "ToRobot", SWITCH_SECONDS, keys, reverse(pose_to_dino), rest, "Hips", 0.0,
                  reverse(scales)),
        animation(g, index, "Rest", 0.5, 2, lambda t: ({}, None), rest, None, 0.0,
                  lambda t: {"Hips": 1.0, "Beast": 0.001}),
    ]
    g.write(os.path.join(CONTENT, FORMS, "RobotToDino.gltf"))


# ---------------------------------------------------------------------------------------------
# Pickups (each spins on its own clip) and the materials of the effects and the canal.

def spin_clip(g, node, length=1.6, bob=0.12, height=0.8, keys=17):
    times = [length * i / (keys - 1) for i in range(keys)]
    rot = [mr.mirror_q(mr.q_euler(0, 360.0 * i / (keys - 1), 0)) for i in range(keys)]
    pos = [mr.mirror_v((0, height + bob * math.sin(2 * math.pi * i / (keys - 1)), 0)) for i in range(keys)]
    samplers = [{"input": g.accessor(times, "SCALAR", minmax=True), "output": g.accessor([v for q in rot for v in q], "VEC4"),
                 "interpolation": "LINEAR"},
                {"input": g.accessor(times, "SCALAR", minmax=True), "output": g.accessor([v for p in pos for v in p], "VEC3"),
                 "interpolation": "LINEAR"}]
    return {"name": "Spin", "samplers": samplers,
            "channels": [{"sampler": 0, "target": {"node": node, "path": "rotation"}},
                         {"sampler": 1, "target": {"node": node, "path": "translation"}}]}


def write_pickups():
    g = mr.Gltf("tools/make_forms.py")
    mats = {"Gold": g.material("Gold", (1.0, 0.78, 0.18, 1)), "GoldRim": g.material("GoldRim", (0.85, 0.58, 0.1, 1))}
    coin = mr.MeshBuilder()
    coin.add("Gold", "cyl", (0.35, 0.07, 20), (0, 0, 0), (90, 0, 0))
    coin.add("GoldRim", "cyl", (0.38, 0.05, 20), (0, 0, 0), (90, 0, 0))
    coin.add("GoldRim", "box", (0.08, 0.36, 0.09), (0, 0, 0))  # the embossed bar on both faces
    node = g.node("Coin", (0, 0.8, 0), mesh=g.mesh("Coin", coin, mats))
    g.doc["animations"] = [spin_clip(g, node)]
    g.write(os.path.join(CONTENT, FORMS, "Coin.gltf"))

    g = mr.Gltf("tools/make_forms.py")
    mats = {"PackWhite": g.material("PackWhite", (0.95, 0.95, 0.95, 1)),
            "PackRed": g.material("PackRed", (0.9, 0.12, 0.12, 1), unlit=True),
            "PackGlow": g.material("PackGlow", (0.4, 1.0, 0.5, 1), unlit=True)}
    pack = mr.MeshBuilder()
    pack.add("PackWhite", "box", (0.6, 0.4, 0.45), (0, 0, 0))
    pack.add("PackWhite", "box", (0.3, 0.08, 0.1), (0, 0.24, 0))  # handle
    for face_z in (0.23, -0.23):
        pack.add("PackRed", "box", (0.32, 0.1, 0.02), (0, 0, face_z))
        pack.add("PackRed", "box", (0.1, 0.3, 0.02), (0, 0, face_z))
    pack.add("PackGlow", "box", (0.62, 0.03, 0.47), (0, -0.2, 0))
    node = g.node("HealthPack", (0, 0.8, 0), mesh=g.mesh("HealthPack", pack, mats))
    g.doc["animations"] = [spin_clip(g, node, length=2.4, bob=0.08)]
    g.write(os.path.join(CONTENT, FORMS, "HealthPack.gltf"))


EFFECT_MATERIALS = {
    # name: (colour, transparent, unlit)
    "Flame": ((1.0, 0.55, 0.15, 0.85), True, True),
    "Smoke": ((0.16, 0.15, 0.15, 0.55), True, True),
    "Spark": ((1.0, 0.85, 0.4, 1.0), True, True),
    "Fireball": ((1.0, 0.45, 0.1, 0.9), True, True),
    "CanalWater": ((0.12, 0.38, 0.5, 0.8), True, False),
    "Quay": ((0.58, 0.57, 0.53, 1.0), False, False),
    "Burnt": ((0.11, 0.1, 0.09, 1.0), False, False),
    "Ember": ((0.9, 0.3, 0.05, 1.0), False, True),
}


def write_effects():
    g = mr.Gltf("tools/make_forms.py")
    for name, (color, transparent, unlit) in EFFECT_MATERIALS.items():
        i = g.material(name, color, unlit=unlit)
        if transparent:
            g.doc["materials"][i]["alphaMode"] = "BLEND"
    # A small glowing shard (debris of a blast); it also keeps the file's buffer from being empty.
    b = mr.MeshBuilder()
    b.add("Ember", "box", (0.2, 0.2, 0.2))
    g.node("Ember", mesh=g.mesh("Ember", b, {n: k for k, n in enumerate(EFFECT_MATERIALS)}))
    g.write(os.path.join(CONTENT, FORMS, "Effects.gltf"))


# ---------------------------------------------------------------------------------------------
# Button pictures of the form switcher: a white silhouette of the form to become on a round badge.

def in_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def car_shape(x, y):
    return (in_box(x, y, 18, 62, 110, 84) or in_box(x, y, 36, 44, 88, 64) and y >= 44 + max(0, 36 + 12 - x) * 0
            and not (in_box(x, y, 42, 50, 60, 62) or in_box(x, y, 64, 50, 82, 62))) and not \
        (in_circle(x, y, 38, 86, 12) or in_circle(x, y, 92, 86, 12)) or in_circle(x, y, 38, 86, 8) or \
        in_circle(x, y, 92, 86, 8)


def robot_shape(x, y):
    return (in_box(x, y, 50, 18, 78, 42) and not in_box(x, y, 55, 26, 73, 31)) or in_box(x, y, 40, 46, 88, 78) or \
        in_box(x, y, 26, 46, 36, 74) or in_box(x, y, 92, 46, 102, 74) or in_box(x, y, 44, 82, 58, 110) or \
        in_box(x, y, 70, 82, 84, 110)


def dino_shape(x, y):
    body = ((x - 60) / 34.0) ** 2 + ((y - 66) / 18.0) ** 2 <= 1
    head = in_box(x, y, 92, 54, 112, 72)
    horn = 100 <= x <= 118 and 38 + (x - 100) * 0.2 <= y <= 54 and y >= 54 - (118 - x) * 0.9
    tail = 10 <= x <= 30 and abs(y - (62 + (30 - x) * 0.3)) <= 4 - (30 - x) * 0.15
    legs = any(in_box(x, y, lx, 78, lx + 9, 100) for lx in (36, 50, 70, 84))
    return body or head or horn or tail or legs


def icon(shape, badge):
    def pixel(x, y):
        d = math.hypot(x - 63.5, y - 63.5)
        if d > 62:
            return (0, 0, 0, 0)
        if d > 58:
            return (255, 255, 255, 255)  # rim
        if shape(x, y):
            return (255, 255, 255, 255)
        k = 1.0 - 0.25 * (y / 127.0)
        return (mr.clamp8(badge[0] * k), mr.clamp8(badge[1] * k), mr.clamp8(badge[2] * k), 235)
    return mr.png_bytes(128, 128, pixel)


# The damage flash's picture, drawn sliced with its middle left out: each border is EDGE_BORDER
# pixels, falling from opaque at the picture's edge to clear at the border's inner line (squared,
# so the red hugs the screen's edge); where two edges meet their coverages add up as two veils do.
EDGE_SIZE, EDGE_BORDER = 64, 30


def damage_edge():
    def cover(d):  # d: pixels in from the edge
        return max(0.0, 1.0 - d / EDGE_BORDER) ** 2

    def pixel(x, y):
        dx = min(x + 0.5, EDGE_SIZE - x - 0.5)
        dy = min(y + 0.5, EDGE_SIZE - y - 0.5)
        a = 1.0 - (1.0 - cover(dx)) * (1.0 - cover(dy))
        return (255, 255, 255, mr.clamp8(255 * a))
    return mr.png_bytes(EDGE_SIZE, EDGE_SIZE, pixel)


def write_icons():
    out = os.path.join(CONTENT, "sprites", "forms")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "DamageEdge.png"), "wb") as f:
        f.write(damage_edge())
    for name, shape, badge in (("ToCar", car_shape, (30, 110, 200)), ("ToRobot", robot_shape, (60, 150, 70)),
                               ("ToDino", dino_shape, (190, 90, 30))):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(icon(shape, badge))


# ---------------------------------------------------------------------------------------------
# Templates: each form with its body, driver, health and pickups; the transformation models; the
# camera rigs; pickups and fire volumes. Object ids are local to each template file.

TEMPLATES = "templates/player-forms/"
PLAYER_LAYER = 9
GROUND_MASK = ~((1 << 2) | (1 << PLAYER_LAYER)) & 0xFFFFFFFF  # every layer but Ignore Raycast and the player's
IGNORE_RAYCAST = 2
PLAYER_DOT = [0.35, 0.95, 1.0, 1]


def signed(mask):
    return mask - (1 << 32) if mask >= 1 << 31 else mask


def materials_of(builder, model):
    return [model + "#" + m for m in sorted(builder.prims)]


def particles(name, parent, oid, material, **fields):
    fields.pop("position", None)
    active = fields.pop("active", True)
    ps = {"type": "ParticleSystem", "materialAsset": FORMS + "Effects.gltf#" + material, "castShadows": False}
    ps.update(fields)
    o = {"id": oid, "name": name, "parent": parent, "rotation": [-90, 0, 0], "components": [ps]}
    if not active:
        o["active"] = False
    return o


def write_template(name, objects):
    write_json(TEMPLATES + name + ".json", {"objects": objects})


def car_template():
    body, wheel = car_body(), car_wheel()
    car = [
        {"id": 1, "name": "Car", "tag": "PlayerCar", "layer": PLAYER_LAYER, "components": [
            {"type": "Rigidbody", "mass": 1100, "drag": 0.05, "angularDrag": 0.8},
            {"type": "BoxCollider", "size": [1.9, 0.75, 4.3], "center": [0, 0.0, 0]},
            {"type": "VehicleUserControl"},
            {"type": "VehicleController", "maxEngineForce": 3200, "maxBrakeForce": 120, "maxSteerAngle": 32,
             "wheelRadius": 0.4, "axleHalfWidth": 0.9, "frontAxle": 1.3, "rearAxle": -1.3, "frictionSlip": 2.4,
             "rollInfluence": 0.05, "wheelModels": [3, 4, 5, 6]},
            {"type": "AudioSource", "playOnAwake": False, "volume": 0.6, "spatialBlend": 1, "minDistance": 8,
             "maxDistance": 80},
            {"type": "HealthManager", "Car": True, "playerHealth": 100, "MaxHealth": 100, "blast": 7,
             "damageSound": "sounds/player_hurt.wav"},
            {"type": "WaterCollision", "coin": "sounds/coin.wav", "hp": "sounds/health_pack.wav"},
            {"type": "CarEngineSound", "topSpeed": 28, "volume": 0.55, "brakeClip": "sounds/brake.wav",
             "clips": ["sounds/engine_rev%d.wav" % i for i in range(4)]},
            {"type": "MinimapMarker", "color": PLAYER_DOT, "size": 6}]},
        # Body and wheels on the player's layer, like the root: the minimap shows the car by its dot.
        {"id": 2, "name": "Body", "parent": 1, "layer": PLAYER_LAYER, "components": [
            {"type": "MeshRenderer", "mesh": FORMS + "Car.gltf#Body", "materialAssets": materials_of(body, FORMS + "Car.gltf")}]},
    ]
    for i, (name, pos) in enumerate(WHEELS):
        car.append({"id": 3 + i, "name": name, "parent": 1, "layer": PLAYER_LAYER, "position": list(pos), "components": [
            {"type": "MeshRenderer", "mesh": FORMS + "Car.gltf#Wheel", "materialAssets": materials_of(wheel, FORMS + "Car.gltf")}]})
    # The car's blast: a fireball, sparks and smoke with the bang, shown when the car dies.
    car.append({"id": 7, "name": "Blast", "parent": 1, "active": False, "components": [
        {"type": "AudioSource", "clip": "sounds/explosion.wav", "playOnAwake": True, "spatialBlend": 1,
         "minDistance": 12, "maxDistance": 160},
        {"type": "BlastShake", "power": 0.3, "radius": 40}]})
    car.append(particles("Fireball", 7, 8, "Fireball", duration=1.0, looping=False, startLifetime=0.9, startSpeed=6,
                         startSize=2.2, maxParticles=80, emission={"rateOverTime": 0, "bursts": [{"time": 0, "count": 60}]},
                         shape={"shape": "Sphere", "radius": 1.0}, sizeOverLifetime=True, sizeStart=0.6, sizeEnd=1.6,
                         colorOverLifetime=True, colorStart=[1, 0.9, 0.6, 1], colorEnd=[0.6, 0.1, 0.0, 0]))
    car.append(particles("Smoke", 7, 9, "Smoke", duration=4.0, looping=True, startLifetime=3.0, startSpeed=2.0,
                         startSize=2.0, maxParticles=120, emission={"rateOverTime": 25}, shape={"shape": "Cone", "angle": 20, "radius": 0.8},
                         sizeOverLifetime=True, sizeStart=0.8, sizeEnd=2.5, colorOverLifetime=True,
                         colorStart=[1, 1, 1, 0.9], colorEnd=[1, 1, 1, 0]))
    write_template("Car", car)


def dino_template():
    dino = [
        {"id": 1, "name": "Dino", "tag": "Player", "layer": PLAYER_LAYER, "components": [
            {"type": "Rigidbody", "mass": 600, "angularDrag": 2.0, "constraints": 16 | 64},
            {"type": "BoxCollider", "size": [1.3, 1.4, 3.3], "center": [0, 0.7, 0.1]},
            {"type": "Animator", "controller": "controllers/Dino.json", "avatar": "rigs/Dino.json", "applyRootMotion": True},
            {"type": "ZebraController", "m_GroundCheckDistance": 0.3, "Mask": signed(GROUND_MASK), "speedforward": 1.0,
             "speedTurn": 2.2, "rotationSpeed": 90, "attackCollider": 3, "roarSound": "sounds/roar.wav"},
            {"type": "ZebraUserControl"},
            {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "minDistance": 8, "maxDistance": 90},
            {"type": "HealthManager", "Zebra": True, "playerHealth": 100, "MaxHealth": 100,
             "damageSound": "sounds/player_hurt.wav"},
            {"type": "WaterCollision", "coin": "sounds/coin.wav", "hp": "sounds/health_pack.wav"},
            {"type": "MinimapMarker", "color": PLAYER_DOT, "size": 6}]},
        # On the player's layer (the model's parts take it), which the minimap leaves to the dino's dot.
        {"id": 2, "name": "DinoModel", "parent": 1, "layer": PLAYER_LAYER,
         "components": [{"type": "ModelInstance", "model": FORMS + "Dino.gltf"}]},
        # The head-butt: a trigger at the horn, live only in the attack's hit window, burning what it meets.
        {"id": 3, "name": "HornHit", "parent": 1, "active": False, "position": [0, 1.1, 2.3], "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.9}, {"type": "FireDamage", "damage": 60}]},
    ]
    write_template("Dino", dino)


def switch_template(name, model):
    write_template(name, [
        {"id": 1, "name": name, "components": [
            {"type": "Animator", "controller": "controllers/%s.json" % name},
            {"type": "AudioSource", "playOnAwake": False}]},
        {"id": 2, "name": "Model", "parent": 1, "components": [{"type": "ModelInstance", "model": FORMS + model}]},
        # The form cameras are all off during a switch: this one watches the model fold, from behind
        # and above as the robot's camera stood.
        {"id": 3, "name": "SwitchCamera", "tag": "MainCamera", "parent": 1, "position": [2.2, 3.4, -7.0],
         "rotation": [18, -14, 0], "components": [
             {"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "backgroundColor": [0.55, 0.7, 0.9, 1]},
             {"type": "AudioListener"}]},
    ])


def camera_template(name, distance, height, angle, fov):
    write_template(name, [
        {"id": 1, "name": name, "components": [
            {"type": "FollowCamera", "smooth": 0.25, "distance": distance, "height": height, "Angle": angle},
            {"type": "ShakeObject"}]},
        {"id": 2, "name": "CameraPivot", "parent": 1},
        {"id": 3, "name": name.replace("Camera", " Camera"), "tag": "MainCamera", "parent": 2, "components": [
            {"type": "Camera", "fieldOfView": fov, "farClipPlane": 400, "backgroundColor": [0.55, 0.7, 0.9, 1]},
            # Each form's camera is the ear while it is the view.
            {"type": "AudioListener"}]},
    ])


def pickup_template(name, tag):
    write_template(name, [
        {"id": 1, "name": name, "tag": tag, "layer": IGNORE_RAYCAST, "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.7, "center": [0, 0.8, 0]},
            {"type": "Animator", "controller": "controllers/%s.json" % name}]},
        {"id": 2, "name": "Model", "parent": 1, "components": [{"type": "ModelInstance", "model": FORMS + name + ".gltf"}]},
    ])


def fire_template():
    body = car_body()
    write_template("Fire", [
        {"id": 1, "name": "Fire", "layer": IGNORE_RAYCAST, "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [4.5, 3, 5.5], "center": [0, 1.5, 0]},
            {"type": "FireDamage", "damage": 25}]},
        {"id": 2, "name": "Wreck", "parent": 1, "position": [0, 0.45, 0], "rotation": [0, 0, 8], "components": [
            {"type": "MeshRenderer", "mesh": FORMS + "Car.gltf#Body",
             "materialAssets": [FORMS + "Effects.gltf#Burnt"] * len(body.prims)},
            {"type": "BoxCollider", "size": [1.9, 0.75, 4.3]}]},
        particles("Flames", 1, 3, "Flame", position=None, duration=2.0, looping=True, startLifetime=0.9, startSpeed=2.6,
                  startSize=1.3, maxParticles=160, emission={"rateOverTime": 70}, shape={"shape": "Cone", "angle": 12, "radius": 1.2},
                  sizeOverLifetime=True, sizeStart=1.0, sizeEnd=0.2, colorOverLifetime=True,
                  colorStart=[1, 1, 0.7, 1], colorEnd=[1, 0.2, 0.05, 0]),
        particles("Smoke", 1, 4, "Smoke", duration=3.0, looping=True, startLifetime=3.5, startSpeed=2.2,
                  startSize=1.8, maxParticles=140, emission={"rateOverTime": 18}, shape={"shape": "Cone", "angle": 15, "radius": 1.0},
                  sizeOverLifetime=True, sizeStart=0.7, sizeEnd=3.0, colorOverLifetime=True,
                  colorStart=[1, 1, 1, 0.8], colorEnd=[1, 1, 1, 0]),
    ])


def spin_controller(name):
    return {"parameters": [], "clips": {"Spin": {"path": FORMS + name + ".gltf#Spin", "loop": True}},
            "layers": [{"name": "Base Layer", "defaultState": "Spin", "states": [{"name": "Spin", "clip": "Spin"}]}]}


def write_templates():
    car_template()
    dino_template()
    switch_template("RobotToCar", "RobotToCar.gltf")
    switch_template("RobotToDino", "RobotToDino.gltf")
    camera_template("CarCamera", 8.0, 1.6, 14, 62)
    camera_template("DinoCamera", 7.0, 2.0, 16, 60)
    pickup_template("Coin", "Coin")
    pickup_template("HealthPack", "HealthPack")
    for name in ("Coin", "HealthPack"):
        write_json("controllers/%s.json" % name, spin_controller(name))
    fire_template()


# ---------------------------------------------------------------------------------------------
# The gameplay scene's objects of the forms (ids 5000-5999 of content/scenes/GamePlay.json): the
# switcher, the car and the dino with their rigs and control sets, the transformation models, the
# minimap, the damage flash, the canal and the fire volumes. The robot's own objects (ids 3000-3999)
# are found by name and wired in where they exist.

SCENE = os.path.join(CONTENT, "scenes", "GamePlay.json")
CANVAS, CONTROLS = 10, 11
# Health bars: top left, beside the exit button, left of the score; on a portrait screen, too narrow
# for that row, under the exit button and the level timer. Their captions sit left of them.
BAR_AT = (580, -90)
BAR_PORTRAIT_AT = (440, -240)
TOP_LEFT, BOTTOM_LEFT, BOTTOM_RIGHT = ((0, 1), (0, 1)), ((0, 0), (0, 0)), ((1, 0), (1, 0))


def rect(pos, size, anchor=None):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor:
        r["anchorMin"], r["anchorMax"] = list(anchor[0]), list(anchor[1])
    return r


def ui(oid, name, parent, pos, size, color, extra=(), active=True, anchor=None):
    """An image at `pos` from its anchor point (`anchor`: (min, max); the parent's centre when None)."""
    o = {"id": oid, "name": name, "parent": parent,
         "components": [rect(pos, size, anchor), {"type": "Image", "color": color}] + list(extra)}
    if not active:
        o["active"] = False
    return o


def label(oid, parent, text, size=40):
    return {"id": oid, "name": "Label", "parent": parent, "components": [
        rect((0, 0), (0, 0), ((0, 0), (1, 1))),
        {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": "#ffffff",
         "raycastTarget": False}]}


def panel(oid, name, parent, active=True):
    """A full-screen holder of controls; it draws nothing and takes no taps itself."""
    o = {"id": oid, "name": name, "parent": parent, "components": [rect((0, 0), (0, 0), ((0, 0), (1, 1)))]}
    if not active:
        o["active"] = False
    return o


def health_bar(base, parent, pos, title):
    """A bar at `pos`: frame, dark back, the red-to-green fill (id base + 2) and a caption."""
    return [
        ui(base, title + "Health", parent, pos, (520, 44), "#101418d0", anchor=TOP_LEFT,
           extra=[{"type": "OrientationPlacement", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0.5, 0.5],
                   "anchoredPosition": list(BAR_PORTRAIT_AT), "sizeDelta": [520, 44]}]),
        ui(base + 1, "Back", base, (0, 0), (500, 28), "#3a0d0d"),
        {"id": base + 2, "name": "Fill", "parent": base, "components": [
            rect((0, 0), (500, 28)), {"type": "Image", "color": "#43c95a", "imageType": "Filled",
                                       "fillMethod": "Horizontal", "fillAmount": 1}]},
        {"id": base + 3, "name": "Caption", "parent": base, "components": [
            rect((-330, 0), (140, 44)),
            {"type": "Text", "text": title.upper(), "fontSize": 30, "alignment": "MiddleRight", "color": "#ffffff",
             "raycastTarget": False}]},
    ]


def pedal(oid, name, parent, pos, size, what, value, text, corner):
    return [ui(oid, name, parent, pos, size, "#000000a0",
               [{"type": "VehiclePedal", "input": what, "value": value}], anchor=corner),
            label(oid + 50, oid, text, 54)]


def hold_button(oid, name, parent, pos, size, button, text, color, corner):
    return [ui(oid, name, parent, pos, size, color, [{"type": "ButtonHandler", "Name": button}], anchor=corner),
            label(oid + 50, oid, text, 40)]


def find(objs, name):
    for o in objs:
        if o.get("name") == name and 3000 <= o["id"] <= 3999:
            return o
    return None


def write_scene():
    with open(SCENE) as f:
        doc = json.load(f)
    objs = [o for o in doc["objects"] if not 5000 <= o["id"] <= 5999]
    # The block goes back where it stood, so that a rerun leaves the other tools' objects in order.
    at = next((i for i, o in enumerate(doc["objects"]) if 5000 <= o["id"] <= 5999), len(doc["objects"]))
    at -= sum(1 for o in doc["objects"][:at] if 5000 <= o["id"] <= 5999)
    robot = find(objs, "Player")
    robot_cam = find(objs, "PlayerCamera")
    robot_controls = find(objs, "PlayerControls")
    joystick = find(objs, "Joystick")
    btn1, btn2 = find(objs, "TransformCar"), find(objs, "TransformDino")
    ref = lambda o: o["id"] if o else None

    mine = []
    # Damage flash: a red frame around the whole screen, its middle left out. Under fire it is on
    # nearly all the time, and a full-screen veil blended about a million pixels a frame under
    # software GL; the frame blends a third of them and leaves the fight in the middle clear. It
    # only shows: taps go through it to the controls, which a player under fire needs most.
    flash = ui(5200, "DamageFlash", CANVAS, (0, 0), (0, 0), "#e01414e6", active=False, anchor=((0, 0), (1, 1)))
    flash["components"][1].update({"sprite": "sprites/forms/DamageEdge.png", "imageType": "Sliced",
                                   "border": [EDGE_BORDER] * 4, "pixelsPerUnitMultiplier": 4, "fillCenter": False,
                                   "raycastTarget": False})
    mine.append(flash)
    # Car controls: steering in the bottom-left corner, gas / brake / reverse in the bottom-right one
    # (the thumbs' corners on any screen shape), the car's health bar.
    car_ui = [panel(5300, "CarControls", CONTROLS, active=False)]
    car_ui += pedal(5301, "SteerLeft", 5300, (160, 160), (200, 200), "Steering", -1, "<", BOTTOM_LEFT)
    car_ui += pedal(5302, "SteerRight", 5300, (400, 160), (200, 200), "Steering", 1, ">", BOTTOM_LEFT)
    car_ui += pedal(5303, "Gas", 5300, (-160, 180), (200, 260), "Throttle", 1, "GAS", BOTTOM_RIGHT)
    car_ui += pedal(5304, "Brake", 5300, (-400, 140), (200, 180), "Brake", 1, "BRAKE", BOTTOM_RIGHT)
    car_ui += pedal(5305, "Reverse", 5300, (-400, 330), (200, 140), "Throttle", -1, "R", BOTTOM_RIGHT)
    car_ui += health_bar(5310, 5300, BAR_AT, "Car")
    mine += car_ui
    # Dino controls: run (held), jump and the head-butt, the dino's health bar.
    dino_ui = [panel(5400, "DinoControls", CONTROLS, active=False)]
    dino_ui += hold_button(5401, "RunButton", 5400, (-400, 140), (190, 190), "Run", "RUN", "#1565c0c0", BOTTOM_RIGHT)
    dino_ui += hold_button(5402, "JumpButton", 5400, (-160, 320), (170, 170), "Jump", "JUMP", "#2e7d32c0",
                           BOTTOM_RIGHT)
    dino_ui += hold_button(5403, "AttackButton", 5400, (-160, 120), (200, 200), "FireBullets", "GORE", "#c62828c0",
                           BOTTOM_RIGHT)
    dino_ui += health_bar(5410, 5400, BAR_AT, "Dino")
    mine += dino_ui
    if robot_controls:
        mine += health_bar(5250, robot_controls["id"], BAR_AT, "Robot")

    overrides = lambda slider, controls: {"HealthManager": {"playerHealthSlider": slider, "DamagImg": 5200,
                                                             "disableControlles": controls}}
    car_over = overrides(5312, [5301, 5302, 5303, 5304, 5305])
    car_over["VehicleUserControl"] = {"pedals": [5301, 5302, 5303, 5304, 5305]}
    start = robot.get("position", [0, 0, 0]) if robot else [0, 0, 0]
    mine += [
        {"id": 5010, "name": "Car", "template": TEMPLATES + "Car.json", "active": False,
         "position": [start[0] + 4, 1, start[2]], "overrides": car_over},
        {"id": 5020, "name": "Dino", "template": TEMPLATES + "Dino.json", "active": False,
         "position": [start[0] - 4, 0, start[2]], "overrides": overrides(5412, [5401, 5402, 5403])},
        {"id": 5030, "name": "CarCamera", "template": TEMPLATES + "CarCamera.json", "active": False,
         "overrides": {"FollowCamera": {"Target": 5010}}},
        {"id": 5040, "name": "DinoCamera", "template": TEMPLATES + "DinoCamera.json", "active": False,
         "overrides": {"FollowCamera": {"Target": 5020}}},
        {"id": 5050, "name": "RobotToCar", "template": TEMPLATES + "RobotToCar.json", "active": False},
        {"id": 5060, "name": "RobotToDino", "template": TEMPLATES + "RobotToDino.json", "active": False},
        # The minimap: a square in the top-right corner, looking down from 90 m on the current form.
        # It leaves out the player's forms' models (layer 9) and the enemies' and enemy vehicles'
        # (layers 10 and 11), which their dots cover: a few pixels each that cost as many triangles
        # and draws as the rest of the map. From 90 m up the sun's shadow map would hold nothing on
        # the ground, so the map draws none.
        {"id": 5070, "name": "Minimap", "components": [
            {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 5, "farClipPlane": 200, "depth": 10,
             "backgroundColor": [0.1, 0.14, 0.18, 1], "rect": [0.015, 0.42, 0.18, 0.32],
             "cullingMask": -1 & ~(1 << PLAYER_LAYER | 1 << 10 | 1 << 11), "shadows": False},
            {"type": "Minimap", "height": 90, "rotateWithTarget": True,
             **({"target": robot["id"]} if robot else {})}]},
    ]
    # A frame around the map, over the top-left corner the map's camera draws into.
    frame = {"id": 5080, "name": "MinimapFrame", "parent": CANVAS,
             "components": [rect((0, 0), (0, 0), ((0.015, 0.42), (0.195, 0.74)))]}
    mine.append(frame)
    for i, (pos, size, anchor) in enumerate([((0, 0), (0, 6), ((0, 1), (1, 1))), ((0, 0), (0, 6), ((0, 0), (1, 0))),
                                             ((0, 0), (6, 0), ((0, 0), (0, 1))), ((0, 0), (6, 0), ((1, 0), (1, 1)))]):
        mine.append(ui(5081 + i, "Edge", 5080, pos, size, "#e0e6ee", anchor=anchor))

    switcher = {"type": "Transformation", "Car": 5010, "Dino": 5020, "CarCamera": 5030, "DinoCamera": 5040,
                "CarControl": 5300, "DinoControl": 5400, "RobotToCar": 5050, "RobotToDino": 5060, "map": 5070,
                "CarTrnsfrm": "sprites/forms/ToCar.png", "RobotTrnsfrm": "sprites/forms/ToRobot.png",
                "DinoTrnsfrm": "sprites/forms/ToDino.png",
                "Sound": ["sounds/transform_a.wav", "sounds/transform_b.wav"]}
    for field, o in (("Player", robot), ("currentPlayer", robot), ("PlayerCamera", robot_cam),
                     ("PlayerControl", robot_controls), ("Joystick", joystick), ("TransformBtn1", btn1),
                     ("TransformBtn2", btn2)):
        if o:
            switcher[field] = o["id"]
    mine.insert(0, {"id": 5000, "name": "Transformation", "components": [switcher]})

    # The switch buttons call the switcher.
    for button, method in ((btn1, "TransformOptionOne"), (btn2, "TransformOptionTwo")):
        if not button:
            continue
        for c in button.get("components", []):
            if c["type"] == "Button":
                c["onClick"] = [{"target": 5000, "component": "Transformation", "method": method}]
            if c["type"] == "Image":
                c["sprite"] = "sprites/forms/%s.png" % ("ToCar" if button is btn1 else "ToDino")
                c["color"] = "#ffffffff"
        # The picture names the form to become; a fixed caption would contradict it after a switch.
        for o in objs:
            if o.get("parent") == button["id"] and o.get("name") == "Label":
                o["active"] = False

    # The robot: its health, pickups and stomp; its marker on the map. The joystick and the switch
    # buttons serve the other forms too, so they leave the robot's control set, which the switcher hides.
    if robot:
        robot["components"] = [c for c in robot["components"]
                               if c["type"] not in ("HealthManager", "WaterCollision", "JumpPower", "MinimapMarker")]
        gun_effects = [o["id"] for o in (find(objs, "Bullets"), find(objs, "Muzzle")) if o]
        controls = [o["id"] for o in (find(objs, n) for n in ("PunchButton", "JumpButton", "FireBulletButton",
                                                               "FireModeButton", "StompButton", "AttackType", "Joystick")) if o]
        robot["components"] += [
            {"type": "HealthManager", "robot": True, "playerHealth": 100, "MaxHealth": 100, "playerHealthSlider": 5252,
             "DamagImg": 5200, "disableControlles": controls, "bulletParticles": gun_effects,
             "damageSound": "sounds/player_hurt.wav"},
            {"type": "WaterCollision", "coin": "sounds/coin.wav", "hp": "sounds/health_pack.wav"},
            {"type": "JumpPower", "partcile": 5701, "colider": 5702},
            {"type": "MinimapMarker", "color": PLAYER_DOT, "size": 6}]
        mine += stomp(robot["id"])
    for o in (joystick, find(objs, "TransformButtons")):
        if o:
            o["parent"] = CONTROLS
    if joystick and not any(c["type"] == "CanvasGroup" for c in joystick["components"]):
        joystick["components"].append({"type": "CanvasGroup"})

    # The robot set-up dresses the other forms too and hands the enemies the drops.
    manager = find(objs, "GamePlayManager")
    for c in (manager or {}).get("components", []):
        if c["type"] == "GamePlayManager":
            c.update({"Car": 5010, "Dino": 5020, "RobotToCar": 5050, "RobotToDino": 5060,
                      "DinoTetxt": ["textures/robots/Dino%d.png" % i for i in range(len(mr.ROBOTS))],
                      "CarTexture": ["textures/robots/Car%d.png" % i for i in range(len(mr.ROBOTS))],
                      "coin": TEMPLATES + "Coin.json", "healthPack": TEMPLATES + "HealthPack.json"})

    mine += canal() + fires()
    doc["objects"] = objs[:at] + mine + objs[at:]
    with open(SCENE, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def stomp(robot):
    """The robot's landing blast: a ring of dust and a short-lived trigger that burns enemies near the feet."""
    return [
        particles("StompDust", robot, 5701, "Smoke", duration=0.8, looping=False, startLifetime=0.7, startSpeed=7,
                  startSize=1.1, maxParticles=60, emission={"rateOverTime": 0, "bursts": [{"time": 0, "count": 48}]},
                  shape={"shape": "Cone", "angle": 88, "radius": 0.5}, sizeOverLifetime=True, sizeStart=0.5,
                  sizeEnd=1.8, colorOverLifetime=True, colorStart=[1, 0.9, 0.75, 0.9], colorEnd=[1, 1, 1, 0],
                  active=False),
        {"id": 5702, "name": "StompBlast", "parent": robot, "active": False, "layer": IGNORE_RAYCAST,
         "position": [0, 0.5, 0],
         "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 3.5}, {"type": "FireDamage", "damage": 40},
                        # The boom of the landing: plays each time the blast comes on.
                        {"type": "AudioSource", "clip": "sounds/stomp.wav", "playOnAwake": True, "volume": 0.9,
                         "spatialBlend": 1, "minDistance": 8, "maxDistance": 90},
                        # A heavy landing jolts the view a little.
                        {"type": "BlastShake", "power": 0.12, "radius": 20}]},
    ]


def canal():
    """A canal along the east side of the city, under the cross road's bridge: touching the water
    loses the level. Its edges are low stone kerbs the forms can step over."""
    x0, x1, z0, z1 = 70.0, 82.0, -40.0, 150.0
    bridge = (63.0, 77.0)
    cx, w = (x0 + x1) / 2, x1 - x0
    objs = [{"id": 5500, "name": "Canal", "position": [cx, 0, 0]}]
    objs.append({"id": 5501, "name": "WaterSurface", "parent": 5500, "position": [0, 0.06, (z0 + z1) / 2],
                 "scale": [w / 10, 1, (z1 - z0) / 10], "components": [
                     {"type": "MeshRenderer", "mesh": "primitives/Plane", "materialAssets": [FORMS + "Effects.gltf#CanalWater"],
                      "castShadows": False, "receiveShadows": True}]})
    oid = 5502
    for a, b in ((z0, bridge[0]), (bridge[1], z1)):
        objs.append({"id": oid, "name": "Water", "tag": "Water", "layer": 4, "parent": 5500,
                     "position": [0, -0.5, (a + b) / 2], "components": [
                         {"type": "BoxCollider", "isTrigger": True, "size": [w - 0.6, 1.2, b - a]}]})
        oid += 1
        for side in (-1, 1):
            objs.append({"id": oid, "name": "Kerb", "parent": 5500, "position": [side * (w / 2 + 0.25), 0.12, (a + b) / 2],
                         "scale": [0.5, 0.24, b - a], "components": [
                             {"type": "MeshRenderer", "mesh": "primitives/Box", "materialAssets": [FORMS + "Effects.gltf#Quay"]}]})
            oid += 1
    # The bridge deck carries the cross road over the water, with railings.
    objs.append({"id": oid, "name": "Bridge", "parent": 5500, "position": [0, 0.01, (bridge[0] + bridge[1]) / 2],
                 "scale": [w + 2, 0.02, bridge[1] - bridge[0]], "components": [
                     {"type": "MeshRenderer", "mesh": "primitives/Box", "materialAssets": ["models/Palette.gltf#Road"]}]})
    oid += 1
    for side in (-1, 1):
        objs.append({"id": oid, "name": "Railing", "parent": 5500,
                     "position": [0, 0.5, bridge[0] if side < 0 else bridge[1]], "scale": [w + 2, 1.0, 0.3],
                     "components": [{"type": "MeshRenderer", "mesh": "primitives/Box",
                                     "materialAssets": [FORMS + "Effects.gltf#Quay"]},
                                    {"type": "BoxCollider", "size": [1, 1, 1]}]})
        oid += 1
    return objs


def fires():
    """Burning wrecks in the streets: enemies that walk or drive in take damage."""
    spots = [(-40, 70, 30), (20, 100, -75), (-20, 30, 10)]
    return [{"id": 5600 + i, "name": "Fire %d" % (i + 1), "template": TEMPLATES + "Fire.json",
             "position": [x, 0, z], "rotation": [0, yaw, 0]} for i, (x, z, yaw) in enumerate(spots)]


# ---------------------------------------------------------------------------------------------
# Animation state machines and the beast's rig.

def cond(p, mode, th=None):
    return {"parameter": p, "mode": mode} if th is None else {"parameter": p, "mode": mode, "threshold": th}


def dino_controller():
    clips = {name: {"path": FORMS + "Dino.gltf#" + name, "loop": name in ("Idle", "Walk", "WalkBack", "Run")}
             for name in DINO_CLIPS}
    # The hit window of the head-butt: the horn is down and moving (seconds of clip time).
    clips["Attack"]["events"] = [{"time": 0.3, "function": "DoAttack"}, {"time": 0.62, "function": "StopAttack"}]
    actions = [{"to": "Jump", "duration": 0.1, "conditions": [cond("Jump", "If")]},
               {"to": "Attack", "duration": 0.1, "conditions": [cond("Attack", "If")]},
               {"to": "Hit", "duration": 0.05, "conditions": [cond("Hit", "If")]}]
    back = [{"to": "Locomotion", "hasExitTime": True, "exitTime": 0.92, "duration": 0.15}]
    return {
        "parameters": [{"name": "Forward", "type": "float"}, {"name": "StartRun", "type": "bool"},
                       {"name": "Jump", "type": "trigger"}, {"name": "Attack", "type": "trigger"},
                       {"name": "Dead", "type": "trigger"}, {"name": "Hit", "type": "trigger"}],
        "clips": clips,
        "layers": [{
            "name": "Base Layer", "defaultState": "Locomotion",
            "anyState": [{"to": "Death", "duration": 0.1, "conditions": [cond("Dead", "If")]}],
            "states": [
                {"name": "Locomotion", "blendTree": {"parameter": "Forward", "motions": [
                    {"clip": "WalkBack", "threshold": -1}, {"clip": "Idle", "threshold": 0},
                    {"clip": "Walk", "threshold": 1}]},
                 "transitions": [{"to": "Run", "duration": 0.2,
                                  "conditions": [cond("StartRun", "If"), cond("Forward", "Greater", 0.1)]}] + actions},
                {"name": "Run", "clip": "Run",
                 "transitions": [{"to": "Locomotion", "duration": 0.25, "conditions": [cond("StartRun", "IfNot")]},
                                 {"to": "Locomotion", "duration": 0.25,
                                  "conditions": [cond("Forward", "Less", 0.1)]}] + actions},
                {"name": "Jump", "clip": "Jump", "transitions": back},
                {"name": "Attack", "clip": "Attack", "transitions": back},
                {"name": "Hit", "clip": "Hit", "transitions": back},
                {"name": "Death", "clip": "Death"},
            ]}],
    }


def switch_controller(model, to_form):
    clips = {n: {"path": FORMS + model + ".gltf#" + n, "loop": n == "Rest"} for n in (to_form, "ToRobot", "Rest")}
    return {
        "parameters": [{"name": to_form, "type": "trigger"}, {"name": "ToRobot", "type": "trigger"}],
        "clips": clips,
        "layers": [{
            "name": "Base Layer", "defaultState": "Rest",
            "anyState": [{"to": to_form, "duration": 0, "conditions": [cond(to_form, "If")]},
                         {"to": "ToRobot", "duration": 0, "conditions": [cond("ToRobot", "If")]}],
            "states": [{"name": "Rest", "clip": "Rest"}, {"name": to_form, "clip": to_form},
                       {"name": "ToRobot", "clip": "ToRobot"}]}],
    }


def write_json(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    for i, spec in enumerate(mr.ROBOTS):
        for kind, painter in (("Car", car_skin), ("Dino", dino_skin)):
            with open(os.path.join(CONTENT, "textures", "robots", "%s%d.png" % (kind, i)), "wb") as f:
                f.write(painter(spec["primary"], spec["accent"], spec["pattern"]))
    first = mr.ROBOTS[0]
    robot_png = mr.skin_texture(first["primary"], first["accent"], first["pattern"])
    car_png = car_skin(first["primary"], first["accent"], first["pattern"])
    dino_png = dino_skin(first["primary"], first["accent"], first["pattern"])
    write_car(car_png)
    write_dino(dino_png)
    write_robot_to_car(robot_png, car_png)
    write_robot_to_dino(robot_png, dino_png)
    write_pickups()
    write_effects()
    write_templates()
    write_icons()
    write_scene()
    write_json("controllers/Dino.json", dino_controller())
    write_json("controllers/RobotToCar.json", switch_controller("RobotToCar", "ToCar"))
    write_json("controllers/RobotToDino.json", switch_controller("RobotToDino", "ToDino"))
    write_json("rigs/Dino.json", {"root": "Hips", "bones": {}})


if __name__ == "__main__":
    main()
