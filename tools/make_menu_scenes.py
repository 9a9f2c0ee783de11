#!/usr/bin/env python3
"""Writes the menu scenes: content/scenes/Consent.json, SplashScreen.json, MainMenu.json,
LevelSelection.json and PlayerSelection.json, laid out at 1920 x 1080 reference units on canvases
that fit the whole layout on any screen shape (anchors spread it to the edges). Run from the
repository root after tools/make_menu_art.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_scene_kit import SceneFile, Ui, rt, img, txt, btn, listener, stretch, portrait, scaler  # noqa: E402

SCENES = 'content/scenes/'
TL, TR, BL, BR, TOP, BOTTOM, LEFT, RIGHT = (0, 1), (1, 1), (0, 0), (1, 0), (0.5, 1), (0.5, 0), (0, 0.5), (1, 0.5)


def click_sound(s):
    return s.obj('UIClick', comps=[{'type': 'AudioSource', 'clip': 'sounds/click.wav', 'playOnAwake': False,
                                    'volume': 0.8}])


def loading_screen(ui, parent, slider):
    """The loading panel: art, headline, tip and the progress bar. Returns (panel, bar id)."""
    s = ui.s
    p = s.obj('LoadingScreen', parent, [stretch(), img('bg_loading.png')], active=False)
    ui.shadow_label('Title', p, 'LOADING', (0, 120), (1000, 160), 120, '#ffb13b')
    tip = ui.label('Tip', p, 'Tip: transform into the car to outrun a wave, or the dino to stomp it.', (0, -170),
                   (1500, 80), 40, '#b8c7e6')
    s.component(tip, portrait((0, -200), (1000, 140)))  # two lines
    frame = s.obj('BarFrame', p, [rt((0, -40), (1000, 64)), img('bar_frame.png', sliced=True, border=[15, 15, 15, 15])])
    if slider:
        fill_area = s.obj('Fill', frame, [rt((0, 0), (-12, -12), (0, 0), (0.0, 1)), img('bar_fill.png', sliced=True,
                                                                                      border=[14, 14, 14, 14])])
        s.component(frame, {'type': 'Slider', 'interactable': False, 'fillRect': fill_area, 'value': 0})
        return p, frame
    bar = s.obj('FillBar', frame, [rt((0, 0), (-12, -12), (0, 0), (1, 1)),
                                   img('bar_fill.png', fill=0)])
    return p, bar


def top_bar(ui, canvas, title, back_clicks):
    ui.icon_button('Back', canvas, 'icon_back.png', (110, -100), 140, 'button_blue.png', back_clicks, TL)
    # Beside the back button and the coins on a landscape screen, under them on a portrait one.
    ui.shadow_label('Title', canvas, title, (0, -100), (1100, 120), 84, '#ffffff', amin=TOP,
                    tall=((0, -250), (1000, 120), TOP))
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
    ui.shadow_label('Title', panel, 'Your privacy', (0, 240), (1000, 110), 72, '#ffb13b')
    ui.label('Message', panel, 'Ironhorn keeps your progress on this device.\nPlease read and accept our '
             '<color=#ffcc33>privacy policy</color> to play.', (0, 50), (1000, 240), 40, '#e8eeff')
    ui.button('Accept', panel, 'ACCEPT', (250, -215), (440, 140), 'button_green.png',
              [listener(ctl, 'ConscentScene', 'Accept')], 50)
    ui.button('PrivacyPolicy', panel, 'PRIVACY POLICY', (-250, -215), (440, 140), 'button_blue.png',
              [listener(ctl, 'ConscentScene', 'PrivacyLink')], 38)
    s.write(SCENES + 'Consent.json')


def splash():
    s = SceneFile()
    s.obj('SplashController', comps=[{'type': 'Velk_SplashScreen', 'NextScene': 'MainMenu', 'WaitTime': 2.0}])
    ui = Ui(s)
    canvas = ui.canvas(background='bg_main.png')
    s.obj('Shade', canvas, [stretch(), img(None, '#00000070', raycast=False)])
    ui.shadow_label('Logo', canvas, 'IRONHORN', (0, 80), (1700, 260), 200, '#ff9a2a', offset=10,
                    tall=((0, 80), (1040, 260), (0.5, 0.5)))
    ui.label('Tagline', canvas, 'ROBOT  -  CAR  -  BEAST', (0, -90), (1000, 80), 52, '#ffe0b0')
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

    # On a portrait screen the logo and tagline go under the top row of coins and buttons.
    ui.shadow_label('Logo', canvas, 'IRONHORN', (0, -190), (1500, 220), 190, '#ff9a2a', offset=9, amin=TOP,
                    tall=((0, -340), (1040, 220), TOP))
    tagline = ui.label('Tagline', canvas, 'ROBOT  -  CAR  -  BEAST', (0, -320), (1000, 60), 44, '#ffe0b0', amin=TOP)
    s.component(tagline, portrait((0, -480), (1000, 60), TOP))
    coins = ui.coin_counter(canvas, (60, -90), TL, (0, 0.5))

    play = ui.button('Play', canvas, 'PLAY', (0, -20), (620, 190), 'button_orange.png',
                     [listener(ctl, 'Velk_MainMenu', 'PlayBtn')], 96, icon='icon_play.png')
    s.component(play, portrait((0, -150), (620, 190)))
    store = s.next_id + 1000  # placeholder until the store panel's id is known (patched below)
    store_btn = ui.button('StoreBtn', canvas, 'STORE', (0, -210), (460, 140), 'button_green.png', [], 56,
                          icon='icon_cart.png')
    s.component(store_btn, portrait((0, -340), (460, 140)))

    # Left of the cross-promotion banner on a landscape screen; centred under it on a portrait one.
    row = s.obj('Links', canvas, [rt((-140, 150), (1200, 200), BOTTOM), portrait((0, 150), (1200, 200), BOTTOM)])
    ui.icon_button('RateUs', row, 'icon_star.png', (-390, 0), 140, 'button_blue.png',
                   [listener(ctl, 'Velk_MainMenu', 'ShowRateUs')], caption='RATE')
    ui.icon_button('MoreGames', row, 'icon_grid.png', (-130, 0), 140, 'button_blue.png',
                   [listener(ctl, 'Velk_MainMenu', 'MoreFunBtn')], caption='MORE GAMES')
    help_btn = ui.icon_button('HelpBtn', row, 'icon_close.png', (130, 0), 140, 'button_blue.png', [], caption='HELP')
    reset_btn = ui.icon_button('ResetBtn', row, 'icon_reset.png', (390, 0), 140, 'button_red.png', [],
                               caption='RESET')
    exit_btn = ui.icon_button('ExitBtn', canvas, 'icon_power.png', (-100, -90), 140, 'button_red.png', [], TR)
    settings_btn = ui.icon_button('SettingsBtn', canvas, 'icon_gear.png', (-270, -90), 140, 'button_blue.png', [], TR)
    promo = cross_promotion(ui, canvas)
    offer = offer_card(ui, canvas, ctl)

    # Help panel.
    helpp = s.obj('HelpScreen', canvas, [stretch(), img(None, '#050814c8'), {'type': 'GamePanel'}], active=False)
    hp = ui.panel('Panel', helpp, (0, 0), (1400, 820))
    s.component(hp, portrait((0, 0), (1060, 820)))
    ui.shadow_label('Title', hp, 'HOW TO PLAY', (0, 320), (900, 100), 72, '#ffb13b')
    ui.label('Text', hp, 'Move with the joystick, punch and kick with the fire button, jump with the jump button.\n\n'
             'Transform into the <color=#ffcc33>car</color> to race across the city and into the '
             '<color=#ffcc33>dino</color> to stomp whole waves.\n\nEvery kill pays score; reach the target to clear '
             'the level. Coins buy new robots.', (0, 10), (1000, 480), 40, '#e8eeff', 'MiddleLeft')
    ui.button('Close', hp, 'GOT IT', (0, -320), (420, 140), 'button_green.png',
              [listener(helpp, 'GamePanel', 'Hide')], 50)

    # Exit confirmation.
    exitd = s.obj('ExitDialogue', canvas, [stretch(), img(None, '#050814c8'), {'type': 'GamePanel'}], active=False)
    ep = ui.panel('Panel', exitd, (0, 0), (1000, 520))
    ui.shadow_label('Question', ep, 'Leave Ironhorn?', (0, 130), (900, 110), 72, '#ffffff')
    ui.button('Yes', ep, 'YES', (-220, -120), (380, 140), 'button_red.png', [listener(ctl, 'Velk_MainMenu', 'Exit')])
    ui.button('No', ep, 'NO', (220, -120), (380, 140), 'button_green.png', [listener(exitd, 'GamePanel', 'Hide')])

    # Progress reset confirmation.
    resetd = s.obj('ResetDialogue', canvas, [stretch(), img(None, '#050814c8'), {'type': 'GamePanel'}], active=False)
    rp = ui.panel('Panel', resetd, (0, 0), (1040, 560))
    ui.shadow_label('Question', rp, 'Erase all progress?', (0, 160), (960, 100), 68, '#ffffff')
    ui.label('Warning', rp, 'Levels, coins and robots go back to a new game.', (0, 50), (960, 80), 38, '#ffb0a0')
    ui.button('Yes', rp, 'ERASE', (-230, -150), (400, 140), 'button_red.png',
              [listener(ctl, 'Velk_MainMenu', 'ResetSaveData'), listener(resetd, 'GamePanel', 'Hide')])
    ui.button('No', rp, 'KEEP', (230, -150), (400, 140), 'button_green.png', [listener(resetd, 'GamePanel', 'Hide')])

    # Store and settings panels.
    store = store_panel(ui, canvas)
    settings = settings_panel(ui, canvas)
    overlay(ui, s, canvas)

    for o in s.objects:
        if o['id'] == store_btn:
            o['components'][2]['onClick'].insert(0, listener(store, 'GamePanel', 'Show'))
        if o['id'] == help_btn:
            o['components'][2]['onClick'].insert(0, listener(helpp, 'GamePanel', 'Show'))
        if o['id'] == reset_btn:
            o['components'][2]['onClick'].insert(0, listener(resetd, 'GamePanel', 'Show'))
        if o['id'] == exit_btn:
            o['components'][2]['onClick'].insert(0, listener(exitd, 'GamePanel', 'Show'))
        if o['id'] == settings_btn:
            o['components'][2]['onClick'].insert(0, listener(settings, 'GamePanel', 'Show'))
    # The help button shows a question mark: a label over the button in place of an icon.
    for o in s.objects:
        if o.get('parent') == help_btn and o['name'] == 'Icon':
            o['components'] = [rt((0, 5), (140, 140)), txt('?', 96, '#ffffff')]

    wire_promotion(s, ctl, promo)
    s.component(ctl, promo)
    s.component(ctl, {'type': 'Velk_OfferWall', 'EnabeOfferWall': True, 'OfferWall': offer, 'SequenceID': 7,
                      'RewardCoins': 250})
    s.component(ctl, {'type': 'Velk_MainMenu', 'bgm': music, 'NextScene': 'LevelSelection', 'HelpScreen': helpp,
                      'ExitDialogue': exitd, 'SequenceID': 1, 'coins': coins})
    s.write(SCENES + 'MainMenu.json')


def cross_promotion(ui, canvas):
    """The banner of the publisher's other games, bottom right; returns the component to add."""
    s = ui.s
    # Bottom right on a landscape screen; above the link row on a portrait one.
    panel = s.obj('PromotionPanel', canvas, [rt((-40, 40), (520, 150), BR, pivot=(1, 0)),
                                             portrait((0, 320), (520, 150), BOTTOM, pivot=(0.5, 0))])
    banner = s.next_id
    s.obj('BannerPanel', panel, [stretch(), img('panel_light.png', sliced=True, ppu=0.8), btn(banner)])
    # Until the first game shows (a second after the scene starts) the icon is the more-games grid,
    # not an empty white square.
    icon = s.obj('Icon', banner, [rt((-180, 0), (120, 120)), img('icon_grid.png', raycast=False)])
    ui.label('MoreFrom', banner, 'MORE GAMES', (70, 34), (330, 40), 28, '#ffcf6a')
    name = ui.label('Name', banner, '', (70, -18), (330, 60), 42, '#ffffff')
    frame = s.next_id
    s.obj('FramePanel', panel, [rt((0, 0), (150, 150), (1, 0.5), pivot=(1, 0.5)), img('panel_light.png', sliced=True, ppu=0.8),
                                btn(frame)], active=False)
    frame_icon = s.obj('Icon', frame, [rt((0, 0), (120, 120)), img('icon_grid.png', raycast=False)])
    comp = {'type': 'Velk_CrossPromotion', 'EnabePromotion': True, 'Developr': 'Harrowind', 'PromoType': 'Banner',
            'RepeatRate': 5.0, 'PromotionPanel': panel, 'BannerPanel': banner, 'FramePanel': frame,
            'Icon_banner': icon, 'Icon_frame': frame_icon, 'Name_banner': name}
    return comp


def wire_promotion(s, ctl, comp):
    for o in s.objects:
        if o['id'] in (comp['BannerPanel'], comp['FramePanel']):
            o['components'][2]['onClick'] = [listener(ctl, 'Velk_CrossPromotion', 'OpenPromoGame')]


def offer_card(ui, canvas, ctl):
    """The rewarded-video offer: a card at the left edge that leaves the menu usable."""
    s = ui.s
    # Left of Play on a landscape screen; above it on a portrait one (Play and Store move down there).
    card = ui.panel('OfferWall', canvas, (40, -60), (460, 500), amin=LEFT, pivot=(0, 0.5), active=False)
    s.component(card, portrait((0, 200), (460, 500)))
    ui.icon('Gift', card, 'icon_gift.png', (-70, 165), (120, 120))
    ui.shadow_label('Title', card, 'FREE COINS', (0, 60), (420, 70), 50, '#ffd54a', offset=4)
    ui.label('Text', card, 'Watch a short video\nand earn 250 coins.', (0, -25), (420, 90), 30, '#dbe6ff')
    ui.button('Watch', card, 'WATCH', (0, -160), (320, 140), 'button_green.png',
              [listener(ctl, 'Velk_OfferWall', 'ShowRewardedVideo')], 44, icon='icon_video.png')
    ui.icon_button('Close', card, 'icon_close.png', (-10, -10), 140, 'button_red.png',
                   [listener(ctl, 'Velk_OfferWall', 'CloseOffer')], TR, pivot=(1, 1))
    return card


def settings_panel(ui, canvas):
    s = ui.s
    root = s.obj('Settings', canvas, [stretch(), img(None, '#050814d0'), {'type': 'GamePanel'}], active=False)
    p = ui.panel('Panel', root, (0, 0), (1300, 860))
    s.component(p, portrait((0, 0), (1060, 860)))
    ui.shadow_label('Title', p, 'SETTINGS', (0, 340), (700, 110), 80, '#ffb13b')
    sliders = {}
    for k, (key, caption, icon) in enumerate([('Music', 'MUSIC', 'icon_music.png'),
                                                ('Effects', 'EFFECTS', 'icon_speaker.png')]):
        y = 220 - k * 140
        ui.icon(key + 'Icon', p, icon, (-460, y), (80, 80))
        ui.label(key + 'Label', p, caption, (-260, y), (280, 70), 44, '#dbe6ff', 'MiddleLeft')
        bar = s.obj(key + 'Volume', p, [rt((200, y), (560, 56)), img('bar_frame.png', sliced=True, border=[15, 15, 15, 15])])
        fill = s.obj('Fill', bar, [rt((0, 0), (-10, -10), (0, 0), (0.5, 1)), img('bar_fill_green.png', sliced=True,
                                                                           border=[14, 14, 14, 14], raycast=False)])
        s.component(bar, {'type': 'Slider', 'minValue': 0, 'maxValue': 100, 'wholeNumbers': True, 'value': 100,
                          'fillRect': fill, 'targetGraphic': bar})
        sliders[key] = bar
    ui.icon('QualityIcon', p, 'icon_star.png', (-460, -70), (80, 80))
    ui.label('QualityLabel', p, 'GRAPHICS', (-260, -70), (280, 70), 44, '#dbe6ff', 'MiddleLeft')
    quality = s.next_id
    s.obj('GraphicsQuality', p, [rt((200, -70), (560, 140)), img('panel_light.png', sliced=True, ppu=0.8)])
    caption = ui.label('Caption', quality, 'High', (0, 0), (560, 80), 44, '#ffffff')
    s.component(quality, {'type': 'Dropdown', 'captionText': caption, 'itemHeight': 140,
                          'options': [{'text': 'Low'}, {'text': 'Medium'}, {'text': 'High'}], 'value': 2})
    ui.icon('HandIcon', p, 'icon_hand.png', (-460, -240), (80, 80))
    ui.label('HandLabel', p, 'LEFT-HANDED', (-260, -240), (300, 70), 44, '#dbe6ff', 'MiddleLeft')
    toggle = ui.button('LeftHanded', p, 'OFF', (200, -240), (300, 140), 'button_blue.png', [], 48)
    label = [o for o in s.objects if o.get('parent') == toggle and o['name'] == 'Label'][0]['id']
    ui.icon_button('Close', p, 'icon_close.png', (-20, -20), 140, 'button_red.png', [listener(root, 'GamePanel', 'Hide')],
                   TR, pivot=(1, 1))
    s.component(root, {'type': 'GameSettingsPanel', 'MusicVolume': sliders['Music'], 'EffectsVolume': sliders['Effects'],
                       'GraphicsQuality': quality, 'LeftHandedLabel': label})
    for o in s.objects:
        if o['id'] == toggle:
            o['components'][2]['onClick'].insert(0, listener(root, 'GameSettingsPanel', 'ToggleLeftHanded'))
    return root


def overlay(ui, s, canvas, pos=(40, -170)):
    """The frame-rate overlay, off until F3 is released."""
    label = s.obj('FrameRate', canvas, [rt(pos, (900, 300), TL, pivot=(0, 1)), txt('', 28, '#ffffff', 'UpperLeft')])
    s.obj('FrameRateCounter', comps=[{'type': 'EasyFramerateCounter', 'PcSpecs': True, 'QualitySpecs': True,
                                      'visible': False, 'keyCode': 'F3', 'FramerateCounterText': label}])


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
    s.component(p, portrait((0, 0), (1060, 1100)))
    ui.shadow_label('Title', p, 'STORE', (0, 350), (500, 110), 84, '#ffb13b')
    coins = ui.coin_counter(p, (-200, -70), TR, (1, 0.5))  # clear of the close button
    view = s.obj('Viewport', p, [rt((0, -20), (1560, 560)), portrait((0, -60), (1000, 560)), img(None, '#0a1224a0'),
                                 {'type': 'RectMask'}])
    content = s.obj('Content', view, [rt((0, 0), (len(STORE_ITEMS) * 380 + 20, 520), LEFT, pivot=(0, 0.5))])
    s.component(view, {'type': 'ScrollRect', 'content': content, 'horizontal': True, 'vertical': False})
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
    ui.icon_button('Close', p, 'icon_close.png', (-20, -20), 140, 'button_red.png',
                   [listener(store, 'Velk_StoreManager', 'CloseStore')], TR, pivot=(1, 1))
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
                                   portrait((-240 + (i % 2) * 480, 380 - (i // 2) * 380), (400, 320)),
                                   img('panel_light.png', sliced=True), btn(b)])
        ui.label('Number', b, str(i + 1), (0, 40), (300, 180), 150, '#ffffff')
        ui.label('Name', b, names[i], (0, -100), (380, 60), 38, '#ffcf6a')
        s.obj('Lock', b, [rt((0, 0), (0, 0), (0, 0), (1, 1)), img(None, '#0a1020b0', raycast=False)], active=False)
        lock = s.objects[-1]['id']
        ui.icon('LockIcon', lock, 'icon_lock.png', (0, 20), (150, 150))
    overlay(ui, s, canvas, (40, -200))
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
    s.obj('Main Camera', tag='MainCamera', position=[0.2, 1.35, -5.9], rotation=[4, 0, 0],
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
        # The robot idles on its stand (the game's own controller, standing still) while it turns.
        o = s.obj('Robot%d' % i, players, position=[0, 0, 0], rotation=[0, 200, 0], active=(i == 0),
                  comps=[{'type': 'Animator', 'controller': 'controllers/Robot.json', 'avatar': 'rigs/Robot.json',
                          'applyRootMotion': False},
                         {'type': 'ModelTurntable', 'DegreesPerSecond': 35}])
        s.obj('Model', o, comps=[{'type': 'ModelInstance', 'model': 'models/robots/Robot%d.gltf' % i}])
        robot_objects.append(o)

    canvas = ui.canvas()
    coins = top_bar(ui, canvas, 'CHOOSE YOUR ROBOT', [listener(ctl, 'Velk_PlayerSelection', 'BackBtn')])
    stats = ui.panel('Stats', canvas, (50, 0), (520, 520), amin=LEFT, pivot=(0, 0.5))
    s.component(stats, portrait((0, 240), (520, 520), BOTTOM, pivot=(0.5, 0)))  # above Buy and Play
    name = ui.label('RobotName', stats, '', (0, 200), (520, 80), 56, '#ffb13b')
    bars = {}
    for k, stat in enumerate(['Strength', 'Speed', 'Combo', 'Stamina']):
        y = 90 - k * 95
        ui.label(stat + 'Label', stats, stat.upper(), (-230, y + 28), (300, 44), 32, '#b8c7e6', 'MiddleLeft',
                 pivot=(0, 0.5))
        frame = s.obj(stat + 'Frame', stats, [rt((0, y - 14), (450, 40)),
                                              img('bar_frame.png', sliced=True, border=[15, 15, 15, 15])])
        bars[stat] = s.obj(stat + '_Bar', frame, [rt((0, 0), (-8, -8), (0, 0), (1, 1)), img('bar_fill.png', fill=0.5)])
    # The arrows flank the robot on its stand, in the middle of the screen on any shape.
    prev = ui.icon_button('Previous', canvas, 'icon_left.png', (-310, 40), 150, 'button_blue.png',
                          [listener(ctl, 'Velk_PlayerSelection', 'Previous')])
    nxt = ui.icon_button('Next', canvas, 'icon_right.png', (310, 40), 150, 'button_blue.png',
                         [listener(ctl, 'Velk_PlayerSelection', 'Next')])
    buy = s.next_id
    s.obj('Buy', canvas, [rt((-510, 120), (440, 140), BOTTOM), portrait((40, 120), (440, 140), BL, pivot=(0, 0.5)),
                          img('button_green.png', sliced=True),
                          btn(buy, ui.clicks([listener(ctl, 'Velk_PlayerSelection', 'Buy')]))])
    s.obj('Price', buy, [rt((40, 4), (0, 0), (0, 0), (1, 1)), txt('0', 56)])
    ui.icon('CoinIcon', buy, 'icon_coin.png', (-150, 4), (76, 76))
    play = ui.button('Play', canvas, 'PLAY', (-60, 120), (480, 160), 'button_orange.png',
                     [listener(ctl, 'Velk_PlayerSelection', 'PlayLevel')], 80, icon='icon_play.png', amin=BR,
                     pivot=(1, 0.5))
    overlay(ui, s, canvas, (40, -200))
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


def house_ads():
    """content/templates/menus/HouseAds.json: the desktop build's ad panels over every scene."""
    s = SceneFile()
    ui = Ui(s)
    root = s.obj('HouseAds', comps=[{'type': 'Canvas', 'sortingOrder': 100}, scaler(), stretch()])
    # Interstitial: the whole screen, one game, install or close.
    inter = s.obj('Interstitial', root, [stretch(), img(None, '#02040ae8')], active=False)
    ip = ui.panel('Panel', inter, (0, 0), (1300, 820), 'panel_light.png')
    s.component(ip, portrait((0, 0), (1060, 820)))
    ui.label('Tag', ip, 'AD', (60, -40), (80, 44), 30, '#0b1220', amin=TL)
    s.objects[-1]['components'].insert(1, img('button_orange.png', sliced=True, ppu=0.4, raycast=False))
    ui.label('From', ip, 'MORE FROM THE MAKERS OF IRONHORN', (0, 330), (960, 60), 40, '#ffcf6a')
    icon = s.obj('Icon', ip, [rt((0, 80), (360, 360)), img(None, raycast=False)])
    name = ui.label('Name', ip, '', (0, -160), (960, 100), 76, '#ffffff')
    install = ui.button('Install', ip, 'GET IT FREE', (0, -300), (520, 140), 'button_green.png', [], 52)
    close = ui.icon_button('Close', ip, 'icon_close.png', (-20, -20), 140, 'button_red.png', [], TR, pivot=(1, 1))
    # Banner: a strip at the bottom.
    banner = s.next_id
    s.obj('Banner', root, [rt((0, 20), (1040, 150), BOTTOM, pivot=(0.5, 0)), img('panel_light.png', sliced=True, ppu=0.8),
                           btn(banner)], active=False)
    b_icon = s.obj('Icon', banner, [rt((-430, 0), (120, 120)), img(None, raycast=False)])
    ui.label('Ad', banner, 'AD', (-330, 40), (80, 40), 28, '#ffcf6a')
    b_name = ui.label('Name', banner, '', (0, 0), (540, 80), 52, '#ffffff')
    s.obj('Play', banner, [rt((380, 0), (220, 100)), img('button_green.png', sliced=True, ppu=0.7, raycast=False)])
    ui.label('Label', s.objects[-1]['id'], 'PLAY', (0, 3), (220, 90), 44)
    # Rewarded video: a trailer card that counts down; it may be skipped.
    rew = s.obj('Rewarded', root, [stretch(), img('bg_loading.png')], active=False)
    ui.label('Sponsored', rew, 'SPONSORED VIDEO', (0, -90), (1000, 70), 44, '#ffcf6a', amin=TOP)
    r_icon = s.obj('Icon', rew, [rt((0, 90), (420, 420)), img(None, raycast=False)])
    r_name = ui.label('Name', rew, '', (0, -190), (1000, 100), 80, '#ffffff')
    countdown = ui.label('Countdown', rew, 'Reward in 5', (0, -290), (900, 70), 48, '#b8ffb0')
    frame = s.obj('BarFrame', rew, [rt((0, 80), (1000, 40), BOTTOM), img('bar_frame.png', sliced=True,
                                                                         border=[15, 15, 15, 15])])
    bar = s.obj('Bar', frame, [rt((0, 0), (-8, -8), (0, 0), (1, 1)), img('bar_fill_green.png', fill=0)])
    skip = ui.button('Skip', rew, 'SKIP', (-60, -60), (260, 140), 'button_grey.png', [], 44, amin=TR, pivot=(1, 1))
    wires = {install: 'OpenInterstitialGame', close: 'CloseInterstitial', banner: 'OpenBannerGame', skip: 'SkipVideo'}
    for o in s.objects:
        if o['id'] in wires:
            o['components'][2]['onClick'].insert(0, listener(root, 'HouseAdPanel', wires[o['id']]))
    s.component(root, {'type': 'HouseAdPanel', 'Interstitial': inter, 'InterstitialIcon': icon, 'InterstitialName': name,
                       'Banner': banner, 'BannerIcon': b_icon, 'BannerName': b_name, 'Rewarded': rew,
                       'RewardedIcon': r_icon, 'RewardedName': r_name, 'RewardedCountdown': countdown,
                       'RewardedBar': bar, 'VideoSeconds': 5.0})
    os.makedirs('content/templates/menus', exist_ok=True)
    s.write('content/templates/menus/HouseAds.json')


if __name__ == '__main__':
    house_ads()
    consent()
    splash()
    main_menu()
    level_selection()
    player_selection()
