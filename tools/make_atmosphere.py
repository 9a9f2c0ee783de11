#!/usr/bin/env python3
"""Writes the gameplay scene's atmosphere into content/scenes/GamePlay.json: the "render" block of its
settings (ambient light, fog and the sky gradient drawn behind the world), and what its two scene-wide
sources play: the fight music on "BGMusic" and the clock's last-seconds tick on "CountDown" (both
flat, not positional). Nothing else is touched.

Chosen for a phone held at arm's length outdoors: a bright blue sky fading to a pale horizon, fog of
the horizon's colour so far buildings melt into it instead of ending at a hard edge, and an ambient
light bluish and strong enough that faces turned from the sun keep their colour.

Deterministic. Run from the repository root after tools/make_gameplay_world.py; the whole chain is
  make_gameplay_world, make_atmosphere, make_player_scene, make_forms, make_enemies,
  layout_gameplay_hud, make_levels
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(ROOT, "content", "scenes", "GamePlay.json")

HORIZON = [0.74, 0.83, 0.92]  # sRGB 0..1; the fog shares it

RENDER = {
    "ambient": [0.46, 0.49, 0.56],
    "fog": True,
    "fogColor": HORIZON,
    "fogStart": 70,   # metres: the fighting ring around the player stays clear
    "fogEnd": 300,    # metres: the far side of the city is just visible
    "sky": True,
    "skyTop": [0.23, 0.46, 0.86],
    "skyHorizon": HORIZON,
    "skyGround": [0.44, 0.46, 0.48],
}


# Object name -> the clip its AudioSource plays (the sounds of tools/make_sounds.py).
CLIPS = {"BGMusic": "sounds/gameplay_music.wav", "CountDown": "sounds/countdown_tick.wav"}


def main():
    with open(PATH) as f:
        scene = json.load(f)
    scene.setdefault("settings", {})["render"] = RENDER
    for o in scene["objects"]:
        if o.get("name") in CLIPS:
            for c in o.get("components", []):
                if c["type"] == "AudioSource":
                    c["clip"] = CLIPS[o["name"]]
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
