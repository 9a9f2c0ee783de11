#!/usr/bin/env python3
"""Writes the levels' own objects of the gameplay scene and the finish-point marker model:

  content/scenes/GamePlay.json            objects with ids 100-199 (replaced on every run, put back
                                          where they stood): the six level roots, each level's finish
                                          points and item spawn points
  content/models/levels/FinishMarker.gltf the marker a finish point shows: a glowing ring on the
                                          ground, a translucent beam and a chevron above it

A finish point is the marker object of an objective. The level controller shows it while its
objective is current; it is a trigger volume (layer "Ignore Raycast", so shots and sight lines pass
through) whose TriggerEvents, listening for the player's forms (tags "Player": robot and dino,
"PlayerCar": car), call the VelkDemo.TaskComplete beside it the first time one of them enters.

It also writes the level records of the level controller on object 1 (its `Levels`: which root,
objectives with their finish points and instructions, clock, items and reward bands), and level 1's
tutorial: the messages on the gameplay canvas (ids 110-119) and the tutorial that confirms them by
what the player does (under the level 1 root). The score targets and spawn points per level belong
to tools/make_player_scene.py, the waves per level to tools/make_enemies.py.

Deterministic. Run from the repository root, last in the gameplay chain: python3 tools/make_levels.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_robots as mr  # noqa: E402
from make_gameplay_world import PLACES  # noqa: E402  the city's named places

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SCENE = os.path.join(CONTENT, "scenes", "GamePlay.json")
MARKER = "models/levels/FinishMarker.gltf"
FIRST_ID, LAST_ID = 100, 199
IGNORE_RAYCAST = 2
PLAYER_TAGS = ["Player", "PlayerCar"]

# The volume a form must reach, metres: wide enough for the car (4.5 m long) to drive through
# without steering exactly, tall enough for a jumping robot or the dino.
ZONE_SIZE = [6.0, 4.0, 6.0]
RING_RADIUS = 3.0    # metres, the ring marks the zone's footprint
BEAM_HEIGHT = 6.0    # metres, seen over parked cars and low walls
MARKER_COLOUR = [1.0, 0.8, 0.1, 1.0]  # the map dot, the same yellow as the ring

# Level roots: one per level, hidden until the controller shows the level being played.
LEVEL_ROOTS = [(101 + n, "Level %d" % (n + 1)) for n in range(6)]

# Finish points: (id, name, level root, place of the city). Their numbers follow the objectives
# of their level that have one. Each stands at a named place of the city, on a road or an open
# place and never inside a building, so every form can reach it.
FINISH_POINTS = [
    (121, "FinishPoint 1", 102, "central crossing"),   # level 2: up the main road
    (122, "FinishPoint 2", 102, "east crossing"),      # level 2: east along the cross road
    (123, "FinishPoint 3", 102, "garage"),             # level 2: south to the garage
    (141, "FinishPoint 1", 104, "north crossing"),     # level 4: the crossing by the harbour
    (152, "FinishPoint 2", 105, "garage"),             # level 5: home to the garage
    (161, "FinishPoint 1", 106, "square centre"),      # level 6: the square
    (163, "FinishPoint 3", 106, "park gate"),          # level 6: the park
]

# Item spawn points: (id, name, level root, position in metres).
SPAWN_POINTS = [
    (129, "Crate Spawn", 102, [12, 0.5, 8]),
]
BONUS_CRATE = 9  # an object of the scene that level 2 puts at its crate spawn

# The tutorial of level 1: its messages on the gameplay canvas (hidden until the tutorial shows them;
# they stay hidden in the other levels, whose roots take the tutorial away), and the tutorial itself
# under the level's root. Each message names the action that confirms it.
CANVAS = 10
TUTORIAL = 109
TUTORIAL_PANEL = 110
TUTORIAL_MESSAGES = [
    ("Move", "Move: push the stick (W A S D) and walk a few steps"),
    ("Jump", "Jump: tap the jump button (Space)"),
    ("Punch", "Punch: tap the fire button (J or the left mouse button)"),
    ("Transform", "Transform: tap the car or the dino button and change form"),
]
TUTORIAL_MOVE = 4.0  # metres the player walks to confirm the move message


def bands(level):
    """Reward bands by the share of the level's time still left: a quick win earns more, and the
    amounts grow with the level. Together they cover 0 to 100 per cent without overlapping, so exactly
    one band applies to every finish."""
    return [
        {"MinTime": 60, "MaxTime": 100, "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 100 * level},
                                                       {"RewardType": "Other", "RewardAmount": 3}]},
        {"MinTime": 30, "MaxTime": 59, "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 50 * level},
                                                      {"RewardType": "Other", "RewardAmount": 2}]},
        {"MinTime": 0, "MaxTime": 29, "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 20 * level},
                                                     {"RewardType": "Other", "RewardAmount": 1}]},
    ]


# The level records of the level controller (object 1), in level order: (root, timed, minutes,
# seconds, objectives as (finish point id or None, instruction), items as (object, spawn point)).
# A score objective is completed by the wave spawner when the level's score target (GamePlayManager,
# tools/make_player_scene.py) is reached; a finish point by any of the player's forms entering it.
LEVELS = [
    # 1. The tutorial, then a first fight against a few robots. No clock: a beginner takes their time.
    (101, False, 4, 0, [(None, "Do what the messages ask: move, jump, punch and transform"),
                        (None, "Destroy the enemy robots")], []),
    # 2. A race in the car: three finish points in order against the clock.
    (102, True, 1, 30, [(121, "Transform into the car and drive up the main road to the central crossing"),
                        (122, "Turn east along the cross road to the east crossing"),
                        (123, "Race south to the garage before the time runs out")],
     [(BONUS_CRATE, 129)]),
    # 3. A crowd of robots that the dino's stomp scatters.
    (103, True, 3, 0, [(None, "Become the dino and stomp the crowd of robots")], []),
    # 4. Heavy gun carriers: their armour wants the gun from afar.
    (104, True, 4, 0, [(141, "Reach the marked crossing by the harbour before the time runs out"),
                       (None, "Shoot the heavy gun carriers from afar: aim mode")], []),
    # 5. A mix: cars, robots and heavies, then home to the garage.
    (105, True, 4, 0, [(None, "Destroy the enemy cars and robots"),
                       (152, "Drive home to the marked garage")], []),
    # 6. The hardest: take the square, hold it against every kind of enemy, then escape to the park.
    (106, True, 5, 0, [(161, "Take the marked square"),
                       (None, "Hold the square: destroy every enemy that comes"),
                       (163, "Escape to the marked park before the time runs out")], []),
]
def marker_model():
    g = mr.Gltf("tools/make_levels.py")
    mats = {"FinishBeam": g.material("FinishBeam", (1.0, 0.85, 0.2, 0.28), unlit=True),
            "FinishRing": g.material("FinishRing", tuple(MARKER_COLOUR), unlit=True)}
    g.doc["materials"][mats["FinishBeam"]]["alphaMode"] = "BLEND"
    b = mr.MeshBuilder()
    # The ring: a low disc, just above the road's surface (0.03 m) so the two never fight.
    b.add("FinishRing", "cyl", (RING_RADIUS, 0.04), (0, 0.07, 0), kw={"n": 32})
    b.add("FinishBeam", "cyl", (RING_RADIUS * 0.92, BEAM_HEIGHT), (0, BEAM_HEIGHT / 2 + 0.1, 0),
          kw={"n": 32, "caps": False})
    # The chevron points down at the ring from above the beam.
    b.add("FinishRing", "cone", (0.8, 1.4), (0, BEAM_HEIGHT + 2.0, 0), rot=(180, 0, 0), kw={"n": 12})
    g.node("FinishMarker", mesh=g.mesh("FinishMarker", b, mats))
    g.write(os.path.join(CONTENT, MARKER))
    return sorted(mats)  # the mesh's sub-meshes, in the order the writer put them


def finish_point(oid, name, parent, position, materials):
    return {"id": oid, "name": name, "parent": parent, "position": position, "layer": IGNORE_RAYCAST,
            "components": [
                {"type": "MeshRenderer", "mesh": MARKER + "#FinishMarker",
                 "materialAssets": [MARKER + "#" + m for m in materials],
                 "castShadows": False, "receiveShadows": False},
                {"type": "BoxCollider", "isTrigger": True, "size": ZONE_SIZE,
                 "center": [0, ZONE_SIZE[1] / 2, 0]},
                {"type": "VelkDemo"},
                {"type": "TriggerEvents", "tags": PLAYER_TAGS, "once": True,
                 "onEnter": [{"target": oid, "component": "VelkDemo", "method": "TaskComplete"}]},
                {"type": "MinimapMarker", "color": MARKER_COLOUR, "size": 8},
            ]}


def tutorial_objects():
    messages = [TUTORIAL_PANEL + 1 + i for i in range(len(TUTORIAL_MESSAGES))]
    objs = [{"id": TUTORIAL, "name": "Tutorial", "parent": 101, "components": [
        {"type": "GameTutorial", "Instruction": messages, "MsgPanel": TUTORIAL_PANEL},
        {"type": "TutorialActions", "Tutorial": TUTORIAL, "Steps": [a for a, _ in TUTORIAL_MESSAGES],
         "MoveDistance": TUTORIAL_MOVE}]},
        # Above the robot in the middle of the screen: clear of the thumbs' controls at the bottom,
        # the objective and the clock at the top; narrower and taller on a portrait screen.
        {"id": TUTORIAL_PANEL, "name": "TutorialPanel", "parent": CANVAS, "active": False, "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [0, 170], "sizeDelta": [1100, 150]},
            {"type": "Image", "color": "#1b2636d8", "sprite": "sprites/menus/panel.png", "imageType": "Sliced",
             "border": [32, 32, 32, 32], "pixelsPerUnitMultiplier": 1, "raycastTarget": False},
            {"type": "OrientationPlacement", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "pivot": [0.5, 0.5], "anchoredPosition": [0, 300], "sizeDelta": [960, 230]}]}]
    for oid, (action, text) in zip(messages, TUTORIAL_MESSAGES):
        objs.append({"id": oid, "name": "Message " + action, "parent": TUTORIAL_PANEL, "active": False,
                     "components": [
                         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                          "anchoredPosition": [0, 0], "sizeDelta": [-60, -30]},
                         {"type": "Text", "text": text, "fontSize": 46, "alignment": "MiddleCenter",
                          "color": "#ffffff", "raycastTarget": False}]})
    return objs


def level_records():
    records = []
    for n, (root, timed, minutes, seconds, objectives, items) in enumerate(LEVELS, start=1):
        records.append({
            "LevelObject": root,
            "Items": [{"Item": item, "SpawnPoint": point} for item, point in items],
            "Objectives": [{"FinishPoint": fp, "Instruction": text} for fp, text in objectives],
            "isTimeBased": timed, "Minutes": minutes, "Seconds": seconds,
            "GiveReward": True, "RewardLevels": bands(n)})
    return records


def level_objects(materials):
    objs = [{"id": oid, "name": name, "active": False} for oid, name in LEVEL_ROOTS]
    objs += tutorial_objects()
    finish = [(oid, name, root, PLACES[place]) for oid, name, root, place in FINISH_POINTS]
    placed = [(p, "finish") for p in finish] + [(p, "spawn") for p in SPAWN_POINTS]
    for (oid, name, parent, position), kind in sorted(placed, key=lambda e: e[0][0]):
        if kind == "finish":
            objs.append(finish_point(oid, name, parent, position, materials))
        else:
            objs.append({"id": oid, "name": name, "parent": parent, "position": position})
    assert all(FIRST_ID <= o["id"] <= LAST_ID for o in objs)
    return objs


def write_scene(materials):
    with open(SCENE) as f:
        doc = json.load(f)
    mine = lambda o: FIRST_ID <= o["id"] <= LAST_ID
    # The block goes back where it stood, so that a rerun leaves the other tools' objects in order.
    at = next((i for i, o in enumerate(doc["objects"]) if mine(o)), len(doc["objects"]))
    objs = [o for o in doc["objects"] if not mine(o)]
    objs[at:at] = level_objects(materials)
    doc["objects"] = objs
    controller = next(c for o in objs if o["id"] == 1 for c in o["components"] if c["type"] == "Velk_GameController")
    controller["Levels"] = level_records()
    controller["PlayableLevels"] = len(LEVELS)
    with open(SCENE, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write_scene(marker_model())


if __name__ == "__main__":
    main()
