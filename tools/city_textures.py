"""The city's procedural textures (content/textures/city/*.png), painted pixel by pixel so the same
files come out of every run. Each one tiles seamlessly; the city's meshes repeat them over their
surfaces at the size in metres given in TEXTURES (see tools/make_gameplay_world.py)."""
import math
import os

from city_kit import Noise, mix, write_png

SIZE = 128  # pixels a side: small enough for phones, big enough to read windows and paving


def speckle(seed, base, amount, period=16, fine=0.5):
    coarse, grain = Noise(seed, period), Noise(seed + 1, 64)
    def pixel(x, y):
        n = coarse.at(x * period / SIZE, y * period / SIZE) - 0.5
        g = grain.at(x * 64 / SIZE, y * 64 / SIZE) - 0.5
        k = amount * (n + fine * g)
        return (base[0] + k, base[1] + k, base[2] + k * 0.9)
    return pixel


def asphalt():
    return speckle(11, (74, 76, 80), 34, period=32, fine=1.2)


def tiles(seed, base, joint, cells):
    """Square paving slabs, `cells` to a side, with darker joints and a little shade per slab."""
    rough, slab = speckle(seed, base, 18), Noise(seed + 7, cells)
    step = SIZE // cells
    def pixel(x, y):
        if x % step == 0 or y % step == 0:
            return joint
        c = rough(x, y)
        k = (slab.at(x // step + 0.5, y // step + 0.5) - 0.5) * 16
        return (c[0] + k, c[1] + k, c[2] + k)
    return pixel


def stone_blocks(seed, base):
    """Quay masonry: courses of long blocks, each course offset by half a block."""
    rough, shade = speckle(seed, base, 30), Noise(seed + 3, 8)
    course, block = SIZE // 4, SIZE // 2
    def pixel(x, y):
        row = y // course
        xs = (x + (block // 2) * (row % 2)) % SIZE
        if y % course < 2 or xs % block < 2:
            return (base[0] * 0.55, base[1] * 0.55, base[2] * 0.55)
        c = rough(x, y)
        k = (shade.at(xs // block + row * 3.1, row + 0.5) - 0.5) * 26
        return (c[0] + k, c[1] + k, c[2] + k)
    return pixel


def grass():
    blotch, blade = Noise(21, 8), Noise(22, 64)
    def pixel(x, y):
        b = blotch.at(x * 8 / SIZE, y * 8 / SIZE)
        g = blade.at(x * 64 / SIZE, y * 64 / SIZE)
        c = mix((70, 128, 48), (104, 160, 62), b)
        return (c[0] + (g - 0.5) * 30, c[1] + (g - 0.5) * 36, c[2] + (g - 0.5) * 16)
    return pixel


def water():
    swell, ripple = Noise(31, 4), Noise(32, 16)
    def pixel(x, y):
        s = swell.at(x * 4 / SIZE, y * 4 / SIZE)
        r = ripple.at(x * 16 / SIZE, y * 16 / SIZE + s * 2)
        c = mix((28, 86, 122), (46, 120, 152), s)
        crest = max(0.0, r - 0.72) * 3.5  # light on the tops of ripples
        return mix(c, (200, 226, 236), min(crest, 1.0))
    return pixel


def planks():
    grain, tone = Noise(41, 32), Noise(42, 4)
    plank = SIZE // 8
    def pixel(x, y):
        row = y // plank
        if y % plank == 0 or (x + row * 37) % SIZE == 0:
            return (62, 44, 28)
        g = grain.at(x * 4 / SIZE, y * 32 / SIZE + row * 0.3)
        t = tone.at(row * 0.7, 0.5)
        c = mix((128, 92, 58), (164, 122, 78), t)
        return (c[0] + (g - 0.5) * 30, c[1] + (g - 0.5) * 22, c[2] + (g - 0.5) * 14)
    return pixel


def window(u, v, frame, glass_top, glass_bottom, lit):
    """Colour of a window at (u, v) in 0..1 inside its opening: frame, mullion, glass with a sky
    reflection that darkens downwards and a diagonal glint."""
    if u < 0.08 or u > 0.92 or v < 0.08 or v > 0.92 or abs(u - 0.5) < 0.03 or abs(v - 0.62) < 0.025:
        return frame
    c = mix(glass_top, glass_bottom, v)
    if abs((u - v * 0.6) - 0.25) < 0.07:
        c = mix(c, (220, 236, 245), 0.35)
    return mix(c, (255, 226, 150), 0.55) if lit else c


def facade(seed, wall, frame, glass=((120, 160, 190), (40, 60, 84)), bricks=False, sill=None, bays=4, floors=2,
           win=(0.24, 0.76, 0.22, 0.8)):
    """A wall with a grid of windows: `bays` across and `floors` up in one repeat."""
    rough = speckle(seed, wall, 20)
    cw, ch = SIZE / bays, SIZE / floors
    wx0, wx1, wy0, wy1 = win
    lit = Noise(seed + 5, 8)
    def pixel(x, y):
        bx, fy = int(x // cw), int(y // ch)
        u, v = (x % cw) / cw, (y % ch) / ch  # v from the top of the floor
        if wx0 <= u <= wx1 and wy0 <= v <= wy1:
            uu, vv = (u - wx0) / (wx1 - wx0), (v - wy0) / (wy1 - wy0)
            return window(uu, vv, frame, glass[0], glass[1], lit.at(bx * 3.3 + fy * 1.7, fy * 2.1) > 0.8)
        if sill and wx0 - 0.04 <= u <= wx1 + 0.04 and wy1 < v <= wy1 + 0.06:
            return sill
        c = rough(x, y)
        if bricks:
            row = int(y // 4)
            if y % 4 == 0 or (x + 4 * (row % 2)) % 8 == 0:
                return (c[0] * 0.72 + 40, c[1] * 0.72 + 36, c[2] * 0.72 + 32)
        if v > 0.96:  # the floor line
            return (c[0] * 0.85, c[1] * 0.85, c[2] * 0.85)
        return c
    return pixel


def curtain_wall():
    """Glass tower skin: a grid of tinted panes between light mullions, a spandrel at each floor."""
    sky = Noise(51, 4)
    cw, ch = SIZE / 8, SIZE / 2
    def pixel(x, y):
        u, v = (x % cw) / cw, (y % ch) / ch
        if u < 0.1 or v < 0.04:
            return (196, 204, 210)
        if v > 0.84:
            return (70, 84, 96)
        s = sky.at(x * 4 / SIZE, y * 4 / SIZE)
        c = mix((96, 150, 182), (34, 70, 100), v * 0.8 + s * 0.3)
        if abs((u - v * 0.5) - 0.3) < 0.08:
            c = mix(c, (230, 240, 248), 0.3)
        return c
    return pixel


def shopfront(awning, wall):
    """Ground floor of a shop (one repeat 4 m high): a striped awning over a big window and a door."""
    rough = speckle(61, wall, 16)
    def pixel(x, y):
        v = y / SIZE
        u = x / SIZE
        if v < 0.14:
            return awning if (x // 16) % 2 == 0 else (240, 236, 226)
        if v < 0.18:
            return (awning[0] * 0.6, awning[1] * 0.6, awning[2] * 0.6)
        if 0.24 < v < 0.94 and (0.06 < u < 0.6 or 0.7 < u < 0.94):
            if 0.7 < u < 0.94 and v < 0.3:
                return (60, 60, 64)
            return window((u - 0.06) / 0.54 if u < 0.6 else (u - 0.7) / 0.24, (v - 0.24) / 0.7,
                          (54, 54, 58), (150, 180, 196), (56, 72, 88), False)
        return rough(x, y)
    return pixel


def roller_door():
    rough = speckle(71, (150, 154, 158), 14)
    def pixel(x, y):
        c = rough(x, y)
        k = 20 if y % 8 < 2 else 0
        return (c[0] - k, c[1] - k, c[2] - k)
    return pixel


def chevrons():
    """Ramp deck: yellow and black stripes at 45 degrees, worn at the edges."""
    wear = Noise(81, 16)
    def pixel(x, y):
        band = ((x + y) // 16) % 2
        c = (232, 188, 34) if band == 0 else (34, 34, 36)
        w = wear.at(x * 16 / SIZE, y * 16 / SIZE)
        return mix(c, (120, 118, 112), max(0.0, w - 0.7) * 2)
    return pixel


def corrugated():
    """Container side: vertical ribs, greyscale (the material's colour tints it)."""
    grime = Noise(91, 8)
    def pixel(x, y):
        rib = 0.5 + 0.5 * math.cos(2 * math.pi * x / 16)
        g = grime.at(x * 8 / SIZE, y * 8 / SIZE)
        k = 180 + 60 * rib - 30 * g
        return (k, k, k)
    return pixel


def roof():
    return speckle(101, (104, 104, 108), 36, period=16, fine=1.0)


# name -> painter; names are also the materials' names in models/city/City.gltf
PAINTERS = {
    "Asphalt": asphalt,
    "Sidewalk": lambda: tiles(111, (176, 172, 164), (128, 124, 118), 4),
    "Plaza": lambda: tiles(112, (196, 182, 160), (150, 136, 116), 8),
    "Curb": lambda: speckle(113, (190, 188, 182), 22),
    "Grass": grass,
    "Gravel": lambda: speckle(114, (200, 184, 146), 40, period=32, fine=1.4),
    "Water": water,
    "QuayStone": lambda: stone_blocks(115, (156, 150, 138)),
    "Planks": planks,
    "Roof": roof,
    "FacadeBrick": lambda: facade(121, (152, 72, 52), (226, 220, 206), bricks=True, sill=(210, 200, 186)),
    "FacadeConcrete": lambda: facade(122, (206, 198, 182), (90, 92, 96), win=(0.12, 0.88, 0.2, 0.78)),
    "FacadePlaster": lambda: facade(123, (236, 206, 150), (250, 246, 236), sill=(250, 246, 236),
                                    win=(0.3, 0.7, 0.18, 0.8)),
    "FacadeMint": lambda: facade(124, (146, 196, 182), (250, 250, 246), sill=(236, 236, 230),
                                 win=(0.26, 0.74, 0.2, 0.8)),
    "FacadeGlass": curtain_wall,
    "ShopRed": lambda: shopfront((196, 46, 40), (70, 66, 64)),
    "ShopBlue": lambda: shopfront((36, 96, 176), (226, 220, 206)),
    "GarageDoor": roller_door,
    "RampDeck": chevrons,
    "Container": corrugated,
}


def tinted(painter, tint):
    """A greyscale painter coloured by `tint` (0..1 each)."""
    def pixel(x, y):
        c = painter(x, y)
        return (c[0] * tint[0], c[1] * tint[1], c[2] * tint[2])
    return pixel


def write_one(directory, name):
    write_png(os.path.join(directory, name + ".png"), SIZE, SIZE, PAINTERS[name]())
