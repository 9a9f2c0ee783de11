#!/usr/bin/env python3
"""Lays out the gameplay scene's own HUD (objects with ids below 1000 in content/scenes/GamePlay.json)
for every phone shape: the canvas fits the whole 1920 x 1080 layout on the screen (4:3 to 21:9 and
portrait), the corner buttons, clock and objective are anchored to the screen's edges, the failure
panel shows the game-over picture, and objects 7000-7099 add the frame-rate overlay and the
left-handed mirror of the player's controls. Other ids are left as they are. Run from the
repository root; the file keeps its one-space JSON layout."""
import json

PATH = 'content/scenes/GamePlay.json'
SPR = 'sprites/menus/'


def rt(pos, size, amin, amax=None, pivot=None):
    r = {'type': 'RectTransform', 'anchoredPosition': list(pos), 'sizeDelta': list(size), 'anchorMin': list(amin),
         'anchorMax': list(amax or amin)}
    if pivot:
        r['pivot'] = list(pivot)
    return r


def main():
    with open(PATH) as f:
        scene = json.load(f)
    objs = scene['objects']
    by_id = {o['id']: o for o in objs}

    def comp(oid, kind):
        for c in by_id[oid]['components']:
            if c['type'] == kind:
                return c
        c = {'type': kind}
        by_id[oid]['components'].append(c)
        return c

    def place(oid, *args, **kw):
        c = by_id[oid]['components']
        for i, x in enumerate(c):
            if x['type'] == 'RectTransform':
                c[i] = rt(*args, **kw)
                return
        c.insert(0, rt(*args, **kw))

    scaler = comp(10, 'CanvasScaler')
    scaler['referenceResolution'] = [1920, 1080]
    scaler['screenMatchMode'] = 'Expand'
    # A portrait screen fits 1080 x 1920 units: the HUD's middle stays within 1080 units, and its
    # buttons, 140 units at least, are 44 px on a 360 x 640 window.
    scaler['portraitReferenceResolution'] = [1080, 1920]
    scaler.pop('matchWidthOrHeight', None)

    # Corner buttons and the clock, on the screen's edges whatever its shape.
    place(12, (-90, -90), (140, 140), (1, 1))    # Pause, top right
    place(13, (-250, -90), (140, 140), (1, 1))   # Help, beside it
    place(14, (90, -90), (140, 140), (0, 1))     # Exit, top left
    for oid, colour in ((12, '#1565c0'), (13, '#1565c0'), (14, '#c62828')):
        im = comp(oid, 'Image')
        im['sprite'] = SPR + ('button_blue.png' if colour == '#1565c0' else 'button_red.png')
        im['imageType'] = 'Sliced'
        im['border'] = [32, 32, 32, 32]
        im['pixelsPerUnitMultiplier'] = 0.7
        im['color'] = '#ffffff'
    # Timer, right of the score at the top centre; under the score on a portrait screen.
    place(20, (420, -70), (260, 100), (0.5, 1))
    by_id[20]['components'] = [c for c in by_id[20]['components'] if c['type'] != 'OrientationPlacement']
    by_id[20]['components'].append({'type': 'OrientationPlacement', 'anchorMin': [0.5, 1], 'anchorMax': [0.5, 1],
                                    'pivot': [0.5, 0.5], 'anchoredPosition': [0, -150], 'sizeDelta': [260, 100]})
    timer = comp(20, 'Image')
    timer.update({'sprite': SPR + 'panel.png', 'imageType': 'Sliced', 'border': [32, 32, 32, 32],
                  'pixelsPerUnitMultiplier': 0.7, 'color': '#ffffffe0'})
    # The objective under the exit button, left-aligned, two lines wide clear of the timer on a
    # landscape screen; on a portrait one under the health bar and the target line, clear of the form
    # buttons.
    place(22, (40, -180), (760, 110), (0, 1), pivot=(0, 1))
    text = comp(22, 'Text')
    text['alignment'] = 'UpperLeft'
    by_id[22]['components'] = [c for c in by_id[22]['components'] if c['type'] != 'OrientationPlacement']
    by_id[22]['components'].append({'type': 'OrientationPlacement', 'anchorMin': [0, 1], 'anchorMax': [0, 1],
                                    'pivot': [0, 1], 'anchoredPosition': [40, -350], 'sizeDelta': [700, 110]})

    # Dialogue buttons 140 units tall; panels and their texts within the 1080 units of a portrait screen.
    for oid in (301, 302, 303, 402, 403, 501, 502, 701, 801, 802):
        by_id[oid]['components'][0]['sizeDelta'] = [320, 140]
    for oid, y in ((601, 80), (602, -80), (603, -240)):  # the pause menu's column, 20 units apart
        by_id[oid]['components'][0].update({'sizeDelta': [320, 140], 'anchoredPosition': [0, y]})
    for oid in (31, 40, 50):
        by_id[oid]['components'][0]['sizeDelta'] = [1060, 800]
    by_id[70]['components'][0]['sizeDelta'] = [1060, 800]
    by_id[700]['components'][0]['sizeDelta'] = [1000, 560]
    # The dialogues wear the menus' art: sliced panels and buttons instead of flat colour blocks.
    def sliced(oid, sprite, colour='#ffffff', ppu=0.7):
        im = comp(oid, 'Image')
        for k in list(im):
            if k != 'type':
                del im[k]
        im.update({'color': colour, 'sprite': SPR + sprite, 'imageType': 'Sliced', 'border': [32, 32, 32, 32],
                   'pixelsPerUnitMultiplier': ppu})
    for oid in (31, 40, 50, 70, 80):
        sliced(oid, 'panel.png', ppu=1)
    for oid in (301, 601):
        sliced(oid, 'button_green.png')
    for oid in (302, 303, 402, 403, 501, 502, 602, 603, 701, 802):
        sliced(oid, 'button_blue.png')
    sliced(801, 'button_red.png')

    # The failure panel's picture: the game-over art, in place of a placeholder texture.
    gc = comp(1, 'Velk_GameController')
    for state in gc.get('States', []):
        state['Icon'] = SPR + 'game_over.png'
    place(52, (0, 90), (280, 280), (0.5, 0.5))
    place(53, (0, -110), (1000, 80), (0.5, 0.5))
    place(51, (0, 40), (1000, 420), (0.5, 0.5))
    place(500, (0, 330), (1000, 110), (0.5, 0.5))

    # Objects of this tool: 7000-7099.
    objs[:] = [o for o in objs if not 7000 <= o['id'] < 7100]
    # Every form's thumb controls: the groups' children, and the controls the forms share outside them.
    player_controls = [o['id'] for o in objs if o.get('name') in ('PlayerControls', 'CarControls', 'DinoControls')]
    shared_controls = [o['id'] for o in objs if o.get('name') in ('Joystick', 'TransformButtons') and o.get('parent') == 11]
    objs.append({'id': 7000, 'name': 'FrameRate', 'parent': 10,
                 'components': [rt((40, -300), (900, 300), (0, 1), pivot=(0, 1)),
                                {'type': 'Text', 'text': '', 'fontSize': 28, 'alignment': 'UpperLeft',
                                 'color': '#ffffff', 'raycastTarget': False}]})
    objs.append({'id': 7001, 'name': 'FrameRateCounter',
                 'components': [{'type': 'EasyFramerateCounter', 'visible': False, 'keyCode': 'F3',
                                 'FramerateCounterText': 7000}]})
    objs.append({'id': 7002, 'name': 'LeftHandedLayout',
                 'components': [{'type': 'LeftHandedLayout', 'roots': player_controls,
                                 'controls': shared_controls}]})

    with open(PATH, 'w') as f:
        json.dump(scene, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
