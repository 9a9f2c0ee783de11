#!/usr/bin/env python3
"""Draws the menus' sprites: backgrounds, sliced panels and buttons, icons, the game-over picture
and the cross-promotion icons of the made-up publisher games. Writes content/sprites/menus/*.png and
content/Resources/CrossPromotion/Icons/<Developer>/<bundleid>.png. Run from the repository root."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_paint import Canvas, hexc, mix, vgrad, rgrad  # noqa: E402

OUT = 'content/sprites/menus'
WHITE = (1, 1, 1, 1)
SHADOW = (0, 0, 0, 0.35)


def save(c, name):
    os.makedirs(OUT, exist_ok=True)
    c.save(os.path.join(OUT, name))


# ---------- sliced panels and buttons (96 x 96, borders of 32 px) ----------

def button(name, top, bottom, rim):
    c = Canvas(96, 96)
    c.rrect(2, 6, 94, 94, 26, SHADOW)                 # drop shadow under the face
    c.rrect(2, 2, 94, 88, 26, hexc(rim))              # darker rim
    c.rrect(6, 5, 90, 82, 22, vgrad(5, hexc(top), 82, hexc(bottom)))
    c.rrect(12, 8, 84, 30, 12, (1, 1, 1, 0.22))       # glossy highlight
    save(c, name)


def panel(name, top, bottom, rim, alpha=0.96):
    c = Canvas(96, 96)
    c.rrect(0, 0, 96, 96, 30, hexc(rim, alpha))
    c.rrect(4, 4, 92, 92, 26, vgrad(4, hexc(top, alpha), 92, hexc(bottom, alpha)))
    c.rrect(10, 6, 86, 9, 2, (1, 1, 1, 0.10))
    save(c, name)


def bar_frame():
    c = Canvas(64, 32)
    c.rrect(0, 0, 64, 32, 15, hexc('0b1220'))
    c.rrect(2, 2, 62, 30, 13, hexc('1c2a44'))
    save(c, 'bar_frame.png')


def bar_fill(name, c0, c1):
    c = Canvas(128, 32)
    c.rrect(0, 0, 128, 32, 14, lambda x, y: mix(hexc(c0), hexc(c1), x / 128))
    c.rrect(4, 3, 124, 12, 5, (1, 1, 1, 0.28))
    save(c, name)


# ---------- icons (128 x 128, drawn in white or full colour) ----------

def icon(name, draw, size=128):
    c = Canvas(size, size)
    draw(c, size)
    save(c, name)


def coin(c, s):
    k = s / 128
    c.circle(64 * k, 68 * k, 56 * k, hexc('a86b00'))
    c.circle(64 * k, 62 * k, 56 * k, rgrad(50 * k, 45 * k, 70 * k, hexc('ffe680'), hexc('f5a800')))
    c.ring(64 * k, 62 * k, 42 * k, 6 * k, hexc('c98500'))
    c.rrect(52 * k, 36 * k, 76 * k, 88 * k, 6 * k, hexc('c98500'))
    c.rrect(55 * k, 39 * k, 73 * k, 85 * k, 4 * k, hexc('ffe27a'))
    c.circle(44 * k, 40 * k, 8 * k, (1, 1, 1, 0.6))


def lock(c, s):
    c.ring(64, 50, 24, 12, hexc('c7d2e0'), 180, 360)
    c.capsule(40, 50, 40, 62, 6, hexc('c7d2e0'))
    c.capsule(88, 50, 88, 62, 6, hexc('c7d2e0'))
    c.rrect(26, 58, 102, 118, 14, vgrad(58, hexc('ffd54a'), 118, hexc('e08e00')))
    c.circle(64, 82, 9, hexc('5a3b00'))
    c.rrect(60, 84, 68, 102, 3, hexc('5a3b00'))


def star(c, s):
    c.star(64, 68, 58, 26, hexc('b86b00'))
    c.star(64, 64, 58, 26, vgrad(10, hexc('fff27a'), 110, hexc('ffaa00')))


def star_empty(c, s):
    c.star(64, 64, 58, 26, hexc('3a4660'))


def gear(c, s):
    for i in range(8):
        a = math.radians(i * 45)
        c.capsule(64 + 34 * math.cos(a), 64 + 34 * math.sin(a), 64 + 50 * math.cos(a), 64 + 50 * math.sin(a), 10, WHITE)
    c.circle(64, 64, 40, WHITE)
    c.circle(64, 64, 16, (0, 0, 0, 0))
    c.shape(lambda x, y: 16 - math.hypot(x - 64, y - 64), (0, 0, 128, 128), (0, 0, 0, 0))


def cut_circle(c, cx, cy, r):
    """Makes a round hole (clears alpha) where a white icon needs one."""
    for y in range(int(cy - r - 2), int(cy + r + 2)):
        for x in range(int(cx - r - 2), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r
            cov = max(0.0, min(1.0, 0.5 - d))
            i = (y * c.w + x) * 4
            c.px[i + 3] *= (1 - cov)


def gear_icon(c, s):
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        c.capsule(64 + 30 * math.cos(a), 64 + 30 * math.sin(a), 64 + 48 * math.cos(a), 64 + 48 * math.sin(a), 11, WHITE)
    c.circle(64, 64, 38, WHITE)
    cut_circle(c, 64, 64, 15)


def cart(c, s):
    c.poly([(14, 26), (30, 26), (44, 84), (104, 84), (116, 40), (36, 40)], WHITE)
    cut = [(44, 50), (104, 50), (98, 74), (50, 74)]
    c.poly(cut, hexc('2b6cd6'))
    c.circle(52, 102, 11, WHITE)
    c.circle(96, 102, 11, WHITE)


def play(c, s):
    c.poly([(40, 22), (108, 64), (40, 106)], WHITE)


def arrow_left(c, s):
    c.poly([(84, 14), (34, 64), (84, 114), (100, 98), (66, 64), (100, 30)], WHITE)


def arrow_right(c, s):
    c.poly([(44, 14), (94, 64), (44, 114), (28, 98), (62, 64), (28, 30)], WHITE)


def back(c, s):
    c.poly([(16, 64), (58, 24), (58, 48), (112, 48), (112, 80), (58, 80), (58, 104)], WHITE)


def power(c, s):
    c.ring(64, 68, 38, 14, WHITE, -60, 240)
    c.capsule(64, 18, 64, 62, 8, WHITE)


def reset(c, s):
    c.ring(64, 64, 38, 14, WHITE, -200, 90)
    c.poly([(92, 40), (118, 66), (118, 26)], WHITE)
    c.poly([(84, 30), (118, 20), (110, 58)], WHITE)


def grid(c, s):
    for x in (18, 70):
        for y in (18, 70):
            c.rrect(x, y, x + 40, y + 40, 10, WHITE)


def close(c, s):
    c.capsule(32, 32, 96, 96, 11, WHITE)
    c.capsule(96, 32, 32, 96, 11, WHITE)


def music(c, s):
    c.capsule(54, 22, 54, 92, 6, WHITE)
    c.capsule(102, 14, 102, 80, 6, WHITE)
    c.poly([(50, 16), (106, 6), (106, 30), (50, 40)], WHITE)
    c.circle(40, 94, 17, WHITE)
    c.circle(88, 82, 17, WHITE)


def speaker(c, s):
    c.poly([(16, 48), (40, 48), (70, 20), (70, 108), (40, 80), (16, 80)], WHITE)
    c.ring(70, 64, 24, 9, WHITE, -45, 45)
    c.ring(70, 64, 44, 9, WHITE, -45, 45)


def video(c, s):
    c.rrect(10, 28, 92, 100, 14, WHITE)
    c.poly([(92, 56), (120, 36), (120, 92), (92, 72)], WHITE)
    c.poly([(40, 46), (66, 64), (40, 82)], hexc('2aa84a'))


def hand(c, s):
    # A left hand's outline: palm and four fingers with the thumb to the right.
    c.rrect(34, 58, 96, 116, 22, WHITE)
    for i, x in enumerate((38, 54, 70, 86)):
        c.capsule(x + 4, 66, x + 4, 22 + abs(i - 1.5) * 6, 8, WHITE)
    c.capsule(40, 80, 16, 56, 9, WHITE)


def trophy(c, s):
    gold = vgrad(14, hexc('fff07a'), 100, hexc('f0a000'))
    c.ring(32, 44, 18, 8, hexc('f0b000'), 90, 270)
    c.ring(96, 44, 18, 8, hexc('f0b000'), -90, 90)
    c.poly([(30, 16), (98, 16), (92, 56), (64, 80), (36, 56)], gold)
    c.rrect(56, 76, 72, 100, 3, hexc('e09a00'))
    c.rrect(36, 98, 92, 116, 6, hexc('8a5a20'))


def gift(c, s):
    c.rrect(16, 50, 112, 116, 8, hexc('e53935'))
    c.rrect(10, 36, 118, 56, 6, hexc('ff5a52'))
    c.rect(56, 36, 72, 116, hexc('ffd54a'))
    c.ring(48, 30, 13, 8, hexc('ffd54a'))
    c.ring(80, 30, 13, 8, hexc('ffd54a'))


def ammo(c, s):
    for i, x in enumerate((26, 56, 86)):
        c.rrect(x, 40, x + 20, 108, 4, hexc('d08a2a'))
        c.poly([(x, 42), (x + 10, 12), (x + 20, 42)], hexc('ffd27a'))
        c.rect(x, 96, x + 20, 102, hexc('8a5a10'))


def health(c, s):
    c.rrect(14, 14, 114, 114, 24, hexc('f2f2f2'))
    c.rrect(52, 28, 76, 100, 4, hexc('e53935'))
    c.rrect(28, 52, 100, 76, 4, hexc('e53935'))


def missile(c, s):
    c.capsule(30, 98, 92, 36, 14, hexc('d0d6e0'))
    c.poly([(82, 26), (112, 16), (102, 46)], hexc('e53935'))
    c.poly([(22, 82), (12, 116), (46, 106)], hexc('e53935'))
    c.circle(24, 104, 9, hexc('ffb13b'))


def turbo(c, s):
    c.poly([(70, 8), (26, 72), (58, 72), (46, 120), (102, 48), (68, 48), (84, 8)], vgrad(8, hexc('fff27a'), 120, hexc('ff8a00')))


# ---------- backgrounds (960 x 540) ----------

def skyline(c, rnd, base, colour, hmin, hmax, wmin, wmax, lit):
    x = -10
    while x < c.w:
        w = rnd.randint(wmin, wmax)
        h = rnd.randint(hmin, hmax)
        c.rect(x, base - h, x + w, base + 2, colour)
        if rnd.random() < 0.3:
            c.rect(x + w * 0.4, base - h - rnd.randint(8, 30), x + w * 0.55, base - h, colour)
        if lit:
            for wy in range(int(base - h + 8), int(base - 6), 14):
                for wx in range(int(x + 5), int(x + w - 6), 11):
                    if rnd.random() < 0.22:
                        c.rect(wx, wy, wx + 5, wy + 7, hexc('ffcf6a', 0.75))
        x += w + rnd.randint(0, 6)


def bg_main():
    rnd = random.Random(7)
    c = Canvas(960, 540)
    c.fill(lambda x, y: mix(hexc('1b1040'), hexc('ff7a2e'), (y / 540) ** 1.6))
    c.circle(700, 330, 90, rgrad(700, 330, 90, hexc('fff1b0'), hexc('ffb347')))
    c.circle(700, 330, 150, rgrad(700, 330, 150, hexc('ffb347', 0.35), hexc('ffb347', 0.0)))
    for _ in range(70):
        c.circle(rnd.uniform(0, 960), rnd.uniform(0, 200), rnd.uniform(0.6, 1.6), (1, 1, 1, rnd.uniform(0.3, 0.9)))
    skyline(c, rnd, 420, hexc('3a1f4f'), 60, 170, 30, 70, False)
    skyline(c, rnd, 450, hexc('22123a'), 40, 140, 40, 90, True)
    c.rect(0, 448, 960, 540, vgrad(448, hexc('140a22'), 540, hexc('07040d')))
    # A road running to the horizon, with its centre line.
    c.poly([(380, 452), (580, 452), (900, 540), (60, 540)], hexc('1d1b26'))
    for i in range(6):
        t0, t1 = i / 6, (i + 0.5) / 6
        y0, y1 = 452 + 88 * t0 ** 1.3, 452 + 88 * t1 ** 1.3
        c.poly([(478 - 2 - 6 * t0, y0), (482 + 2 + 6 * t0, y0), (482 + 2 + 6 * t1, y1), (478 - 2 - 6 * t1, y1)],
               hexc('ffcc55', 0.8))
    # Vignette.
    c.fill(lambda x, y: (0, 0, 0, 0.55 * min(1.0, (math.hypot((x - 480) / 480, (y - 270) / 270) / 1.3) ** 2)))
    save(c, 'bg_main.png')


def bg_levels():
    rnd = random.Random(3)
    c = Canvas(960, 540)
    c.fill(lambda x, y: mix(hexc('0d2140'), hexc('06101f'), math.hypot(x - 480, y - 250) / 560))
    for x in range(0, 960, 40):
        c.rect(x, 0, x + 1, 540, hexc('3d7bd9', 0.12))
    for y in range(0, 540, 40):
        c.rect(0, y, 960, y + 1, hexc('3d7bd9', 0.12))
    # Circuit traces with nodes: a city map seen from above.
    for _ in range(26):
        x, y = rnd.randrange(0, 960, 40), rnd.randrange(0, 540, 40)
        for _ in range(rnd.randint(2, 5)):
            if rnd.random() < 0.5:
                nx, ny = x + rnd.choice((-1, 1)) * rnd.randint(1, 4) * 40, y
            else:
                nx, ny = x, y + rnd.choice((-1, 1)) * rnd.randint(1, 3) * 40
            c.capsule(x, y, nx, ny, 2, hexc('49a6ff', 0.35))
            x, y = nx, ny
        c.circle(x, y, 5, hexc('7cc4ff', 0.6))
    c.fill(lambda x, y: (0, 0, 0, 0.5 * min(1.0, (math.hypot((x - 480) / 480, (y - 270) / 270) / 1.3) ** 2)))
    save(c, 'bg_levels.png')


def bg_loading():
    c = Canvas(480, 270)
    c.fill(lambda x, y: mix(hexc('101a30'), hexc('04070f'), math.hypot(x - 240, y - 135) / 280))
    for i in range(12):
        a = math.radians(i * 30)
        c.capsule(240, 135, 240 + 400 * math.cos(a), 135 + 400 * math.sin(a), 18, hexc('ff8a2a', 0.05))
    save(c, 'bg_loading.png')


# ---------- the game-over picture (512 x 512) ----------

def game_over():
    rnd = random.Random(11)
    c = Canvas(512, 512)
    c.circle(256, 256, 250, rgrad(256, 240, 250, hexc('7a1010'), hexc('1a0406')))
    c.ring(256, 256, 244, 10, hexc('ff4a3a'))
    # Smoke puffs rising behind the head.
    for i in range(9):
        x = 256 + rnd.uniform(-70, 70)
        y = 150 - i * 14 + rnd.uniform(-8, 8)
        c.circle(x, y, 34 + i * 3, (0.25, 0.22, 0.22, 0.35))
    # The fallen robot's head, tilted, with a cracked visor and dead eyes.
    ang = math.radians(-14)

    def rot(px, py, cx=256, cy=290):
        dx, dy = px - cx, py - cy
        return (cx + dx * math.cos(ang) - dy * math.sin(ang), cy + dx * math.sin(ang) + dy * math.cos(ang))

    def rpoly(pts, col):
        c.poly([rot(x, y) for x, y in pts], col)
    rpoly([(150, 190), (362, 190), (380, 230), (380, 380), (340, 410), (172, 410), (132, 380), (132, 230)], hexc('2b3340'))
    rpoly([(158, 198), (354, 198), (370, 232), (370, 372), (334, 400), (178, 400), (142, 372), (142, 232)],
          hexc('8d9bb0'))
    rpoly([(170, 240), (342, 240), (352, 320), (160, 320)], hexc('0e1420'))
    # Cracks across the visor.
    for (x0, y0, x1, y1) in [(250, 240, 232, 276), (232, 276, 256, 300), (256, 300, 240, 320), (232, 276, 196, 284),
                             (256, 300, 300, 292)]:
        a, b = rot(x0, y0), rot(x1, y1)
        c.capsule(a[0], a[1], b[0], b[1], 2.2, hexc('9fd8ff'))
    for ex in (205, 305):
        a, b = rot(ex - 20, 262), rot(ex + 20, 298)
        c.capsule(a[0], a[1], b[0], b[1], 6, hexc('ff3b30'))
        a, b = rot(ex + 20, 262), rot(ex - 20, 298)
        c.capsule(a[0], a[1], b[0], b[1], 6, hexc('ff3b30'))
    # A broken horn on top and bolts on the cheeks.
    rpoly([(240, 190), (272, 190), (262, 130), (256, 150)], hexc('ffb020'))
    for bx in (160, 352):
        p = rot(bx, 360)
        c.circle(p[0], p[1], 9, hexc('4a5568'))
    # Sparks.
    for _ in range(24):
        a = rnd.uniform(0, math.tau)
        r = rnd.uniform(150, 220)
        x, y = 256 + r * math.cos(a), 280 + r * math.sin(a) * 0.8
        c.capsule(x, y, x + 10 * math.cos(a), y + 10 * math.sin(a), 2, hexc('ffd76a', 0.9))
    save(c, 'game_over.png')


# ---------- cross-promotion icons of the made-up publisher games ----------

def promo_icons():
    base = 'content/Resources/CrossPromotion/Icons/Harrowind'
    os.makedirs(base, exist_ok=True)

    def out(c, bundle):
        c.save(os.path.join(base, bundle + '.png'))

    def tile(top, bottom):
        c = Canvas(128, 128)
        c.rrect(0, 0, 128, 128, 28, vgrad(0, hexc(top), 128, hexc(bottom)))
        return c

    c = tile('52b6ff', '1f5fbf')  # Sky Harbor: a plane over clouds
    c.circle(34, 96, 20, (1, 1, 1, 0.9))
    c.circle(58, 90, 26, (1, 1, 1, 0.9))
    c.circle(86, 98, 18, (1, 1, 1, 0.9))
    c.poly([(20, 60), (108, 44), (116, 52), (30, 70)], WHITE)
    c.poly([(58, 52), (84, 22), (94, 26), (78, 54)], WHITE)
    c.poly([(52, 64), (72, 88), (82, 86), (70, 62)], WHITE)
    out(c, 'com.harrowind.skyharbor')

    c = tile('ff6a3d', 'b3202a')  # Drift Kings: a racing car
    c.poly([(14, 84), (30, 62), (72, 56), (100, 66), (116, 80), (116, 92), (14, 92)], hexc('ffe14a'))
    c.poly([(38, 64), (70, 60), (88, 68), (40, 70)], hexc('2a2a38'))
    c.circle(38, 94, 13, hexc('1c1c24'))
    c.circle(94, 94, 13, hexc('1c1c24'))
    c.circle(38, 94, 5, hexc('c0c0c8'))
    c.circle(94, 94, 5, hexc('c0c0c8'))
    for i in range(3):
        c.capsule(4, 60 + i * 10, 20, 60 + i * 10, 2, (1, 1, 1, 0.7))
    out(c, 'com.harrowind.driftkings')

    c = tile('8be36b', '2e8f3a')  # Tiny Farm: a red barn
    c.rect(0, 96, 128, 128, hexc('5aa83a'))
    c.poly([(28, 60), (64, 30), (100, 60), (100, 104), (28, 104)], hexc('d93b30'))
    c.poly([(22, 62), (64, 26), (106, 62), (100, 66), (64, 36), (28, 66)], hexc('f2f2f2'))
    c.rect(52, 72, 76, 104, hexc('f2f2f2'))
    c.rect(56, 76, 72, 104, hexc('8a2020'))
    out(c, 'com.harrowind.tinyfarm')

    c = tile('3a1f6e', '12082a')  # Neon Blocks: falling blocks
    for (x, y, col) in [(24, 70, 'ff3fa4'), (46, 70, 'ff3fa4'), (46, 92, 'ff3fa4'), (68, 92, '3fe0ff'),
                        (90, 92, '3fe0ff'), (90, 70, '3fe0ff'), (68, 30, 'ffe33f'), (68, 48, 'ffe33f'),
                        (46, 48, 'ffe33f'), (24, 92, '7dff5a')]:
        c.rrect(x, y, x + 20, y + 20, 4, hexc(col))
    out(c, 'com.harrowind.neonblocks')

    c = tile('1fb5c9', '0a3d66')  # Deep Dive: a submarine among bubbles
    c.rrect(20, 58, 100, 90, 16, hexc('ffc53a'))
    c.rrect(50, 44, 74, 62, 5, hexc('ffc53a'))
    c.rect(60, 30, 64, 46, hexc('ffc53a'))
    for x in (40, 60, 80):
        c.circle(x, 74, 6, hexc('2a6f9a'))
    c.poly([(100, 66), (116, 56), (116, 92), (100, 82)], hexc('e0a020'))
    for (x, y, r) in [(26, 34, 5), (36, 22, 3), (100, 30, 6), (110, 16, 3)]:
        c.ring(x, y, r, 2, (1, 1, 1, 0.8))
    out(c, 'com.harrowind.deepdive')


def main():
    button('button_orange.png', 'ffb13b', 'f0641e', 'a33a0a')
    button('button_blue.png', '4fa3ff', '1f5fd0', '143c85')
    button('button_green.png', '6be36b', '24a447', '146a2a')
    button('button_red.png', 'ff6b5a', 'd0302a', '861a16')
    button('button_grey.png', '8a94a6', '5a6478', '373e4c')
    panel('panel.png', '1e2b47', '121a2e', '4c6ea8')
    panel('panel_light.png', '2d3e63', '1f2c4a', '7fa3e0')
    bar_frame()
    bar_fill('bar_fill.png', 'ff8a2a', 'ffd54a')
    bar_fill('bar_fill_green.png', '2ed06a', 'b6ff5a')
    for name, fn in [('icon_coin.png', coin), ('icon_lock.png', lock), ('icon_star.png', star),
                     ('icon_star_empty.png', star_empty), ('icon_gear.png', gear_icon), ('icon_cart.png', cart),
                     ('icon_play.png', play), ('icon_left.png', arrow_left), ('icon_right.png', arrow_right),
                     ('icon_back.png', back), ('icon_power.png', power), ('icon_reset.png', reset),
                     ('icon_grid.png', grid), ('icon_close.png', close), ('icon_music.png', music),
                     ('icon_speaker.png', speaker), ('icon_video.png', video), ('icon_hand.png', hand),
                     ('icon_trophy.png', trophy), ('icon_gift.png', gift), ('icon_ammo.png', ammo),
                     ('icon_health.png', health), ('icon_missile.png', missile), ('icon_turbo.png', turbo)]:
        icon(name, fn)
    bg_main()
    bg_levels()
    bg_loading()
    game_over()
    promo_icons()


if __name__ == '__main__':
    main()
