#!/usr/bin/env python3
"""Writes the block-out world of the gameplay scene (sun, ground, roads and a city block, whose ground and
buildings feed the nav-mesh; the camera rig and the robot come from tools/make_player_scene.py) into content/scenes/GamePlay.json, replacing the objects with ids 2000-2999.
Deterministic: the same file every run. Run from the repository root."""
import json

PATH = "content/scenes/GamePlay.json"
PALETTE = "models/Palette.gltf#"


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
    kept = [o for o in scene["objects"] if not 2000 <= o["id"] <= 2999]
    scene["objects"] = kept + world()
    settings = scene.setdefault("settings", {})
    settings["render"] = {"ambient": [0.42, 0.45, 0.52], "fog": True, "fogColor": [0.62, 0.72, 0.85],
                          "fogStart": 60, "fogEnd": 260}
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
