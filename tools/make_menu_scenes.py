#!/usr/bin/env python3
"""Writes the menu scenes: content/scenes/Consent.json, SplashScreen.json, MainMenu.json,
LevelSelection.json and PlayerSelection.json, laid out at 1920 x 1080 reference units on canvases
that fit the whole layout on any screen shape (anchors spread it to the edges). Run from the
repository root after tools/make_menu_art.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_scene_kit import SceneFile, Ui, rt, img, txt, btn, listener, stretch  # noqa: E402

SCENES = 'content/scenes/'
TL, TR, BL, BR, TOP, BOTTOM, LEFT, RIGHT = (0, 1), (1, 1), (0, 0), (1, 0), (0.5, 1), (0.5, 0), (0, 0.5), (1, 0.5)


def click_sound(s):
    return s.obj('UIClick', comps=[{'type': 'AudioSource', 'clip': 'sounds/click.wav', 'playOnAwake': False,
                                    'volume': 0.8}])


def loading_screen(ui, parent, slider):
    """The loading panel: art, headline, tip and the progress bar. Returns (panel, bar id)."""
    s = ui.s
    p = s.obj('LoadingScreen', parent, [stretch(), img('bg_loading.png')], active=False)
    ui.shadow_label('Title', p, 'LOADING', (0, 120), (1200, 160), 120, '#ffb13b')
    ui.label('Tip', p, 'Tip: transform into the car to outrun a wave, or the dino to stomp it.', (0, -170),
             (1500, 80), 40, '#b8c7e6')
    frame = s.obj('BarFrame', p, [rt((0, -40), (1100, 64)), img('bar_frame.png', sliced=True, border=[15, 15, 15, 15])])
    if slider:
        fill_area = s.obj('Fill', frame, [rt((0, 0), (-12, -12), (0, 0), (0.0, 1)), img('bar_fill.png', sliced=True,
                                                                                      border=[14, 14, 14, 14])])
        s.component(frame, {'type': 'Slider', 'interactable': False, 'fillRect': fill_area, 'value': 0})
        return p, frame
    bar = s.obj('FillBar', frame, [rt((0, 0), (-12, -12), (0, 0), (1, 1)),
                                   img('bar_fill.png', fill=0)])
    return p, bar


def top_bar(ui, canvas, title, back_clicks):
    ui.icon_button('Back', canvas, 'icon_back.png', (110, -100), 130, 'button_blue.png', back_clicks, TL)
    ui.shadow_label('Title', canvas, title, (0, -100), (1100, 120), 84, '#ffffff', amin=TOP)
    return ui.coin_counter(canvas, (-60, -100), TR, (1, 0.5))


# ---------------------------------------------------------------------------------------------

def consent():
    s = SceneFile()
    ctl = s.obj('ConsentController')
    ui = Ui(s)
    canvas = ui.canvas(background='bg_main.png')
    panel = ui.panel('ConsentPanel', canvas, (0, 0), (1240, 700), active=False)
    s.component(ctl, {'type': 'ConscentScene', 'panel': panel,
                      'PrivacyPolicyUrl': 'https://www.velkgames.com/privacy-policy'})
    ui.shadow_label('Title', panel, 'Your privacy', (0, 240), (1100, 110), 72, '#ffb13b')
    ui.label('Message', panel, 'Ironhorn keeps your progress on this device.\nPlease read and accept our '
             '<color=#ffcc33>privacy policy</color> to play.', (0, 50), (1080, 240), 40, '#e8eeff')
    ui.button('Accept', panel, 'ACCEPT', (250, -215), (440, 130), 'button_green.png',
              [listener(ctl, 'ConscentScene', 'Accept')], 50)
    ui.button('PrivacyPolicy', panel, 'PRIVACY POLICY', (-250, -215), (440, 130), 'button_blue.png',
              [listener(ctl, 'ConscentScene', 'PrivacyLink')], 38)
    s.write(SCENES + 'Consent.json')


def splash():
    s = SceneFile()
    s.obj('SplashController', comps=[{'type': 'Velk_SplashScreen', 'NextScene': 'MainMenu', 'WaitTime': 2.0}])
    ui = Ui(s)
    canvas = ui.canvas(background='bg_main.png')
    s.obj('Shade', canvas, [stretch(), img(None, '#00000070', raycast=False)])
    ui.shadow_label('Logo', canvas, 'IRONHORN', (0, 80), (1700, 260), 220, '#ff9a2a', offset=10)
    ui.label('Tagline', canvas, 'ROBOT  -  CAR  -  BEAST', (0, -90), (1200, 80), 52, '#ffe0b0')
    ui.label('Publisher', canvas, 'a Velk game', (0, 90), (800, 60), 40, '#b8c2d8', amin=BOTTOM)
    s.write(SCENES + 'SplashScreen.json')


def main_menu():
    s = SceneFile()
    ctl = s.obj('MainMenuController')
    music = s.obj('MainMenu-SFX', comps=[{'type': 'AudioSource', 'clip': 'sounds/menu_music.wav', 'loop': True,
                                          'playOnAwake': False, 'group': 'Music', 'volume': 0.7},
                                         {'type': 'DontDestroyAudio'}])
    ui = Ui(s, click_sound(s))
    canvas = ui.canvas(background='bg_main.png')

    ui.shadow_label('Logo', canvas, 'IRONHORN', (0, -190), (1500, 220), 190, '#ff9a2a', offset=9, amin=TOP)
    ui.label('Tagline', canvas, 'ROBOT  -  CAR  -  BEAST', (0, -320), (1000, 60), 44, '#ffe0b0', amin=TOP)
    coins = ui.coin_counter(canvas, (60, -90), TL, (0, 0.5))

    ui.button('Play', canvas, 'PLAY', (0, -20), (620, 190), 'button_orange.png',
              [listener(ctl, 'Velk_MainMenu', 'PlayBtn')], 96, icon='icon_play.png')
    store = s.next_id + 1000  # placeholder until the store panel's id is known (patched below)
    store_btn = ui.button('StoreBtn', canvas, 'STORE', (0, -220), (460, 130), 'button_green.png', [], 56,
                          icon='icon_cart.png')

    row = s.obj('Links', canvas, [rt((0, 150), (1200, 200), BOTTOM)])
    ui.icon_button('RateUs', row, 'icon_star.png', (-390, 0), 140, 'button_blue.png',
                   [listener(ctl, 'Velk_MainMenu', 'ShowRateUs')], caption='RATE')
    ui.icon_button('MoreGames', row, 'icon_grid.png', (-130, 0), 140, 'button_blue.png',
                   [listener(ctl, 'Velk_MainMenu', 'MoreFunBtn')], caption='MORE GAMES')
    help_btn = ui.icon_button('HelpBtn', row, 'icon_close.png', (130, 0), 140, 'button_blue.png', [], caption='HELP')
    reset_btn = ui.icon_button('ResetBtn', row, 'icon_reset.png', (390, 0), 140, 'button_red.png', [],
                               caption='RESET')
    exit_btn = ui.icon_button('ExitBtn', canvas, 'icon_power.png', (-100, -90), 130, 'button_red.png', [], TR)

    # Help panel.
    helpp = s.obj('HelpScreen', canvas, [stretch(), img(None, '#050814c8')], active=False)
    hp = ui.panel('Panel', helpp, (0, 0), (1400, 820))
    ui.shadow_label('Title', hp, 'HOW TO PLAY', (0, 320), (1200, 100), 72, '#ffb13b')
    ui.label('Text', hp, 'Move with the joystick, punch and kick with the fire button, jump with the jump button.\n\n'
             'Transform into the <color=#ffcc33>car</color> to race across the city and into the '
             '<color=#ffcc33>dino</color> to stomp whole waves.\n\nEvery kill pays score; reach the target to clear '
             'the level. Coins buy new robots.', (0, 10), (1220, 480), 40, '#e8eeff', 'MiddleLeft')
    ui.button('Close', hp, 'GOT IT', (0, -320), (420, 120), 'button_green.png',
              [listener(helpp, 'GamePanel', 'Hide')], 50)

    # Exit confirmation.
    exitd = s.obj('ExitDialogue', canvas, [stretch(), img(None, '#050814c8')], active=False)
    ep = ui.panel('Panel', exitd, (0, 0), (1000, 520))
    ui.shadow_label('Question', ep, 'Leave Ironhorn?', (0, 130), (900, 110), 72, '#ffffff')
    ui.button('Yes', ep, 'YES', (-220, -120), (380, 130), 'button_red.png', [listener(ctl, 'Velk_MainMenu', 'Exit')])
    ui.button('No', ep, 'NO', (220, -120), (380, 130), 'button_green.png', [listener(exitd, 'GamePanel', 'Hide')])

    # Progress reset confirmation.
    resetd = s.obj('ResetDialogue', canvas, [stretch(), img(None, '#050814c8')], active=False)
    rp = ui.panel('Panel', resetd, (0, 0), (1100, 560))
    ui.shadow_label('Question', rp, 'Erase all progress?', (0, 160), (1000, 100), 68, '#ffffff')
    ui.label('Warning', rp, 'Levels, coins and robots go back to a new game.', (0, 50), (980, 80), 38, '#ffb0a0')
    ui.button('Yes', rp, 'ERASE', (-230, -150), (400, 130), 'button_red.png',
              [listener(ctl, 'Velk_MainMenu', 'ResetSaveData'), listener(resetd, 'GamePanel', 'Hide')])
    ui.button('No', rp, 'KEEP', (230, -150), (400, 130), 'button_green.png', [listener(resetd, 'GamePanel', 'Hide')])

    # Store panel.
    store = store_panel(ui, canvas)

    for o in s.objects:
        if o['id'] == store_btn:
            o['components'][2]['onClick'].insert(0, listener(store, 'GamePanel', 'Show'))
        if o['id'] == help_btn:
            o['components'][2]['onClick'].insert(0, listener(helpp, 'GamePanel', 'Show'))
        if o['id'] == reset_btn:
            o['components'][2]['onClick'].insert(0, listener(resetd, 'GamePanel', 'Show'))
        if o['id'] == exit_btn:
            o['components'][2]['onClick'].insert(0, listener(exitd, 'GamePanel', 'Show'))
    # The help button shows a question mark: a label over the button in place of an icon.
    for o in s.objects:
        if o.get('parent') == help_btn and o['name'] == 'Icon':
            o['components'] = [rt((0, 5), (140, 140)), txt('?', 96, '#ffffff')]

    s.component(ctl, {'type': 'Velk_MainMenu', 'bgm': music, 'NextScene': 'LevelSelection', 'HelpScreen': helpp,
                      'ExitDialogue': exitd, 'SequenceID': 1, 'coins': coins})
    s.write(SCENES + 'MainMenu.json')


STORE_ITEMS = [
    ('Daily Gift', 'Gift', 0, 1, 'icon_gift.png'),
    ('Ammo Pack', 'Bullets', 250, 100, 'icon_ammo.png'),
    ('Health Kit', 'HealthPack', 400, 3, 'icon_health.png'),
    ('Missile Crate', 'Missiles', 800, 5, 'icon_missile.png'),
    ('Turbo Fuel', 'Turbo', 600, 3, 'icon_turbo.png'),
    ('Gold Trophy', 'Trophy', 1500, 1, 'icon_trophy.png'),
]


def store_panel(ui, canvas):
    s = ui.s
    store = s.obj('Store', canvas, [stretch(), img(None, '#050814d8')], active=False)
    p = ui.panel('Panel', store, (0, -20), (1700, 860))
    ui.shadow_label('Title', p, 'STORE', (0, 350), (800, 110), 84, '#ffb13b')
    coins = ui.coin_counter(p, (-60, -70), TR, (1, 0.5))
    view = s.obj('Viewport', p, [rt((0, -20), (1560, 560)), img(None, '#0a1224a0')])
    content = s.obj('Content', view, [rt((20, 0), (len(STORE_ITEMS) * 380 + 20, 520), LEFT, pivot=(0, 0.5))])
    items = []
    for i, (name, key, price, amount, icon) in enumerate(STORE_ITEMS):
        b = s.next_id
        s.obj('Item%d' % (i + 1), content, [rt((20 + i * 380, 0), (350, 500), LEFT, pivot=(0, 0.5)),
                                            img('panel_light.png', sliced=True), btn(b, ui.clicks([]))])
        s.obj('Icon', b, [rt((0, 70), (190, 190)), img(None, raycast=False)])
        s.obj('Name', b, [rt((0, 200), (330, 60)), txt('', 38, '#ffffff')])
        s.obj('Amount', b, [rt((0, -60), (330, 50)), txt('x %d' % amount, 34, '#b8c7e6')])
        tag = s.obj('PriceTag', b, [rt((0, -170), (270, 90)), img('button_orange.png', sliced=True, raycast=False,
                                                                 ppu=0.8)])
        s.obj('CoinIcon', tag, [rt((-90, 3), (58, 58)), img('icon_coin.png', raycast=False)])
        # The price label must be a direct child of the item's button.
        s.obj('Price', b, [rt((22, -167), (200, 80)), txt('', 44, '#ffffff')])
        items.append({'Name': name, 'ItemKey': key, 'Price': price, 'AmountToGive': amount,
                      'Icon': 'sprites/menus/' + icon, 'ItemButton': b})
    ui.icon_button('Close', p, 'icon_close.png', (-20, -20), 110, 'button_red.png',
                   [listener(store, 'Velk_StoreManager', 'CloseStore')], TR)
    s.component(store, {'type': 'Velk_StoreManager', 'VirtualItems': items, 'Coins': coins})
    s.component(store, {'type': 'GamePanel'})
    return store


def level_selection():
    s = SceneFile()
    ctl = s.obj('LevelSelectionController')
    click = s.obj('ButtonClick', comps=[{'type': 'AudioSource', 'clip': 'sounds/click.wav', 'playOnAwake': False}])
    ui = Ui(s, click_sound(s))
    canvas = ui.canvas(background='bg_levels.png')
    coins = top_bar(ui, canvas, 'SELECT LEVEL', [listener(ctl, 'Velk_LevelSelection', 'BackBtn')])
    levels = s.obj('LevelsPanel', canvas, [rt((0, -40), (1500, 700))])
    names = ['DOWNTOWN', 'DOCKS', 'HIGHWAY', 'OLD TOWN', 'INDUSTRIAL', 'SKYLINE']
    for i in range(6):
        col, row = i % 3, i // 3
        b = s.next_id
        s.obj(str(i + 1), levels, [rt((-480 + col * 480, 170 - row * 360), (400, 320)),
                                   img('panel_light.png', sliced=True), btn(b)])
        ui.label('Number', b, str(i + 1), (0, 40), (300, 180), 150, '#ffffff')
        ui.label('Name', b, names[i], (0, -100), (380, 60), 38, '#ffcf6a')
        s.obj('Lock', b, [rt((0, 0), (0, 0), (0, 0), (1, 1)), img(None, '#0a1020b0', raycast=False)], active=False)
        lock = s.objects[-1]['id']
        ui.icon('LockIcon', lock, 'icon_lock.png', (0, 20), (150, 150))
    loading, bar = loading_screen(ui, canvas, slider=False)
    s.component(ctl, {'type': 'Velk_LevelSelection', 'PreviousScene': 'MainMenu', 'NextScene': 'PlayerSelection',
                      'Locked': True, 'PlayableLevels': 6, 'LoadingScreen': loading, 'LevelsPanel': levels,
                      'FillBar': bar, 'ButtonClick': click, 'SequenceID': 2, 'LoadingSequence': False,
                      'LoadingSequenceID': 3})
    s.component(ctl, {'type': 'MenuCoinLabel', 'label': coins})
    s.write(SCENES + 'LevelSelection.json')


ROBOTS = [
    # name, info, strength, speed, combo, stamina, price
    ('IRONHORN', 'The all-rounder: steady fists and a strong horn.', 60, 55, 50, 60, 0),
    ('RAZORBACK', 'Fast and light; chains combos before the enemy turns.', 45, 85, 75, 40, 2500),
    ('BULWARK', 'Slow, heavy and hard to bring down.', 90, 30, 45, 90, 5000),
    ('TEMPEST', 'Top of every chart, for those who earned it.', 85, 80, 90, 80, 9000),
]


def player_selection():
    s = SceneFile()
    s.settings = {'render': {'ambient': [0.35, 0.38, 0.5]}}
    ctl = s.obj('PlayerSelectionController')
    ui = Ui(s, click_sound(s))
    s.obj('Main Camera', tag='MainCamera', position=[0.25, 1.45, -7.2], rotation=[3, 0, 0],
          comps=[{'type': 'Camera', 'fieldOfView': 38, 'backgroundColor': [0.05, 0.07, 0.13, 1]}])
    s.obj('Key Light', rotation=[40, -30, 0], comps=[{'type': 'Light', 'intensity': 1.2, 'shadows': 'Soft'}])
    stand = s.obj('Stand', position=[0, -0.15, 0], scale=[2.6, 0.3, 2.6],
                  comps=[{'type': 'MeshRenderer', 'mesh': 'primitives/Cylinder',
                          'materialAssets': ['models/Palette.gltf#Concrete']}])
    s.obj('Floor', position=[0, -0.3, 0], scale=[12, 1, 12],
          comps=[{'type': 'MeshRenderer', 'mesh': 'primitives/Plane', 'materialAssets': ['models/Palette.gltf#Road']}])
    players = s.obj('Players')
    robot_objects = []
    for i, r in enumerate(ROBOTS):
        o = s.obj('Robot%d' % i, players, position=[0, 0, 0], rotation=[0, 200, 0], active=(i == 0),
                  comps=[{'type': 'ModelInstance', 'model': 'models/Robot.gltf'},
                         {'type': 'ModelTurntable', 'DegreesPerSecond': 35}])
        robot_objects.append(o)

    canvas = ui.canvas()
    coins = top_bar(ui, canvas, 'CHOOSE YOUR ROBOT', [listener(ctl, 'Velk_PlayerSelection', 'BackBtn')])
    stats = ui.panel('Stats', canvas, (60, 0), (560, 520), amin=LEFT, pivot=(0, 0.5))
    name = ui.label('RobotName', stats, '', (0, 200), (520, 80), 56, '#ffb13b')
    bars = {}
    for k, stat in enumerate(['Strength', 'Speed', 'Combo', 'Stamina']):
        y = 90 - k * 95
        ui.label(stat + 'Label', stats, stat.upper(), (-250, y + 28), (300, 44), 32, '#b8c7e6', 'MiddleLeft',
                 pivot=(0, 0.5))
        frame = s.obj(stat + 'Frame', stats, [rt((0, y - 14), (480, 40)),
                                              img('bar_frame.png', sliced=True, border=[15, 15, 15, 15])])
        bars[stat] = s.obj(stat + '_Bar', frame, [rt((0, 0), (-8, -8), (0, 0), (1, 1)), img('bar_fill.png', fill=0.5)])
    prev = ui.icon_button('Previous', canvas, 'icon_left.png', (470, 0), 150, 'button_blue.png',
                          [listener(ctl, 'Velk_PlayerSelection', 'Previous')], LEFT)
    nxt = ui.icon_button('Next', canvas, 'icon_right.png', (-200, 0), 150, 'button_blue.png',
                         [listener(ctl, 'Velk_PlayerSelection', 'Next')], RIGHT)
    buy = s.next_id
    s.obj('Buy', canvas, [rt((-510, 120), (440, 140), BOTTOM), img('button_green.png', sliced=True),
                          btn(buy, ui.clicks([listener(ctl, 'Velk_PlayerSelection', 'Buy')]))])
    s.obj('Price', buy, [rt((40, 4), (0, 0), (0, 0), (1, 1)), txt('0', 56)])
    ui.icon('CoinIcon', buy, 'icon_coin.png', (-150, 4), (76, 76))
    play = ui.button('Play', canvas, 'PLAY', (-60, 120), (480, 160), 'button_orange.png',
                     [listener(ctl, 'Velk_PlayerSelection', 'PlayLevel')], 80, icon='icon_play.png', amin=BR,
                     pivot=(1, 0.5))
    loading, slider = loading_screen(ui, canvas, slider=True)
    s.component(ctl, {'type': 'Velk_PlayerSelection', 'BuyBtn': buy, 'coins': coins, 'players': players,
                      'PreviousScene': 'LevelSelection', 'NextScene': 'GamePlay',
                      'Selection_UI': {'LoadingScreen': loading, 'FillBar': slider, 'Strength_Bar': bars['Strength'],
                                       'Speed_Bar': bars['Speed'], 'Combo_Bar': bars['Combo'],
                                       'Stamina_Bar': bars['Stamina'], 'InfoText': None, 'PlayBtn': play,
                                       'NextBtn': nxt, 'PrevBtn': prev},
                      'Players': [{'Name': r[0], 'Info': r[1], 'PlayerObject': robot_objects[i], 'Strength': r[2],
                                   'Speed': r[3], 'Combo': r[4], 'Stamina': r[5], 'Locked': i > 0,
                                   'LevelRequired': i + 1, 'Price': r[6]} for i, r in enumerate(ROBOTS)],
                      'SequenceID': 4, 'LoadingSequence': False, 'LoadingSequenceID': 5})
    s.component(ctl, {'type': 'RobotNameLabel', 'label': name})
    s.write(SCENES + 'PlayerSelection.json')


if __name__ == '__main__':
    consent()
    splash()
    main_menu()
    level_selection()
    player_selection()
