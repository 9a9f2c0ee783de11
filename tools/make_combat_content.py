#!/usr/bin/env python3
"""The robot's fighting parts of the player content, hooked into tools/make_player_scene.py:

  extend_rig(objs, ids, scene)       the robot rig (template and scene): hit boxes on the hands, feet,
                                     sword and base with their impact sounds, the sword trail, the bullet
                                     impacts, the gun's sound, each robot's attack profile
  extend_camera(objs)                the camera rig: the camera look of aim mode
  extend_controls(objs, ids, player) the on-screen controls: the special-attack button and the cooldowns
                                     of the special, missile and stomp buttons; the gun fires on the press
  scene_objects()                    scene objects with ids 4000-4999: the bullet impact effect

Robot profiles (clips, hit boxes, damage) come from tools/make_attack_clips.py. Deterministic.
Run tools/make_player_scene.py to regenerate (it calls these); this file alone writes nothing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_attack_clips as attacks  # noqa: E402

ENEMY_LAYER = 10
ID_RANGE = range(4000, 5000)  # scene objects of this file
IMPACT_ID = 4000  # the one bullet impact effect of the scene, moved to each impact

# Hit box: (name, body part, bone, local centre on the bone, collider, impact sound, authored damage).
# The order is the order the boxes sit in once placed on their bones (hands, sword, feet, base), so the
# controller's lists keep their indices when it gathers them again after a transformation.
HIT_BOXES = [
    ("HitBox.HandL", "LeftHand", "Hand.L", [0, -0.12, 0], {"type": "SphereCollider", "radius": 0.24}, "punch", 20),
    ("HitBox.HandR", "RightHand", "Hand.R", [0, -0.12, 0], {"type": "SphereCollider", "radius": 0.24}, "punch", 20),
    ("HitBox.Sword", "Sword", "Hand.R", [0, -0.06, 0.62],
     {"type": "BoxCollider", "size": [0.18, 0.18, 1.1]}, "sword_hit", 30),
    ("HitBox.FootL", "LeftKick", "Foot.L", [0, -0.05, 0.1], {"type": "SphereCollider", "radius": 0.26}, "kick", 25),
    ("HitBox.FootR", "RightKick", "Foot.R", [0, -0.05, 0.1], {"type": "SphereCollider", "radius": 0.26}, "kick", 25),
    # The base: a wide ring round the robot for ground pounds and sweeps.
    ("HitBox.Base", "Base", "Hips", [0, -0.5, 0.4], {"type": "SphereCollider", "radius": 1.6}, "explosion", 60),
]


def _obj(i, name, parent=None, components=(), **extra):
    o = {"id": i, "name": name}
    if parent is not None:
        o["parent"] = parent
    o.update(extra)
    if components:
        o["components"] = list(components)
    return o


def _find(objs, name):
    return next(o for o in objs if o["name"] == name)


def _component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def extend_rig(objs, ids, scene):
    """Adds the fighting parts to the robot rig `objs` (ids: the rig's id allocator; scene: scene ids)."""
    model = ids["RobotModel"]
    for name, part, bone, centre, collider, sound, damage in HIT_BOXES:
        box = ids[name]
        objs.append(_obj(box, name, model, components=[
            {"type": "BoneAttachment", "bone": bone, "searchRoot": model},
            dict(collider, isTrigger=True, center=centre),
            {"type": "HitBoxDamage", "Type": part, "DamageAmount": damage, "LayerNumber": ENEMY_LAYER,
             "ImpactSound": box},
            {"type": "AudioSource", "clip": "sounds/%s.wav" % sound, "playOnAwake": False, "volume": 0.8,
             "spatialBlend": 1, "minDistance": 6, "maxDistance": 60}]))
    # The sword's streak: a ribbon at the blade's middle, switched by the strikes' animation events.
    trail = ids["SwordTrail"]
    objs.append(_obj(trail, "SwordTrail", ids["Sword"], position=[0, 0.7, 0], components=[
        {"type": "TrailRenderer", "emitting": False, "time": 0.25, "startWidth": 0.9, "endWidth": 0.1,
         "minVertexDistance": 0.05, "startColor": "#bff4ffd0", "endColor": "#40a0ff00",
         "materialAsset": "models/robots/Sword.gltf#Blade"},
        {"type": "WeaponTrail"}]))
    player = _find(objs, "Player")
    controller = _component(player, "PlayerController")
    controller["Trail"] = trail
    controller["leftFootStep"] = "sounds/footstep.wav"
    controller["rightFootStep"] = "sounds/footstep.wav"
    controller["gunLoop"] = "sounds/gunfire_loop.wav"
    # Robot 0's attacks stand in the controller; the profiles give each chosen robot its own.
    own = attacks.profile_records(0)
    for k in ("BaseAttackAnimationOverrideController", "SpecialAnimationOverrideController", "maxSpecialState",
              "DamageShooting", "fireRate"):
        controller[k] = own[k]
    player["components"].append({"type": "RobotAttackProfiles",
                                 "Robots": [attacks.profile_records(n) for n in range(attacks.ROBOT_COUNT)]})
    # Bullets strike what the aim ray can hit and report it; the scene's impact effect shows each one.
    bullets = _component(_find(objs, "Bullets"), "ParticleSystem")
    bullets["collision"] = {"enabled": True, "collidesWith": (1 << 0) | (1 << ENEMY_LAYER) | (1 << 11),
                            "sendCollisionMessages": True, "lifetimeLoss": 1}
    _find(objs, "Bullets")["components"].append({"type": "BulletScript",
                                                 "hitEffect": IMPACT_ID if scene else None})
    return objs


def extend_camera(objs):
    """The camera rig turns with the look axes in aim mode (switched on by the robot's aim mode)."""
    rig = _find(objs, "PlayerCamera")
    rig["components"].append({"type": "CameraLook", "enabled": False, "turnRateX": 3.5, "turnRateY": 2.5,
                              "minPitch": -35, "maxPitch": 45, "smoothTime": 0.06})
    return objs


def scene_objects():
    """Scene-level objects of the fighting parts (ids 4000-4999)."""
    return [_obj(IMPACT_ID, "BulletImpact", components=[
        {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.15, "startLifetime": 0.25,
         "startSpeed": 4, "startSize": 0.22, "startColor": "#ffd27a", "simulationSpace": "World",
         "maxParticles": 48, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
         "shape": {"shape": "Sphere", "radius": 0.05}, "gravityModifier": 0.6, "sizeOverLifetime": True,
         "sizeStart": 1, "sizeEnd": 0, "colorOverLifetime": True, "colorStart": "#ffffff", "colorEnd": "#ff400000",
         "materialAsset": "models/robots/Gun.gltf#Glow", "castShadows": False},
        {"type": "AudioSource", "clip": "sounds/bullet_impact.wav", "playOnAwake": False, "volume": 0.6,
         "spatialBlend": 1, "minDistance": 5, "maxDistance": 80}])]


def _fill(ids, name, parent):
    """A radial fill over a round button: grows while the button cools down."""
    return _obj(ids[name + "/Fill"], "Fill", parent, components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#000000a0", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
         "fillAmount": 0, "enabled": False, "raycastTarget": False}])


def extend_controls(objs, ids, player):
    """The special button, the cooldowns, and a gun that fires on the press of its button."""
    # Cooldown lengths and steps, seconds of game time.
    special_cooldown, missile_cooldown, stomp_cooldown, step = 4.0, 6.0, 5.0, 0.25
    fire = _find(objs, "FireBulletButton")
    fire["components"] = [c for c in fire["components"] if c["type"] != "Button"]
    fire["components"].append({"type": "InputButtonEvents", "buttonName": "FireBullets", "onPress": [
        {"target": player, "component": "PlayerController", "method": "ShootBullet"}]})
    punch = _find(objs, "PunchButton")
    P = punch["parent"]
    special = ids["SpecialButton"]
    objs.append(_obj(special, "SpecialButton", P, components=[
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-650, 340],
         "sizeDelta": [140, 140]},
        {"type": "Image", "color": "#fdd835e0", "sprite": "sprites/player/Disc.png"},
        {"type": "Button", "onClick": [
            {"target": player, "component": "PlayerController", "method": "SpecialAttack"},
            {"target": special, "component": "CountDown", "method": "StartTimer", "arg": special_cooldown}]},
        {"type": "CountDown", "delay": step, "FillImage": ids["SpecialButton/Fill"], "SpecialButton": special}]))
    objs.append(_obj(ids["SpecialButton/Label"], "Label", special, components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "SPECIAL", "fontSize": 28, "alignment": "MiddleCenter", "color": "#202020",
         "raycastTarget": False}]))
    objs.append(_fill(ids, "SpecialButton", special))
    for name, kind, length in (("MissileButton", "CountDownRocket", missile_cooldown),
                               ("StompButton", "CountDownStomp", stomp_cooldown)):
        b = _find(objs, name)
        button = _component(b, "Button")
        button.setdefault("onClick", []).append(
            {"target": b["id"], "component": kind, "method": "StartTimer", "arg": length})
        b["components"].append({"type": kind, "delay": step, "FillImage": ids[name + "/Fill"],
                                "SpecialButton": b["id"]})
        objs.append(_fill(ids, name, b["id"]))
    return objs
