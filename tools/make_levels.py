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

The level controller's records (which root, objectives, times, rewards) stay with the controller on
object 1; they refer to the ids written here. Deterministic. Run from the repository root:
python3 tools/make_levels.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_robots as mr  # noqa: E402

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

# Finish points: (id, name, level root, position in metres). Their numbers follow the objectives
# of their level: level 5's garage is the second objective, after the enemy cars.
FINISH_POINTS = [
    (121, "FinishPoint 1", 102, [40, 0, 60]),     # level 2: the crossing east of the main road
    (141, "FinishPoint 1", 104, [-80, 0, 120]),   # level 4
    (152, "FinishPoint 2", 105, [30, 0, -90]),    # level 5: the garage south of the city
]

# Item spawn points: (id, name, level root, position in metres).
SPAWN_POINTS = [
    (129, "Crate Spawn", 102, [12, 0.5, 8]),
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


def level_objects(materials):
    objs = [{"id": oid, "name": name, "active": False} for oid, name in LEVEL_ROOTS]
    placed = [(p, "finish") for p in FINISH_POINTS] + [(p, "spawn") for p in SPAWN_POINTS]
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
    with open(SCENE, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write_scene(marker_model())


if __name__ == "__main__":
    main()
