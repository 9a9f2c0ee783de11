#!/usr/bin/env python3
"""Writes the robots' attack clips and the attack part of the robot's animation state machine.

content/models/robots/AttackClips.gltf holds, for each robot n (0..3), the clips "R<n>.<Slot>" for the
slots Melee1, Melee2, MeleeSpecial, Sword1, Sword2, SwordSpecial, Special1, Special2 and Special3, on the
bones of the shared robot skeleton (tools/make_robots.py). Every robot's clip of a slot has the slot's
length, so the slot's animation events (footsteps, "Hit", the sword trail) fit all four robots; the
robots differ in how they move (stance, reach, twist) and in what their attacks deal (PROFILES).

extend_controller(doc) adds the attack slots, states and transitions to the robot's controller:
Grounded -> Melee1 / Melee2 / MeleeSpecial while "Melee" is held, picked by the "Special" draw (0..9),
the same for "Sword", and Grounded -> Special<n> when "SpecialBase" equals n. Attack states play once
and return to Grounded.

Run from anywhere: python3 tools/make_attack_clips.py (the output is the same on every run).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_robots as robots  # noqa: E402  (the skeleton, maths and glTF writer the robots share)

CLIP_FILE = "models/robots/AttackClips.gltf"
ROBOT_COUNT = 4

# Slot: (length in seconds, hit box used by that attack, events as (time, function, argument)).
SLOTS = {
    "Melee1": (0.6, "RightHand", [(0.08, "RightFoot", None), (0.3, "Hit", None)]),
    "Melee2": (0.7, "RightKick", [(0.05, "LeftFoot", None), (0.34, "Hit", None), (0.6, "RightFoot", None)]),
    "MeleeSpecial": (0.9, "LeftHand", [(0.1, "LeftFoot", None), (0.45, "Hit", None), (0.75, "RightFoot", None)]),
    "Sword1": (0.7, "Sword", [(0.12, "ShowTrail", 0.6), (0.32, "Hit", None), (0.5, "HideTrail", None),
                              (0.55, "RightFoot", None)]),
    "Sword2": (0.7, "Sword", [(0.12, "ShowTrail", 0.6), (0.34, "Hit", None), (0.52, "HideTrail", None)]),
    "SwordSpecial": (1.0, "Sword", [(0.1, "LeftFoot", None), (0.2, "ShowTrail", 0.4), (0.5, "Hit", None),
                                    (0.75, "HideTrail", None), (0.85, "RightFoot", None)]),
    "Special1": (1.0, None, [(0.15, "LeftFoot", None), (0.5, "Hit", None), (0.55, "RightFoot", None)]),
    "Special2": (1.0, None, [(0.1, "RightFoot", None), (0.45, "Hit", None), (0.8, "LeftFoot", None)]),
    "Special3": (1.1, None, [(0.15, "ShowTrail", 0.45), (0.55, "Hit", None), (0.85, "HideTrail", None)]),
}
BASIC = ["Melee1", "Melee2", "MeleeSpecial", "Sword1", "Sword2", "SwordSpecial"]
SPECIALS = ["Special1", "Special2", "Special3"]

# What each robot's attacks deal and which body part its specials strike with. The four play apart:
# 0 Vanguard balanced; 1 Brute hits hard and shoots slowly; 2 Striker hits lightly, fires fast and
# hard; 3 Titan is the swordsman.
PROFILES = [
    {"melee": [20, 26, 34], "sword": [30, 34, 46], "specials": ["Base", "RightKick", "Sword"],
     "DamageShooting": 30, "fireRate": 5},
    {"melee": [30, 38, 52], "sword": [34, 38, 50], "specials": ["Base", "RightHand", "LeftHand"],
     "DamageShooting": 24, "fireRate": 4},
    {"melee": [14, 18, 26], "sword": [22, 26, 34], "specials": ["RightKick", "LeftKick", "Sword"],
     "DamageShooting": 40, "fireRate": 8},
    {"melee": [22, 24, 30], "sword": [44, 50, 70], "specials": ["Sword", "Base", "Sword"],
     "DamageShooting": 30, "fireRate": 5},
]

# How each robot moves: reach (arm and leg extension, 0..1 of full), lean (degrees forward at the
# strike), twist (degrees of upper-body turn into a blow), crouch (metres the hips drop).
STYLES = [
    {"reach": 1.0, "lean": 10, "twist": 25, "crouch": 0.06},
    {"reach": 0.85, "lean": 18, "twist": 35, "crouch": 0.12},
    {"reach": 1.0, "lean": 6, "twist": 18, "crouch": 0.04},
    {"reach": 0.95, "lean": 12, "twist": 40, "crouch": 0.08},
]

GUARD = {"UpperArm.R": (-35, 0, 12), "LowerArm.R": (-100, 0, 0), "UpperArm.L": (-40, 0, -12),
         "LowerArm.L": (-100, 0, 0), "UpperLeg.L": (-12, 0, -4), "UpperLeg.R": (8, 0, 4),
         "LowerLeg.L": (14, 0, 0), "LowerLeg.R": (12, 0, 0), "Spine": (4, -8, 0)}


def ease(u):
    """Smooth 0..1 (cubic), so keys blend in and out of each phase."""
    u = max(0.0, min(1.0, u))
    return u * u * (3 - 2 * u)


def phases(t, marks):
    """Weights of consecutive poses: marks are (time 0..1, pose); returns the blend at t."""
    for (t0, p0), (t1, p1) in zip(marks, marks[1:]):
        if t <= t1:
            return blend(p0, p1, ease((t - t0) / (t1 - t0) if t1 > t0 else 1))
    return marks[-1][1]


def blend(a, b, k):
    bones = set(a) | set(b)
    out = {}
    for bone in bones:
        if bone == "_hips":
            out[bone] = a.get(bone, 0.0) * (1 - k) + b.get(bone, 0.0) * k
            continue
        pa, pb = a.get(bone, (0, 0, 0)), b.get(bone, (0, 0, 0))
        out[bone] = tuple(x * (1 - k) + y * k for x, y in zip(pa, pb))
    return out


def pose(base, **over):
    p = dict(base)
    p.update(over)
    return p


def rename(d):
    """Keyword names use '_' where bones use '.': UpperArm_R -> UpperArm.R."""
    return {k.replace("_L", ".L").replace("_R", ".R") if k != "_hips" else k: v for k, v in d.items()}


def clip_poses(slot, s):
    """Pose marks of one slot for style s; each pose maps bone -> Euler degrees of a turn in the body's
    axes (as tools/make_robots.py poses its clips), '_hips' -> how far the hips drop, metres."""
    g = GUARD
    r, lean, tw, cr = s["reach"], s["lean"], s["twist"], s["crouch"]
    P = lambda **kw: pose(g, **rename(kw))
    if slot == "Melee1":  # right straight punch
        chamber = P(UpperArm_R=(-25, 0, 25), LowerArm_R=(-125, 0, 0), Spine=(lean * 0.3, -tw * 0.6, 0), _hips=cr * 0.5)
        strike = P(UpperArm_R=(-88 * r, -6, 4), LowerArm_R=(-8, 0, 0), Spine=(lean, tw, 0), Chest=(0, tw * 0.4, 0),
                   UpperLeg_L=(-28, 0, -4), LowerLeg_L=(30, 0, 0), _hips=cr)
        return [(0, g), (0.3, chamber), (0.5, strike), (0.65, strike), (1, g)]
    if slot == "Melee2":  # right front kick
        lift = P(UpperLeg_R=(-70, 0, 4), LowerLeg_R=(95, 0, 0), Spine=(-6, 0, 0), _hips=cr * 0.3)
        kick = P(UpperLeg_R=(-95 * r, 0, 4), LowerLeg_R=(8, 0, 0), Foot_R=(-20, 0, 0), Spine=(-lean, tw * 0.3, 0),
                 UpperArm_L=(-60, 0, -30), UpperArm_R=(-10, 0, 35), _hips=0.0)
        return [(0, g), (0.3, lift), (0.5, kick), (0.62, kick), (0.8, lift), (1, g)]
    if slot == "MeleeSpecial":  # left uppercut from a deep crouch
        dip = P(UpperArm_L=(-5, 0, -20), LowerArm_L=(-120, 0, 0), Spine=(lean * 1.5, tw * 0.5, 0),
                UpperLeg_L=(-45, 0, -6), LowerLeg_L=(70, 0, 0), UpperLeg_R=(-30, 0, 6), LowerLeg_R=(60, 0, 0),
                _hips=cr * 3)
        rise = P(UpperArm_L=(-150 * r, 0, -6), LowerArm_L=(-50, 0, 0), Spine=(-lean, -tw, 0), Chest=(-8, -tw * 0.5, 0),
                 Head=(-15, 0, 0), _hips=-0.05)
        return [(0, g), (0.35, dip), (0.52, rise), (0.68, rise), (1, g)]
    if slot == "Sword1":  # diagonal cut from over the right shoulder
        raised = P(UpperArm_R=(-160, 0, 30), LowerArm_R=(-60, 0, 0), UpperArm_L=(-60, 20, -10),
                   Spine=(-5, -tw, 0), Chest=(0, -tw * 0.5, 0))
        cut = P(UpperArm_R=(-40 * r, 0, -30), LowerArm_R=(-10, 0, 0), UpperArm_L=(-30, 0, -25), Spine=(lean, tw, 0),
                Chest=(0, tw * 0.5, 0), UpperLeg_L=(-30, 0, -4), LowerLeg_L=(34, 0, 0), _hips=cr)
        return [(0, g), (0.25, raised), (0.5, cut), (0.62, cut), (1, g)]
    if slot == "Sword2":  # flat sweep from right to left
        wind = P(UpperArm_R=(-85, 60, 40), LowerArm_R=(-30, 0, 0), Spine=(0, -tw * 1.2, 0), Chest=(0, -tw * 0.6, 0))
        sweep = P(UpperArm_R=(-85 * r, -70, -10), LowerArm_R=(-5, 0, 0), Spine=(lean * 0.5, tw * 1.2, 0),
                  Chest=(0, tw * 0.6, 0), _hips=cr)
        return [(0, g), (0.25, wind), (0.52, sweep), (0.66, sweep), (1, g)]
    if slot == "SwordSpecial":  # leaping overhead smash
        coil = P(UpperArm_R=(-175, 0, 10), LowerArm_R=(-80, 0, 0), UpperArm_L=(-170, 0, -10), LowerArm_L=(-80, 0, 0),
                 Spine=(-15, 0, 0), UpperLeg_L=(-50, 0, -6), LowerLeg_L=(80, 0, 0), UpperLeg_R=(-40, 0, 6),
                 LowerLeg_R=(70, 0, 0), _hips=cr * 3)
        air = pose(coil, **rename(dict(_hips=-0.25, UpperLeg_L=(-60, 0, -6), UpperLeg_R=(-20, 0, 6))))
        smash = P(UpperArm_R=(-30 * r, 0, -5), LowerArm_R=(0, 0, 0), UpperArm_L=(-35, 0, -5), LowerArm_L=(-20, 0, 0),
                  Spine=(lean * 2.5, tw * 0.3, 0), Head=(-10, 0, 0), UpperLeg_L=(-60, 0, -6), LowerLeg_L=(90, 0, 0),
                  UpperLeg_R=(-10, 0, 6), LowerLeg_R=(60, 0, 0), _hips=cr * 4)
        return [(0, g), (0.2, coil), (0.38, air), (0.52, smash), (0.7, smash), (1, g)]
    if slot == "Special1":  # ground pound: both fists into the ground
        up = P(UpperArm_R=(-170, 0, 20), UpperArm_L=(-170, 0, -20), LowerArm_R=(-40, 0, 0), LowerArm_L=(-40, 0, 0),
               Spine=(-10, 0, 0), _hips=-0.1)
        pound = P(UpperArm_R=(-20, 0, 10), UpperArm_L=(-20, 0, -10), LowerArm_R=(0, 0, 0), LowerArm_L=(0, 0, 0),
                  Spine=(lean * 3, 0, 0), Chest=(15, 0, 0), UpperLeg_L=(-70, 0, -10), UpperLeg_R=(-70, 0, 10),
                  LowerLeg_L=(100, 0, 0), LowerLeg_R=(100, 0, 0), Foot_L=(-30, 0, 0), Foot_R=(-30, 0, 0),
                  _hips=cr * 4 + 0.1)
        return [(0, g), (0.3, up), (0.5, pound), (0.7, pound), (1, g)]
    if slot == "Special2":  # spinning side kick: the hips twist through the strike
        turn = P(Spine=(0, -tw * 2, 0), Chest=(0, -tw, 0), UpperLeg_R=(-40, -30, 30), LowerLeg_R=(90, 0, 0))
        kick = P(Spine=(-lean, tw * 2, -15), Chest=(0, tw, 0), UpperLeg_R=(-80 * r, 40, 70), LowerLeg_R=(5, 0, 0),
                 UpperLeg_L=(-10, 0, -10), UpperArm_L=(-80, 0, -60), UpperArm_R=(-20, 0, 70), _hips=cr)
        return [(0, g), (0.28, turn), (0.45, kick), (0.62, kick), (1, g)]
    if slot == "Special3":  # whirlwind: the arms sweep out while the upper body winds round
        wind = P(UpperArm_R=(-90, 80, 60), UpperArm_L=(-90, -80, -60), LowerArm_R=(-10, 0, 0),
                 LowerArm_L=(-10, 0, 0), Spine=(0, -tw * 2, 0), Chest=(0, -tw, 0), _hips=cr)
        whirl = P(UpperArm_R=(-90 * r, -80, -10), UpperArm_L=(-90, 80, 10), LowerArm_R=(0, 0, 0),
                  LowerArm_L=(0, 0, 0), Spine=(lean * 0.5, tw * 2, 0), Chest=(0, tw, 0), _hips=cr)
        return [(0, g), (0.2, wind), (0.5, whirl), (0.62, whirl), (1, g)]
    raise KeyError(slot)


def write_clips():
    g = robots.Gltf("tools/make_attack_clips.py")
    index = {}
    for bone, parent, pos in robots.SKELETON:
        index[bone] = g.node(bone, robots.local_position(bone, pos),
                             rotation=robots.local_rotation(bone, robots.IDENTITY),
                             parent=index[parent] if parent else None)
    # Bones whose rest rotation is not the identity (or whose parent's frame is turned) are keyed in
    # every clip, so no blend ever falls back to a rotation taken in the wrong frame.
    turned = {b for b, p, _ in robots.SKELETON if robots.frame(b) != robots.IDENTITY or robots.frame(p) != robots.IDENTITY}
    keys = 13
    anims = []
    for n in range(ROBOT_COUNT):
        style = STYLES[n]
        for slot, (length, _, _) in SLOTS.items():
            marks = clip_poses(slot, style)
            times = [length * i / (keys - 1) for i in range(keys)]
            samples = [phases(i / (keys - 1), marks) for i in range(keys)]
            bones = sorted({b for p in samples for b in p if b != "_hips"} | turned)
            channels, samplers = [], []

            def add(node, path, flat, kind):
                samplers.append({"input": g.accessor(times, "SCALAR", minmax=True),
                                 "output": g.accessor(flat, kind), "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})

            for bone in bones:
                flat = []
                for p in samples:
                    flat += robots.mirror_q(robots.local_rotation(bone, robots.q_euler(*p.get(bone, (0, 0, 0)))))
                add(index[bone], "rotation", flat, "VEC4")
            hips = []
            for p in samples:
                hips += robots.mirror_v((0, robots.HIPS_HEIGHT - p.get("_hips", 0.0), 0))
            add(index["Hips"], "translation", hips, "VEC3")
            anims.append({"name": "R%d.%s" % (n, slot), "channels": channels, "samplers": samplers})
    g.doc["animations"] = anims
    g.write(os.path.join(robots.CONTENT, *CLIP_FILE.split("/")))


def clip_path(robot, slot):
    return "%s#R%d.%s" % (CLIP_FILE, robot, slot)


def extend_controller(doc):
    """Adds the attack slots, states and transitions to the robot controller `doc` (in place; returned)."""
    clips = doc["clips"]
    for slot, (_, _, events) in SLOTS.items():
        entry = {"path": clip_path(0, slot), "loop": False}
        if events:
            entry["events"] = [dict({"time": t, "function": f}, **({"argument": a} if a is not None else {}))
                               for t, f, a in events]
        clips[slot] = entry
    for k in range(len(SPECIALS) + 1, 11):  # slots the override records may name; no state plays them
        clips.setdefault("Special%d" % k, {"path": None, "loop": False})
    cond = lambda p, mode, th=None: ({"parameter": p, "mode": mode} if th is None
                                     else {"parameter": p, "mode": mode, "threshold": th})
    # "Special" is drawn 0..9 every frame the fire button is held: 0-4 first attack, 5-7 second, 8-9 the strong one.
    picks = [(0, [cond("Special", "Less", 5)]), (1, [cond("Special", "Greater", 4), cond("Special", "Less", 8)]),
             (2, [cond("Special", "Greater", 7)])]
    starts = []
    for n in range(1, len(SPECIALS) + 1):
        starts.append({"to": "Special%d" % n, "duration": 0.08,
                       "conditions": [cond("SpecialBase", "Equals", n), cond("Aim", "IfNot")]})
    for flag, names in (("Melee", BASIC[:3]), ("Sword", BASIC[3:])):
        for i, extra in picks:
            starts.append({"to": names[i], "duration": 0.08,
                           "conditions": [cond(flag, "If"), cond("Aim", "IfNot")] + extra})
    layer = doc["layers"][0]
    names = {s["name"] for s in layer["states"]}
    for s in layer["states"]:
        if s["name"] in ("Grounded", "TurnLeft", "TurnRight"):
            s["transitions"] = [t for t in s.get("transitions", []) if t["to"] not in SLOTS] + starts
    for slot in BASIC + SPECIALS:
        if slot in names:
            continue
        behaviour = "AnimatorBehaviourSpecial" if slot in SPECIALS else "AttackBehaviour"
        layer["states"].append({
            "name": slot, "clip": slot, "behaviours": [{"type": behaviour}],
            "transitions": [{"to": "Grounded", "hasExitTime": True, "exitTime": 0.92, "duration": 0.12}]})
    return doc


def profile_records(robot):
    """The PlayerController records of robot n: its clips, hit boxes and damage figures."""
    p = PROFILES[robot]
    base = []
    for i, slot in enumerate(BASIC):
        dmg = (p["melee"] + p["sword"])[i]
        base.append({"ClipName": slot, "Type": SLOTS[slot][1], "Clip": clip_path(robot, slot), "Damage": dmg})
    specials = []
    for i, slot in enumerate(SPECIALS):
        specials.append({"ClipName": slot, "Type": p["specials"][i], "Clip": clip_path(robot, slot),
                         "Damage": (p["melee"] + p["sword"])[5]})
    return {"BaseAttackAnimationOverrideController": base, "SpecialAnimationOverrideController": specials,
            "DamageShooting": p["DamageShooting"], "fireRate": p["fireRate"], "maxSpecialState": len(SPECIALS)}


def main():
    write_clips()
    print(os.path.join(robots.CONTENT, CLIP_FILE))


if __name__ == "__main__":
    main()
