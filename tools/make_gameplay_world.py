#!/usr/bin/env python3
"""Writes the block-out world of the gameplay scene (sun, ground, roads and a city block, whose ground and
buildings feed the nav-mesh; the camera rig and the robot come from tools/make_player_scene.py) into content/scenes/GamePlay.json, replacing the objects with ids 2000-2999.
Deterministic: the same file every run. Run from the repository root."""
import json

PATH = "content/scenes/GamePlay.json"
PALETTE = "models/Palette.gltf#"

# Named places of the city for the level layout (tools/make_levels.py imports them): name ->
# [x, y, z] in metres, each on walkable ground (y is the surface: 0.15 on a raised block). The
# city that goes with them is on its way; the main road (x = 0) and the cross road (z = 70) stay.
PLACES = {
    "spawn": [0.0, 0.0, 2.0],
    "main road south": [0.0, 0.0, -40.0],
    "main road north": [0.0, 0.0, 120.0],
    "central crossing": [0.0, 0.0, 70.0],
    "north crossing": [0.0, 0.0, 140.0],
    "west crossing": [-60.0, 0.0, 70.0],
    "east crossing": [60.0, 0.0, 70.0],
    "south west crossing": [-60.0, 0.0, 0.0],
    "south east crossing": [60.0, 0.0, 0.0],
    "cross road east": [40.0, 0.0, 70.0],
    "cross road west": [-34.0, 0.0, 70.0],
    "west street north": [-60.0, 0.0, 115.0],
    "park centre": [30.0, 0.15, 105.0],
    "park gate": [30.0, 0.15, 79.0],
    "square centre": [-30.0, 0.15, 112.0],
    "harbour quay": [0.0, 0.0, 152.0],
    "harbour east": [60.0, 0.0, 152.0],
    "pier end": [-40.0, 0.0, 186.0],
    "garage": [90.0, 0.0, -22.0],
    "stunt lot": [-96.0, 0.0, -31.0],
    "east street": [60.0, 0.0, 20.0],
    "west street": [-60.0, 0.0, 40.0],
    "far west": [-110.0, 0.0, 70.0],
    "far east": [110.0, 0.0, 70.0],
    # Ramps the car can jump, by the middle of their footprint (the car runs up them towards +z,
    # the landing ramp towards -z).
    "ramp square": [-30.0, 0.15, 96.0],
    "ramp east street": [60.0, 0.0, 32.0],
    "ramp stunt lot": [-96.0, 0.0, -46.0],
    "ramp stunt landing": [-96.0, 0.0, -16.0],
}


def renderer(mesh, material, shadows=True):
    return {"type": "MeshRenderer", "mesh": mesh, "materialAssets": [PALETTE + material],
            "castShadows": shadows, "receiveShadows": True}


def world():
    objs = [
        {"id": 2000, "name": "World"},
        {"id": 2002, "name": "Sun", "parent": 2000, "rotation": [50, 30, 0],
         "components": [{"type": "Light", "intensity": 1.1, "shadows": "Soft", "shadowStrength": 0.7}]},
        {"id": 2003, "name": "Ground", "parent": 2000, "scale": [30, 1, 30],
         "components": [renderer("primitives/Plane", "Ground", shadows=False),
                        {"type": "BoxCollider", "size": [10, 0.2, 10], "center": [0, -0.1, 0]},
                        {"type": "NavMeshSource", "geometry": "Colliders", "area": "Walkable"}]},
        {"id": 2004, "name": "Main Road", "parent": 2000, "position": [0, 0.02, 60], "scale": [1.2, 1, 18],
         "components": [renderer("primitives/Plane", "Road", shadows=False)]},
        {"id": 2005, "name": "Cross Road", "parent": 2000, "position": [0, 0.03, 70], "scale": [18, 1, 1.2],
         "components": [renderer("primitives/Plane", "Road", shadows=False)]},
    ]
    materials = ["Concrete", "Brick", "Glass"]
    next_id = 2100
    for ix, x in enumerate(range(-50, 51, 20)):
        for iz, z in enumerate(range(20, 141, 20)):
            if abs(x) < 12 or abs(z - 70) < 12:
                continue  # the roads
            h = 6 + (ix * 7 + iz * 11) % 22
            objs.append({"id": next_id, "name": f"Building {next_id - 2099}", "parent": 2000,
                         "position": [x, h / 2, z], "scale": [12, h, 12],
                         "components": [renderer("primitives/Box", materials[(ix + iz) % 3]),
                                        {"type": "BoxCollider", "size": [1, 1, 1]},
                                        # buildings carve their footprint out of the nav-mesh
                                        {"type": "NavMeshSource", "geometry": "Colliders", "area": "NotWalkable"}]})
            next_id += 1
    for i, (x, z) in enumerate([(3, 4), (-3.5, 6), (-3.5, 6)]):
        objs.append({"id": 2900 + i, "name": f"Crate {i + 1}", "parent": 2000,
                     "position": [x, 1.3 * (i == 2), z], "rotation": [0, 25 * i, 0],
                     "components": [{"type": "ModelInstance", "model": "models/Crate.gltf"}]})
    return objs


def main():
    with open(PATH) as f:
        scene = json.load(f)
    mine = lambda o: 2000 <= o["id"] <= 2999
    # The block goes back where it stood, so that a rerun leaves the other tools' objects in order.
    at = next((i for i, o in enumerate(scene["objects"]) if mine(o)), len(scene["objects"]))
    objs = [o for o in scene["objects"] if not mine(o)]
    objs[at:at] = world()
    scene["objects"] = objs
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
