#!/usr/bin/env python3
"""Writes the player's part of the gameplay scene and the player templates:

  content/scenes/GamePlay.json       objects with ids 3000-3999 (replaced on every run): the robot rig,
                                     the camera rig, GamePlayManager with one spawn marker per level,
                                     and the on-screen controls under the scene's "Controls" panel
  content/templates/player/Robot.json      the same robot rig as a template (no scene references)
  content/templates/player/CameraRig.json  the follow camera rig as a template
  content/sprites/player/*.png       the controls' round sprites

Deterministic: the same files every run. Run from the repository root, in this order:
  python3 tools/make_robots.py && python3 tools/make_gameplay_world.py && python3 tools/make_atmosphere.py \
    && python3 tools/make_player_scene.py \
    && python3 tools/make_forms.py
(make_forms.py wires the car and dino forms into the robot's objects written here).
"""
import json
import math
import os
import struct
import zlib

import make_combat_content as combat  # the robot's hit boxes, trail, gun impacts, cooldowns
from make_gameplay_world import PLACES  # the city's named places

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")
SCENE = os.path.join(CONTENT, "scenes", "GamePlay.json")
ID_RANGE = range(3000, 4000)
SCORE_BACKING = 3299  # a fixed id, so adding it moved no other control's id
CONTROLS_PANEL = 11   # the scene's "Controls" panel: hidden by the level controller at the outcome
CANVAS = 10
ROBOTS = 4
PLAYER_LAYER = 9
# Ground for the robot's ground ray: every layer but "Ignore Raycast" (2) and the player's own.
GROUND_MASK = ~((1 << 2) | (1 << PLAYER_LAYER)) & 0xFFFFFFFF
GROUND_MASK = GROUND_MASK - (1 << 32) if GROUND_MASK >= 1 << 31 else GROUND_MASK
ENEMY_LAYER, ENEMY_VEHICLE_LAYER = 10, 11

# Spawn marker per level: a named place of the city and a yaw in degrees (0 faces +z, up the main
# road). Each level starts where its first task is in view.
SPAWN_PLACES = [
    ("spawn", 0),                 # 1 the tutorial: the open main road ahead
    ("main road south", 0),       # 2 the car race: the first finish point straight ahead
    ("west crossing", 90),        # 3 the dino's crowd: an open crossing at the edge of town
    ("spawn", 0),                 # 4 the gun: the crossing by the harbour up the road
    ("east crossing", 180),       # 5 the mix: the cross road, east
    ("main road south", 0),       # 6 the hardest: the square beyond the crossing
]
SPAWNS = [(tuple(int(c) if c == int(c) else c for c in PLACES[place]), yaw) for place, yaw in SPAWN_PLACES]
# Score target per level: what the wave spawner's score task needs. Level 2 is a race, whose score
# task is out of reach on purpose: its finish points decide it.
LEVEL_POINTS = [200, 1000, 400, 800, 600, 1200]


def png(size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_sprites():
    size = 128
    c = (size - 1) / 2

    def disc(x, y):
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, min(1.0, (1.0 - d) * 20))
        shade = 255 - int(40 * d)
        return (shade, shade, shade, int(255 * a))

    def ring(x, y):
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, min(1.0, (1.0 - d) * 20)) * (1.0 if d > 0.84 else 0.35)
        return (255, 255, 255, int(255 * a))

    def cross(x, y):
        d = math.hypot(x - c, y - c) / c
        on = (0.55 < d < 0.7) or ((abs(x - c) < 4 or abs(y - c) < 4) and 0.2 < d < 0.9) or d < 0.08
        return (255, 255, 255, 255 if on else 0)

    out = os.path.join(CONTENT, "sprites", "player")
    os.makedirs(out, exist_ok=True)
    for name, fn in (("Disc", disc), ("Ring", ring), ("CrossHair", cross)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(size, fn))


# ---------------------------------------------------------------------------------------------
# Objects. `ids` maps a local name to an id; `ref(name)` gives None when the name is not part of
# the file being written (templates carry no scene references).


class Ids:
    def __init__(self, base):
        self.base = base
        self.map = {}

    def __getitem__(self, name):
        if name not in self.map:
            self.map[name] = self.base + len(self.map)
        return self.map[name]


def obj(i, name, parent=None, components=(), **extra):
    o = {"id": i, "name": name}
    if parent is not None:
        o["parent"] = parent
    o.update(extra)
    if components:
        o["components"] = list(components)
    return o


def q_euler_yaw(deg):
    return [0, deg, 0]


def robot_rig(ids, scene):
    """The robot form: physics body, animator, locomotion, controller, hand IK, model, gun and sword.
    `scene` holds the ids of scene objects the rig refers to (empty for the template)."""
    s = lambda k: scene.get(k)
    chest_forward = (0.2, 0.1, 0.42)  # gun place in front of the chest, body axes
    # The chest bone's frame is the body's turned by 90 degrees of yaw (see tools/make_robots.py).
    gun_local = [-chest_forward[2], chest_forward[1], chest_forward[0]]
    pos, yaw = SPAWNS[0]
    player = obj(ids["Player"], "Player", tag="Player", layer=PLAYER_LAYER, position=list(pos),
                 rotation=q_euler_yaw(yaw), components=[
        {"type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0.05, "constraints": 16 | 32 | 64},
        {"type": "CapsuleCollider", "radius": 0.42, "height": 2.1, "center": [0, 1.05, 0]},
        {"type": "Animator", "controller": "controllers/Robot.json", "avatar": "rigs/Robot.json",
         "applyRootMotion": True},
        {"type": "ThirdPersonCharacter", "m_GroundCheckDistance": 0.3, "Mask": GROUND_MASK,
         "jumpSound": "sounds/jump.wav", "landSound": "sounds/land.wav"},
        {"type": "ThirdPersonUserControl", "rotationSpeed": 120, "m_Cam": s("camera")},
        {"type": "PlayerController", "Attack": "Melee", "EnemyLayer": ENEMY_LAYER,
         "gunMesh": ids["Gun"], "crossHair": s("CrossHair"), "bullets": ids["Bullets"], "muzzle": ids["Muzzle"],
         "bulletSpawnPoint": ids["Bullets"], "fireRate": 5, "DamageShooting": 30,
         "layerMask": (1 << 0) | (1 << ENEMY_LAYER) | (1 << ENEMY_VEHICLE_LAYER),
         "PunchButton": s("PunchButton"), "FireBulletButton": s("FireBulletButton"),
         "touchPannal": s("TouchPannal"), "stompButton": s("StompButton"), "fireModeBtn": s("FireModeButton"),
         "missileButton": s("MissileButton"), "TransformBtn": s("TransformButtons"),
         "disableControlles": [v for v in (s("CameraDrag"),) if v is not None],
         "jumpBtn": s("JumpButton"), "overRideSprite": "sprites/player/Ring.png",
         "maxSpecialState": 3, "Sword": ids["Sword"], "playerUperBody": None,
         "uperBodyRotation": [0, 90, 0], "dumyUperRotation": ids["AimDummy"], "mainCam": s("PlayerCamera"),
         "camTargetObject": [ids["FollowMount"], ids["AimMount"]], "attackSelector": s("AttackType"),
         "camShakeBackSpeed": 6, "Range": 120,
         "Red": "#ff3030", "Green": "#50ff60"},
        {"type": "IKControl", "LeftHandIK": {"PositionWeight": 1, "RotationWeight": 0.6, "Target": ids["LeftHandIK"]},
         "RightHandIK": {"PositionWeight": 1, "RotationWeight": 0.6, "Target": ids["RightHandIK"]}},
        # Footsteps and the gun, heard from the robot (a few metres from the camera: full and a little panned).
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "minDistance": 6, "maxDistance": 60},
    ])
    objs = [
        player,
        # The model, gun and sword on the player's layer, which the minimap leaves out: from 90 m up
        # the robot is a few pixels under its own dot, and its 38 parts would cost the map as many draws.
        obj(ids["RobotModel"], "RobotModel", ids["Player"], layer=PLAYER_LAYER, components=[
            {"type": "PlayerRobotModel", "Models": ["models/robots/Robot%d.gltf" % i for i in range(ROBOTS)]},
            {"type": "ModelInstance", "model": "models/robots/Robot0.gltf"}]),
        obj(ids["Gun"], "Gun", ids["RobotModel"], active=False, layer=PLAYER_LAYER, position=gun_local, rotation=[0, -90, 0],
            components=[{"type": "BoneAttachment", "bone": "Chest", "searchRoot": ids["RobotModel"]},
                        {"type": "ModelInstance", "model": "models/robots/Gun.gltf"},
                        {"type": "TrailRenderer", "emitting": False, "time": 0.2, "startWidth": 0.05,
                         "materialAsset": "models/robots/Gun.gltf#Trail0"}]),
        obj(ids["RightHandIK"], "RightHandIK", ids["Gun"], position=[0, -0.12, 0], rotation=[-90, 0, 0]),
        obj(ids["LeftHandIK"], "LeftHandIK", ids["Gun"], position=[0, -0.1, 0.24], rotation=[-90, 0, 0]),
        obj(ids["Bullets"], "Bullets", ids["Gun"], position=[0, 0.03, 0.82], components=[
            {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1, "startLifetime": 0.6,
             "startSpeed": 60, "startSize": 0.12, "startColor": "#ffe27a", "simulationSpace": "World",
             "maxParticles": 64, "emission": {"rateOverTime": 5}, "shape": {"shape": "Cone", "angle": 1},
             "materialAsset": "models/robots/Gun.gltf#Glow", "castShadows": False}]),
        obj(ids["Flash"], "Flash", ids["Bullets"]),
        obj(ids["Muzzle"], "Muzzle", ids["Gun"], position=[0, 0.03, 0.82], components=[
            {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 0.2, "startLifetime": 0.06,
             "startSpeed": 2, "startSize": 0.35, "startColor": "#ffc040", "maxParticles": 16,
             "emission": {"rateOverTime": 40}, "shape": {"shape": "Cone", "angle": 20},
             "materialAsset": "models/robots/Gun.gltf#Glow", "castShadows": False}]),
        obj(ids["Sword"], "Sword", ids["RobotModel"], active=False, layer=PLAYER_LAYER, position=[0, -0.06, 0.03], rotation=[90, 0, 0],
            components=[{"type": "BoneAttachment", "bone": "Hand.R", "searchRoot": ids["RobotModel"]},
                        {"type": "ModelInstance", "model": "models/robots/Sword.gltf"}]),
        obj(ids["AimDummy"], "AimDummy", ids["Player"], position=[0, 1.6, 0]),
        obj(ids["FollowMount"], "FollowMount", ids["Player"], position=[0, 2.6, -6.2], rotation=[18, 0, 0]),
        # Over the right shoulder, looking level along the robot's heading: the aim view starts on the horizon.
        obj(ids["AimMount"], "AimMount", ids["Player"], position=[1.0, 2.05, -2.8]),
    ]
    return combat.extend_rig(objs, ids, scene)


def camera_rig(ids, target):
    return combat.extend_camera([
        obj(ids["PlayerCamera"], "PlayerCamera", position=[0, 3.6, -5.5], rotation=[18, 0, 0], components=[
            {"type": "FollowCamera", "Target": target, "smooth": 0.3, "distance": 5.2, "height": 1.8, "Angle": 15,
             "lineOfSightMask": 1},
            {"type": "ShakeObject"},
            {"type": "CamStats", "distance": 5.2, "height": 1.8, "rotationDamping": 3, "heightDamping": 2}]),
        obj(ids["CameraPivot"], "CameraPivot", ids["PlayerCamera"]),
        obj(ids["Main Camera"], "Main Camera", ids["CameraPivot"], tag="MainCamera", components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 400,
             "backgroundColor": [0.55, 0.7, 0.9, 1]},
            # The ear of the game's positional sounds: they pan and fade as heard from the view.
            {"type": "AudioListener"}]),
    ])


def rect(pos, size, anchor=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(color, sprite=None, raycast=True):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = "sprites/player/%s.png" % sprite
    return c


def label(i, parent, text, size=40):
    return obj(i, "Label", parent, components=[
        rect((0, 0), (0, 0), (0, 0), (1, 1)),
        {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": "#ffffff",
         "raycastTarget": False}])


def controls(ids, player):
    """The on-screen controls, laid out for a 1920 x 1080 landscape screen."""
    P = ids["PlayerControls"]
    out = [obj(P, "PlayerControls", CONTROLS_PANEL, components=[rect((0, 0), (0, 0), (0, 0), (1, 1))])]
    # Drag areas first: buttons drawn later sit on top of them and take their taps.
    out.append(obj(ids["CameraDrag"], "CameraDrag", P, components=[
        rect((0, 0), (0, 0), (0.45, 0), (1, 0.85)), image("#00000000"),
        {"type": "TouchPad", "xSensitivity": 0.12, "ySensitivity": 0.12, "feedVirtual": False, "feedTouch": True}]))
    out.append(obj(ids["TouchPannal"], "TouchPannal", P, active=False, components=[
        rect((0, 0), (0, 0), (0.35, 0), (1, 0.85)), image("#00000000"),
        {"type": "TouchPad", "xSensitivity": 0.15, "ySensitivity": 0.15}]))
    # The joystick keeps 30 units clear of the special-attack buttons on a portrait screen, where the
    # right-hand cluster reaches to 1080 - 720 units from the left edge.
    out.append(obj(ids["Joystick"], "Joystick", P, components=[
        rect((200, 200), (300, 300), (0, 0)), image("#ffffff40", "Ring"),
        {"type": "Joystick", "range": 120, "deadZone": 0.1, "handle": ids["Knob"]}]))
    out.append(obj(ids["Knob"], "Knob", ids["Joystick"], components=[
        rect((0, 0), (140, 140)), image("#ffffffa0", "Disc", raycast=False)]))

    def round_button(name, pos, size, color, text, comps, active=True):
        o = obj(ids[name], name, P, active=active, components=[rect(pos, (size, size), (1, 0)),
                                                               image(color, "Disc")] + comps)
        return [o, label(ids[name + "/Label"], ids[name], text, int(size * 0.2))]

    out += round_button("PunchButton", (-230, 230), 240, "#d84315e0", "PUNCH",
                        [{"type": "ButtonHandler", "Name": "FireBullets"}])
    out += round_button("FireBulletButton", (-230, 230), 240, "#c62828e0", "FIRE",
                        [{"type": "ButtonHandler", "Name": "FireBullets"},
                         {"type": "Button", "onClick": [{"target": player, "component": "PlayerController",
                                                         "method": "ShootBullet"}]}], active=False)
    out += round_button("JumpButton", (-470, 150), 170, "#1e88e5e0", "JUMP",
                        [{"type": "ButtonHandler", "Name": "Jump"}])
    out += round_button("FireModeButton", (-470, 360), 150, "#546e7ae0", "AIM",
                        [{"type": "Button", "onClick": [{"target": player, "component": "PlayerController",
                                                         "method": "GroundShootingMode"}]}])
    out += round_button("StompButton", (-200, 465), 140, "#6d4c41e0", "STOMP", [{"type": "Button"}])
    out += round_button("MissileButton", (-640, 150), 150, "#8e24aae0", "MISSILE", [{"type": "Button"}],
                        active=False)
    # Transformation buttons: shown here, wired by the form switching.
    T = ids["TransformButtons"]
    out.append(obj(T, "TransformButtons", P, components=[rect((-170, -260), (300, 140), (1, 1))]))
    for k, (name, text, color) in enumerate((("TransformCar", "CAR", "#00897be0"), ("TransformDino", "DINO", "#7cb342e0"))):
        out.append(obj(ids[name], name, T, components=[rect((-75 + 150 * k, 0), (140, 140)), image(color, "Disc"),
                                                        {"type": "Button"}]))
        out.append(label(ids[name + "/Label"], ids[name], text, 28))
    # Attack type: Melee 0, Shoot 1, Sword 2 (the order of PlayerController::AttackType). It sits at the
    # right edge between the stomp button and the form buttons, out of the view's middle and the thumbs' reach.
    A = ids["AttackType"]
    out.append(obj(A, "AttackType", P, components=[
        rect((-170, 612), (240, 132), (1, 0)), image("#263238d0"),
        {"type": "Dropdown", "options": [{"text": "Melee"}, {"text": "Gun"}, {"text": "Sword"}], "value": 0,
         "captionText": ids["AttackType/Caption"], "itemHeight": 140,
         "onValueChanged": [{"target": player, "component": "PlayerController", "method": "UpdateEnum",
                             "dynamic": True}]}]))
    out.append(obj(ids["AttackType/Caption"], "Caption", A, components=[
        rect((0, 0), (0, 0), (0, 0), (1, 1)),
        {"type": "Text", "text": "Melee", "fontSize": 32, "alignment": "MiddleCenter", "color": "#ffffff",
         "raycastTarget": False}]))
    out.append(obj(ids["CrossHair"], "CrossHair", P, active=False, components=[
        rect((0, 0), (90, 90)), image("#50ff60", "CrossHair", raycast=False)]))
    # A dark plate behind the score target: pale yellow text alone vanishes against a bright sky.
    out.append(obj(SCORE_BACKING, "ScoreBacking", P, components=[
        dict(rect((0, -90), (640, 52), (0.5, 1)), pivot=[0.5, 1]), image("#0d1520b8", raycast=False),
        {"type": "OrientationPlacement", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [28, -286], "sizeDelta": [724, 52]}]))
    out.append(obj(ids["ScoreInstruction"], "ScoreInstruction", P, components=[
        # Under the score at the top centre; on a portrait screen left-aligned under the health bar.
        dict(rect((0, -94), (580, 44), (0.5, 1)), pivot=[0.5, 1]),
        {"type": "Text", "text": "", "fontSize": 30, "alignment": "MiddleCenter", "color": "#ffe36e",
         "raycastTarget": False},
        {"type": "OrientationPlacement", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [40, -290], "sizeDelta": [700, 44]}]))
    return combat.extend_controls(out, ids, player)


def manager(ids, scene):
    M = ids["GamePlayManager"]
    markers = []
    for k, (pos, yaw) in enumerate(SPAWNS):
        markers.append(obj(ids["Spawn %d" % (k + 1)], "Spawn %d" % (k + 1), ids["SpawnPoints"], position=list(pos),
                           rotation=q_euler_yaw(yaw)))
    return [obj(M, "GamePlayManager", components=[{
        "type": "GamePlayManager",
        "SpawnPoints": [ids["Spawn %d" % (k + 1)] for k in range(len(SPAWNS))],
        "Player": scene["Player"], "ins": scene["ScoreInstruction"],
        "RobotTextures": ["textures/robots/Robot%d.png" % i for i in range(ROBOTS)],
        "LevelPoints": LEVEL_POINTS, "minEnemy": 2, "maxEnemy": 5,
        "bulletCannon": scene["Gun"],
        "bulletmat": ["models/robots/Gun.gltf#Trail%d" % i for i in range(ROBOTS)]}]),
        obj(ids["SpawnPoints"], "SpawnPoints", M)] + markers


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write_sprites()

    # Templates: local ids from 1, no scene references.
    t = Ids(1)
    write_json(os.path.join(CONTENT, "templates", "player", "Robot.json"), {"objects": robot_rig(t, {})})
    c = Ids(1)
    write_json(os.path.join(CONTENT, "templates", "player", "CameraRig.json"), {"objects": camera_rig(c, None)})

    # The scene: one id map over the whole player block so objects can refer to each other.
    ids = Ids(3000)
    for name in ("Player", "RobotModel", "Gun", "RightHandIK", "LeftHandIK", "Bullets", "Flash", "Muzzle", "Sword",
                 "AimDummy", "FollowMount", "AimMount"):
        ids[name]
    cam = Ids(3100)
    ui = Ids(3200)
    mgr = Ids(3300)
    for name in ("PlayerControls", "CameraDrag", "TouchPannal", "Joystick", "Knob", "PunchButton",
                 "FireBulletButton", "JumpButton", "FireModeButton", "StompButton", "MissileButton",
                 "TransformButtons", "AttackType", "CrossHair", "ScoreInstruction"):
        ui[name]
    cam_objs = camera_rig(cam, ids["Player"])
    ui_objs = controls(ui, ids["Player"])
    scene_refs = {k: ui[k] for k in ("CrossHair", "CameraDrag", "PunchButton", "FireBulletButton", "TouchPannal", "StompButton",
                                     "FireModeButton", "MissileButton", "TransformButtons", "AttackType",
                                     "JumpButton", "ScoreInstruction")}
    scene_refs.update({"PlayerCamera": cam["PlayerCamera"], "camera": cam["PlayerCamera"],
                       "Player": ids["Player"], "Gun": ids["Gun"]})
    objs = robot_rig(ids, scene_refs) + cam_objs + ui_objs + manager(mgr, scene_refs)
    assert all(o["id"] in ID_RANGE for o in objs)

    with open(SCENE) as f:
        scene = json.load(f)
    mine = lambda o: o["id"] in ID_RANGE or o["id"] in combat.ID_RANGE
    # The block goes back where it stood (at the end the first time), so that a rerun keeps the
    # order of the other tools' objects, and with it the order of the robot's children.
    at = next((i for i, o in enumerate(scene["objects"]) if mine(o)), len(scene["objects"]))
    kept = [o for o in scene["objects"] if not mine(o)]
    scene["objects"] = kept[:at] + objs + combat.scene_objects() + kept[at:]
    write_json(SCENE, scene)


if __name__ == "__main__":
    main()
