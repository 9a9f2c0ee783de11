#!/bin/sh
# Takes the README's screenshots of the six levels in play (docs/screenshots/level1.png ... level6.png)
# under Xvfb: each level is started from the level selection, the robot does what the level is
# about for a few seconds (the tutorial's first message, the car on the race, the dino before the
# crowd, ...), and the frame is written. Run from the repository root after a debug build.
set -e
game=${GAME:-build/debug/app/ironhorn}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in 1 2 3 4 5 6; do
    case $n in
        1) act="wait 2.5" ;;
        2) act="click TransformCar
wait 2.5
axis Virtual Vertical 1
wait 2.5" ;;
        3) act="click TransformDino
wait 10" ;;
        6) act="axis Virtual Vertical 1
wait 6" ;;
        *) act="wait 9" ;;
    esac
    printf 'wait 1\ncall Velk_LevelSelection.PlayLevel %s\nwait 3\nclick Canvas/Play\nwait 3\n%s\nscreenshot %s\nwait 0.5\n' \
        "$n" "$act" "$PWD/$out/level$n.png" > "$work/level$n.txt"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$work/data$n" \
        --scene LevelSelection --size 1280x720 --script "$work/level$n.txt"
done
