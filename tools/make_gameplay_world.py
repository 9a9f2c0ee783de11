#!/usr/bin/env python3
"""Writes the open city of the gameplay scene:

  content/scenes/GamePlay.json        objects with ids 2000-2999 (replaced on every run): the sun, the
                                      city's tiles, its colliders (which feed the nav-mesh), the
                                      ramps, the harbour water and the breakable crates
  content/models/city/City.gltf/.bin  the city's static geometry in square tiles (TILE metres a side),
                                      each one mesh with one sub-mesh per material: a view draws the
                                      tiles it sees, the shadow pass those in the sun's box
  content/models/city/CratePiece.gltf the splinters a broken crate falls apart into
  content/textures/city/*.png         the materials' repeating textures
  content/templates/city/CrateBreak.json  what a broken crate leaves: splinters and a puff of dust

The layout: a grid of 14 m roads (the main road along z at x = 0, the cross road along x at z = 70,
which the traffic loops, spawn points and the demo bot use), blocks of buildings on raised sidewalks,
a park, a big open square with a ramp, a garage, a stunt lot, and the harbour along the north edge
where the promenade meets the water behind a railing. The robot's spawn area around the origin stays
clear. Named places are published in PLACES for the level layout (tools/make_levels.py).

The camera rig and the robot come from tools/make_player_scene.py; run it (and the rest of the chain)
after this one. Deterministic: the same files every run. Run from the repository root.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import city_kit as ck  # noqa: E402
import city_textures  # noqa: E402

PATH = "content/scenes/GamePlay.json"
CITY_MODEL = "models/city/City.gltf"
PIECE_MODEL = "models/city/CratePiece.gltf"
BREAK_TEMPLATE = "templates/city/CrateBreak.json"
TEXTURE_DIR = "textures/city"

# ---------------------------------------------------------------------------------------------
# The plan, metres. Roads are 14 m wide (two 3.5 m lanes each way); blocks between them are raised
# 0.15 m and start with a 4 m sidewalk.
ROAD_HALF = 7.0
SIDEWALK = 4.0
CURB = 0.06   # how far the blocks' paving stands above the road, to the eye; underfoot it is flush
               # (the slabs' colliders top out at the road's level), so forms never stumble on a kerb
X_ROADS = [-60.0, 0.0, 60.0]      # roads running north-south, at these x
Z_ROADS = [0.0, 70.0, 140.0]      # roads running east-west, at these z
CITY_X = (-125.0, 125.0)          # the city's west and east edges
CITY_Z = (-62.0, 158.0)           # its south edge and the quay edge
QUAY_Z = 158.0                    # where the promenade ends and the water starts
PROMENADE_Z = 147.0               # from the last road's north side to the quay
WATER_Y = -1.4                    # the harbour's surface below the quay
X_BANDS = [(-125.0, -67.0), (-53.0, -7.0), (7.0, 53.0), (67.0, 125.0)]
Z_BANDS = [(-62.0, -7.0), (7.0, 63.0), (77.0, 133.0)]

# What each block is: (x band, z band) -> kind. Unlisted blocks are buildings.
# The two blocks beside the main road between the spawn and the cross road stay open (two
# plazas): the first fights happen there, with room to dodge and clear sight lines.
BLOCK_KINDS = {(2, 2): "park", (1, 2): "square", (3, 0): "garage", (0, 0): "stunt", (1, 1): "plaza", (2, 1): "plaza"}

# Ramps the car can jump: (name, footprint centre x, z, heading in degrees (0: the ramp rises
# towards +z), width, length, height), metres.
RAMPS = [
    ("Ramp Square", -30.0, 96.0, 0.0, 5.0, 9.0, 1.8),
    ("Ramp East Street", 60.0, 32.0, 0.0, 5.0, 9.0, 1.6),
    ("Ramp Stunt Lot", -96.0, -46.0, 0.0, 6.0, 10.0, 2.2),
    ("Ramp Stunt Landing", -96.0, -16.0, 180.0, 6.0, 10.0, 2.2),
]

# Named places for the level layout: name -> [x, y, z], on walkable ground.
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
    "park centre": [23.0, 0.15, 105.0],  # on the cross path, just west of the fountain
    "park gate": [30.0, 0.15, 79.0],
    "square centre": [-30.0, 0.15, 112.0],
    "harbour quay": [0.0, 0.0, 152.0],
    "harbour east": [60.0, 0.0, 152.0],
    "pier end": [-40.0, 0.0, 182.0],  # before the lighthouse at its end
    "garage": [90.0, 0.0, -22.0],
    "stunt lot": [-96.0, 0.0, -31.0],
    "east street": [60.0, 0.0, 20.0],
    "west street": [-60.0, 0.0, 40.0],
    "far west": [-110.0, 0.0, 70.0],
    "far east": [110.0, 0.0, 70.0],
}

# Breakable crates: (x, y, z, yaw); y is the surface they stand on.
CRATES = [(10.0, CURB, -12.0, 0.0), (10.0, CURB, -10.7, 20.0), (10.0, CURB + 1.0, -11.4, 50.0),
          (-20.0, CURB, 100.0, 10.0), (-21.2, CURB, 100.4, 35.0), (38.0, 0.0, 151.5, 0.0),
          (39.3, 0.0, 151.8, 15.0), (80.0, 0.0, -24.0, 0.0), (-94.0, 0.0, -28.0, 30.0)]
CRATE_BREAK_DAMAGE = 20.0  # one blow at least this strong breaks a crate: a punch (20) or a kick (25)
CRATE_BREAK_SPEED = 7.0    # m/s of impact that breaks one (the car at speed; not a walking robot)

# Material name -> (colour rgba, texture repeat in metres (or None: plain colour), unlit).
MATERIALS = {
    "Asphalt": ((1, 1, 1, 1), 12.0, False),
    "RoadPaint": ((0.93, 0.93, 0.9, 1), None, False),
    "RoadPaintYellow": ((0.96, 0.78, 0.2, 1), None, False),
    "Sidewalk": ((1, 1, 1, 1), 8.0, False),
    "Plaza": ((1, 1, 1, 1), 8.0, False),
    "Curb": ((1, 1, 1, 1), 8.0, False),
    "Grass": ((1, 1, 1, 1), 12.0, False),
    "Gravel": ((1, 1, 1, 1), 8.0, False),
    "Water": ((1, 1, 1, 1), 12.0, False),
    "QuayStone": ((1, 1, 1, 1), 4.0, False),
    "Planks": ((1, 1, 1, 1), 6.0, False),
    "Roof": ((1, 1, 1, 1), 16.0, False),
    "FacadeBrick": ((1, 1, 1, 1), None, False),
    "FacadeConcrete": ((1, 1, 1, 1), None, False),
    "FacadePlaster": ((1, 1, 1, 1), None, False),
    "FacadeMint": ((1, 1, 1, 1), None, False),
    "FacadeGlass": ((1, 1, 1, 1), None, False),
    "ShopRed": ((1, 1, 1, 1), None, False),
    "ShopBlue": ((1, 1, 1, 1), None, False),
    "GarageDoor": ((1, 1, 1, 1), None, False),
    "RampDeck": ((1, 1, 1, 1), None, False),
    "ContainerRed": ((0.78, 0.2, 0.14, 1), None, False),
    "ContainerBlue": ((0.16, 0.34, 0.66, 1), None, False),
    "ContainerGreen": ((0.2, 0.5, 0.3, 1), None, False),
    "ContainerOrange": ((0.92, 0.5, 0.12, 1), None, False),
    "Foliage": ((0.3, 0.56, 0.22, 1), None, False),
    "FoliageDark": ((0.2, 0.42, 0.2, 1), None, False),
    "Trunk": ((0.42, 0.3, 0.2, 1), None, False),
    "Metal": ((0.22, 0.24, 0.26, 1), None, False),
    "Paint": ((0.88, 0.86, 0.82, 1), None, False),
    "HullRed": ((0.7, 0.16, 0.14, 1), None, False),
    "Lamp": ((1.0, 0.92, 0.7, 1), None, True),
    "Crane": ((0.95, 0.56, 0.1, 1), None, False),
    "Pool": ((0.35, 0.62, 0.78, 1), None, False),
}
# The static meshes are cut into tiles of this many metres a side, so that what lies outside a view
# (the main camera's, the minimap's, the sun's shadow box) is left out of it. Larger tiles mean fewer
# draws; smaller ones leave out more. Their renderers take the ids from TILE_IDS[0] up to TILE_IDS[1].
TILE = 45.0
TILE_IDS = (2400, 2900)

# Everything but the water is drawn from one atlas texture (content/textures/city/CityAtlas.png):
# the textured materials from its cells, the plain ones from its palette.
ATLAS_MATERIAL = "City"
ATLAS_TEXTURE = "CityAtlas"
PLAIN = ["RoadPaint", "RoadPaintYellow", "Foliage", "FoliageDark", "Trunk", "Metal", "Paint", "HullRed", "Lamp", "Crane",
         "Pool"]
CONTAINERS = ["ContainerRed", "ContainerBlue", "ContainerGreen", "ContainerOrange"]
FACADES = ["FacadeBrick", "FacadeConcrete", "FacadePlaster", "FacadeMint", "FacadeGlass"]
FACADE_REPEAT = (12.0, 7.0)  # four 3 m window bays across, two 3.5 m floors up, per texture repeat
SHOP_HEIGHT = 4.0           # the ground floor of shops, one texture repeat high
SHOP_REPEAT = 6.0


def area_of(x, z):
    """Which mesh a piece at (x, z) joins before the city is cut into tiles: the sea's (which casts
    no shadow) north of the quay, the city's everywhere else."""
    return "Sea" if z > QUAY_Z + 2.0 else "City"


def flat(area):
    """The mesh of an area's ground-level surfaces (roads, paving, lawns, roofs): they cast no
    shadow worth drawing, so they stay out of the shadow pass."""
    return area if area == "Sea" else area + "Ground"


def make_atlas():
    painters = {name: city_textures.PAINTERS[name] for name in city_textures.PAINTERS
                if name not in ("Water", "Container")}
    for name in CONTAINERS:
        painters[name] = (lambda tint: lambda: city_textures.tinted(city_textures.corrugated(), tint))(MATERIALS[name][0])
    colours = {name: MATERIALS[name][0][:3] for name in PLAIN}
    return ck.Atlas(ATLAS_MATERIAL, painters, colours)


class City:
    """Collects the geometry (merged by area) and the colliders (grouped by what they do)."""

    def __init__(self, atlas=None):
        self.mesh = ck.MeshSet(atlas)
        self.walkable = []      # boxes (centre, size) agents walk on
        self.solid = []         # boxes that block (buildings, trunks, walls): carved out of the mesh
        self.closed = []        # boxes kept off the mesh without a collider: the blocks' back alleys
        self.rng = random.Random(2024)

    def box(self, materials, centre, size, yaw=0.0, repeat=None, area=None, **kw):
        """A box; its texture repeats as its materials' own sizes say unless `repeat` is given."""
        mats = materials if isinstance(materials, dict) else {"side": materials, "top": materials}
        if repeat is None:
            r = MATERIALS[mats["side"]][1] or 1000.0
            repeat = (r, r)
        kw.setdefault("top_repeat", MATERIALS[mats["top"]][1] or 1000.0)
        self.mesh.box(area or area_of(centre[0], centre[2]), materials, centre, size, yaw=yaw, repeat=repeat, **kw)

    def ground(self, material, x0, z0, x1, z1, y, area=None):
        rep = MATERIALS[material][1] or 1.0
        area = flat(area or area_of((x0 + x1) / 2, (z0 + z1) / 2))
        self.mesh.ground_rect(area, material, x0, z0, x1, z1, y, rep)


# ---------------------------------------------------------------------------------------------
# Roads


def road_spans():
    """(axis, centre, from, to): the x roads run in z, the z roads in x."""
    spans = [("x", x, CITY_Z[0], PROMENADE_Z) for x in X_ROADS]
    spans += [("z", z, CITY_X[0], CITY_X[1]) for z in Z_ROADS]
    return spans


def build_roads(city):
    y = 0.02
    for axis, c, t0, t1 in road_spans():
        if axis == "x":
            city_rect = (c - ROAD_HALF, t0, c + ROAD_HALF, t1)
        else:
            city_rect = (t0, c - ROAD_HALF, t1, c + ROAD_HALF)
        # Asphalt in pieces of at most 40 m so each lands in its own area's mesh.
        x0, z0, x1, z1 = city_rect
        if axis == "x":
            cuts = [z0] + [z for z in (30.0, 70.0, 110.0) if z0 < z < z1] + [z1]
            for a, b in zip(cuts, cuts[1:]):
                city.ground("Asphalt", x0, a, x1, b, y)
        else:
            cuts = [x0] + [x for x in (-60.0, 0.0, 60.0) if x0 < x < x1] + [x1]
            for a, b in zip(cuts, cuts[1:]):
                city.ground("Asphalt", a, z0, b, z1, y)
        markings(city, axis, c, t0, t1)


def paint(city, axis, c, offset, t0, t1, width, material="RoadPaint"):
    """A painted strip along a road: `offset` metres across from its centre line, from t0 to t1."""
    y = 0.045
    if axis == "x":
        city.ground(material, c + offset - width / 2, t0, c + offset + width / 2, t1, y)
    else:
        city.ground(material, t0, c + offset - width / 2, t1, c + offset + width / 2, y)


def paint_across(city, axis, c, t, depth, across0, across1):
    """A strip across a road (stop lines, zebra bars) at position t along it."""
    y = 0.045
    if axis == "x":
        city.ground("RoadPaint", c + across0, t - depth / 2, c + across1, t + depth / 2, y)
    else:
        city.ground("RoadPaint", t - depth / 2, c + across0, t + depth / 2, c + across1, y)


def markings(city, axis, c, t0, t1):
    others = Z_ROADS if axis == "x" else X_ROADS
    # The road between junctions, in stretches: [t0 .. first junction .. next .. t1].
    stops = sorted([t0, t1] + [o - ROAD_HALF for o in others if t0 < o < t1] + [o + ROAD_HALF for o in others if t0 < o < t1])
    stretches = [(a, b) for a, b in zip(stops[::2], stops[1::2]) if b - a > 1.0]
    for a, b in stretches:
        # Double yellow centre line, white edge lines, dashed lane lines.
        paint(city, axis, c, -0.18, a, b, 0.14, "RoadPaintYellow")
        paint(city, axis, c, 0.18, a, b, 0.14, "RoadPaintYellow")
        paint(city, axis, c, -ROAD_HALF + 0.5, a, b, 0.18)
        paint(city, axis, c, ROAD_HALF - 0.5, a, b, 0.18)
        t = a + 6.0
        while t + 3.0 < b - 6.0:
            paint(city, axis, c, -3.5, t, t + 3.0, 0.14)
            paint(city, axis, c, 3.5, t, t + 3.0, 0.14)
            t += 9.0
        # Zebra crossings and stop lines where the stretch meets a junction.
        for end, inward in ((a, 1.0), (b, -1.0)):
            if not any(abs(end - (o - inward * ROAD_HALF)) < 0.01 for o in others):
                continue
            zebra = end + inward * 2.0
            for k in range(7):
                off = -ROAD_HALF + 1.0 + k * 2.0
                paint_across(city, axis, c, zebra, 3.0, off, off + 1.0)
            stop = end + inward * 4.2
            # The stop line is across the lanes coming into the junction only.
            if inward > 0:
                paint_across(city, axis, c, stop, 0.4, -ROAD_HALF + 0.5, 0.0) if axis == "x" else \
                    paint_across(city, axis, c, stop, 0.4, 0.0, ROAD_HALF - 0.5)
            else:
                paint_across(city, axis, c, stop, 0.4, 0.0, ROAD_HALF - 0.5) if axis == "x" else \
                    paint_across(city, axis, c, stop, 0.4, -ROAD_HALF + 0.5, 0.0)


# ---------------------------------------------------------------------------------------------
# Blocks


def plinth(city, x0, z0, x1, z1, top="Sidewalk"):
    """A block's raised ground: the walkable slab with a curb round its edge."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    city.ground(top, x0, z0, x1, z1, CURB)
    area = area_of(cx, cz)
    for p0, p1 in (((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0))):
        city.mesh.wall(flat(area), "Curb", p0, p1, 0.0, CURB, 16.0, 2.0)
    city.walkable.append(((cx, -0.05, cz), (x1 - x0, 0.1, z1 - z0)))


def building(city, x0, z0, x1, z1, height, style, shop=None):
    """A building on a block's slab: shops on the ground floor (or plain wall), windowed floors
    above, a cornice, a roof with its plant."""
    base = CURB
    area = area_of((x0 + x1) / 2, (z0 + z1) / 2)
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    # Walking the footprint anticlockwise seen from above, each wall faces to its right: outwards.
    walls = list(zip(corners, corners[1:] + corners[:1]))
    first = base
    if shop:
        for a, b in walls:
            city.mesh.wall(area, shop, a, b, base, base + SHOP_HEIGHT, SHOP_REPEAT, SHOP_HEIGHT, v_offset=0.0)
        first = base + SHOP_HEIGHT
    for a, b in walls:
        city.mesh.wall(area, style, a, b, first, base + height, FACADE_REPEAT[0], FACADE_REPEAT[1],
                       v_offset=first - base - (SHOP_HEIGHT if shop else 0.0))
    top = base + height
    # Cornice: a band standing a little proud of the walls, with the roof inside it.
    city.box({"side": "Curb", "top": "Curb"}, ((x0 + x1) / 2, top + 0.35, (z0 + z1) / 2),
             (x1 - x0 + 0.5, 0.7, z1 - z0 + 0.5), repeat=(16.0, 2.0), top_repeat=100.0)
    city.ground("Roof", x0 + 0.4, z0 + 0.4, x1 - 0.4, z1 - 0.4, top + 0.72, area=area)
    # Roof plant: a stair house and an air-conditioning box, sometimes a water tank.
    r = city.rng
    w, d = x1 - x0, z1 - z0
    sx, sz = x0 + w * r.uniform(0.2, 0.5), z0 + d * r.uniform(0.25, 0.6)
    city.box({"side": "Curb", "top": "Roof"}, (sx, top + 1.7, sz), (4.0, 2.6, 3.2), repeat=(8.0, 4.0))
    city.box({"side": "Metal", "top": "Metal"}, (x0 + w * 0.75, top + 1.1, z0 + d * 0.7), (2.2, 1.2, 1.6))
    if height > 18 and r.random() < 0.6:
        tx, tz = x0 + w * 0.7, z0 + d * 0.3
        city.mesh.cylinder(area, "Planks", (tx, top + 2.6, tz), 1.3, 2.6, sides=8, top="Roof")
        for ox, oz in ((-0.9, -0.9), (0.9, -0.9), (0.9, 0.9), (-0.9, 0.9)):
            city.box("Metal", (tx + ox, top + 1.65, tz + oz), (0.18, 1.9, 0.18))
    city.solid.append((((x0 + x1) / 2, base + height / 2, (z0 + z1) / 2), (w, height, d)))


def lots(x0, z0, x1, z1, rng):
    """Splits a block's inner area into two to three lots a side with 3 m alleys between them."""
    def split(a, b):
        n = 2 if b - a < 50 else 3
        cuts = [a]
        for k in range(1, n):
            cuts.append(a + (b - a) * k / n + rng.uniform(-3, 3))
        cuts.append(b)
        return [(cuts[i] + (1.5 if i else 0), cuts[i + 1] - (1.5 if i + 1 < n else 0)) for i in range(n)]
    return [(ax, az, bx, bz) for ax, bx in split(x0, x1) for az, bz in split(z0, z1)]


def building_block(city, bx, bz, x0, z0, x1, z1):
    plinth(city, x0, z0, x1, z1)
    r = city.rng
    inner = (x0 + SIDEWALK, z0 + SIDEWALK, x1 - SIDEWALK, z1 - SIDEWALK)
    # The alleys between the buildings are for looks: routes (agents, the demo's car) keep to the
    # streets and sidewalks, where a car fits.
    city.closed.append((((inner[0] + inner[2]) / 2, CURB + 1.0, (inner[1] + inner[3]) / 2),
                        (inner[2] - inner[0], 2.0, inner[3] - inner[1])))
    # Taller towards the city centre and the harbour front; the outer ring is lower.
    centre = 1.0 - min(abs((x0 + x1) / 2) / 125.0, 1.0) * 0.55
    for i, (ax, az, cx, cz) in enumerate(lots(*inner, r)):
        style = FACADES[(bx * 3 + bz * 5 + i * 2) % len(FACADES)]
        tall = style == "FacadeGlass"
        height = (r.uniform(26, 44) if tall else r.uniform(9, 24)) * (0.7 + 0.5 * centre)
        height = round(height / 3.5) * 3.5 + (0.0 if tall else 0.5)
        shop = None if tall or r.random() < 0.25 else ("ShopRed" if (i + bx) % 2 else "ShopBlue")
        building(city, ax, az, cx, cz, max(height, 8.0), style, shop)
    street_furniture(city, x0, z0, x1, z1)


def tree(city, x, z, y=CURB, size=1.0, area=None, solid=True):
    area = area or area_of(x, z)
    h = 2.6 * size
    city.mesh.cylinder(area, "Trunk", (x, y, z), 0.18 * size, h, sides=5)
    city.mesh.blob(area, "Foliage", (x, y + h + 1.0 * size, z), 2.0 * size, squash=0.85, sides=7, rings=4)
    city.mesh.blob(area, "FoliageDark", (x + 0.7 * size, y + h + 0.4 * size, z - 0.5 * size), 1.3 * size, squash=0.9,
                   sides=5, rings=3)
    if solid:
        city.solid.append(((x, y + h / 2, z), (0.5 * size, h, 0.5 * size)))


def lamp(city, x, z, toward):
    """A street lamp on the sidewalk's edge, its arm reaching over the road (`toward`: unit x, z).
    Lamps and street trees have no collider: a car cutting a corner across the sidewalk, or a robot
    knocked into one, is not caught on a post a few centimetres thick."""
    area = area_of(x, z)
    city.mesh.cylinder(area, "Metal", (x, CURB, z), 0.09, 6.5, sides=4)
    hx, hz = x + toward[0] * 1.2, z + toward[1] * 1.2
    city.box("Metal", ((x + hx) / 2, CURB + 6.45, (z + hz) / 2), (abs(hx - x) + 0.12, 0.1, abs(hz - z) + 0.12))
    city.box({"side": "Metal", "top": "Metal", "bottom": "Lamp"}, (hx, CURB + 6.3, hz), (0.5, 0.2, 0.5), bottom=True)


def street_furniture(city, x0, z0, x1, z1):
    """Trees and lamps along a block's sidewalks, kept clear of the corners' crossings."""
    edge = 1.0  # metres in from the curb
    for t in frange(x0 + 8, x1 - 8, 22):
        lamp(city, t, z0 + edge, (0, -1))
        lamp(city, t + 11 if t + 11 < x1 - 8 else t, z1 - edge, (0, 1))
    for t in frange(z0 + 8, z1 - 8, 22):
        lamp(city, x0 + edge, t + 11 if t + 11 < z1 - 8 else t, (-1, 0))
        lamp(city, x1 - edge, t, (1, 0))
    for t in frange(x0 + 14, x1 - 10, 16):
        tree(city, t, z0 + 2.2, size=0.8, solid=False)
    for t in frange(z0 + 14, z1 - 10, 16):
        tree(city, x1 - 2.2, t, size=0.8, solid=False)


def frange(a, b, step):
    out = []
    t = a
    while t <= b + 1e-6:
        out.append(t)
        t += step
    return out


def park(city, x0, z0, x1, z1):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    area = area_of(cx, cz)
    plinth(city, x0, z0, x1, z1, top="Grass")
    y = CURB + 0.02
    # Paths: a cross through the middle and a ring round the fountain.
    city.ground("Gravel", cx - 2.0, z0, cx + 2.0, z1, y, area=area)
    city.ground("Gravel", x0, cz - 2.0, x1, cz + 2.0, y, area=area)
    city.ground("Gravel", cx - 9.0, cz - 9.0, cx + 9.0, cz + 9.0, y - 0.005, area=area)
    # The fountain: a stone basin with water and a column.
    city.mesh.cylinder(area, "QuayStone", (cx, CURB, cz), 5.0, 0.7, sides=12, top="Pool")
    city.mesh.cylinder(area, "QuayStone", (cx, CURB, cz), 0.8, 2.6, sides=8, top="Pool")
    city.solid.append(((cx, CURB + 0.5, cz), (8.6, 1.0, 8.6)))
    # Hedges round the edge, open at the paths.
    for (a, b, z) in ((x0 + 1, cx - 3, z0 + 1), (cx + 3, x1 - 1, z0 + 1), (x0 + 1, cx - 3, z1 - 1), (cx + 3, x1 - 1, z1 - 1)):
        city.box("FoliageDark", ((a + b) / 2, CURB + 0.55, z), (b - a, 1.1, 1.2))
        city.solid.append((((a + b) / 2, CURB + 0.55, z), (b - a, 1.1, 1.2)))
    for (a, b, x) in ((z0 + 2, cz - 3, x0 + 1), (cz + 3, z1 - 2, x0 + 1), (z0 + 2, cz - 3, x1 - 1), (cz + 3, z1 - 2, x1 - 1)):
        city.box("FoliageDark", (x, CURB + 0.55, (a + b) / 2), (1.2, 1.1, b - a))
        city.solid.append(((x, CURB + 0.55, (a + b) / 2), (1.2, 1.1, b - a)))
    # Trees in the four lawns, off the paths.
    r = random.Random(7)
    for qx in (-1, 1):
        for qz in (-1, 1):
            for k in range(5):
                x = cx + qx * r.uniform(6.0, (x1 - x0) / 2 - 4.0)
                z = cz + qz * r.uniform(6.0, (z1 - z0) / 2 - 4.0)
                if abs(x - cx) < 4 or abs(z - cz) < 4 or (abs(x - cx) < 11 and abs(z - cz) < 11):
                    continue
                tree(city, x, z, size=r.uniform(0.9, 1.3))
    # Benches beside the fountain ring.
    for ox, oz, yaw in ((0, -10.5, 0), (0, 10.5, 0), (-10.5, 0, 90), (10.5, 0, 90)):
        city.box({"side": "Planks", "top": "Planks"}, (cx + ox, CURB + 0.45, cz + oz), (2.4, 0.12, 0.6), yaw=yaw)
        city.box("Metal", (cx + ox, CURB + 0.2, cz + oz), (0.12, 0.4, 0.5) if yaw == 0 else (0.5, 0.4, 0.12))


def square(city, x0, z0, x1, z1):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    area = area_of(cx, cz)
    plinth(city, x0, z0, x1, z1, top="Plaza")
    # A statue on a plinth at the north end, planters with trees down the sides; the middle stays
    # open for the ramp and for fights.
    sz = z1 - 9.0
    city.box({"side": "QuayStone", "top": "QuayStone"}, (cx, CURB + 1.0, sz), (4.0, 2.0, 4.0), repeat=(2.0, 2.0))
    city.box("Metal", (cx, CURB + 3.4, sz), (1.2, 2.8, 1.0))
    city.mesh.blob(area, "Metal", (cx, CURB + 5.2, sz), 0.6)
    city.solid.append(((cx, CURB + 1.0, sz), (4.0, 2.0, 4.0)))
    for x in (x0 + 5.0, x1 - 5.0):
        for z in frange(z0 + 10.0, z1 - 10.0, 12.0):
            city.box({"side": "Curb", "top": "Grass"}, (x, CURB + 0.3, z), (2.4, 0.6, 2.4))
            tree(city, x, z, y=CURB + 0.6, size=0.9)
            city.solid.append(((x, CURB + 0.3, z), (2.4, 0.6, 2.4)))


def plaza(city, x0, z0, x1, z1):
    """Open paving with trees in planters and benches along its far (west) side only."""
    plinth(city, x0, z0, x1, z1, top="Plaza")
    for z in frange(z0 + 8.0, z1 - 8.0, 13.0):
        city.box({"side": "Curb", "top": "Grass"}, (x0 + 4.0, CURB + 0.3, z), (2.4, 0.6, 2.4))
        tree(city, x0 + 4.0, z, y=CURB + 0.6, size=1.0)
        city.solid.append(((x0 + 4.0, CURB + 0.3, z), (2.4, 0.6, 2.4)))
        bz = z + 6.5
        if bz < z1 - 6.0:
            city.box({"side": "Planks", "top": "Planks"}, (x0 + 4.0, CURB + 0.45, bz), (0.6, 0.12, 2.4))
            city.box("Metal", (x0 + 4.0, CURB + 0.2, bz), (0.5, 0.4, 0.12))


def garage(city, x0, z0, x1, z1):
    """A car workshop: a big shed with roller doors facing a forecourt on the cross street."""
    city.ground("Asphalt", x0, z0, x1, z1, 0.02)
    gx0, gx1, gz0, gz1 = x0 + 6, x1 - 6, z0 + 4, z0 + 26
    height = 9.0
    area = area_of((gx0 + gx1) / 2, (gz0 + gz1) / 2)
    corners = [(gx0, gz0), (gx1, gz0), (gx1, gz1), (gx0, gz1)]
    for a, b in zip(corners, corners[1:] + corners[:1]):
        city.mesh.wall(area, "FacadeConcrete", a, b, 0.0, height, FACADE_REPEAT[0], FACADE_REPEAT[1])
    # Three roller doors on the north face, a sign band above.
    for k in range(3):
        dx = gx0 + 8 + k * ((gx1 - gx0 - 16) / 2)
        city.mesh.wall(area, "GarageDoor", (dx + 3.5, gz1 + 0.05), (dx - 3.5, gz1 + 0.05), 0.0, 5.0, 7.0, 5.0, v_offset=0.0)
    city.box({"side": "ContainerOrange", "top": "Roof"}, ((gx0 + gx1) / 2, height + 0.6, (gz0 + gz1) / 2),
             (gx1 - gx0 + 0.6, 1.2, gz1 - gz0 + 0.6))
    city.solid.append((((gx0 + gx1) / 2, height / 2, (gz0 + gz1) / 2), (gx1 - gx0, height, gz1 - gz0)))
    # Parking bays painted on the forecourt.
    for k in range(8):
        x = gx0 + 2 + k * 4.2
        city.ground("RoadPaint", x, z1 - 12, x + 0.15, z1 - 6, 0.045, area=area)
    walls_round(city, x0, z0, x1, z1, gaps=[("n", (x0 + x1) / 2, 24.0), ("w", (z0 + z1) / 2 + 10.0, 24.0)])


def walls_round(city, x0, z0, x1, z1, gaps):
    """A low brick wall round a lot, open where `gaps` say: (side, centre along it, width)."""
    h, t = 1.2, 0.4
    sides = {"s": ((x0, z0), (x1, z0)), "n": ((x0, z1), (x1, z1)), "w": ((x0, z0), (x0, z1)), "e": ((x1, z0), (x1, z1))}
    for name, (a, b) in sides.items():
        along_x = a[1] == b[1]
        lo, hi = (a[0], b[0]) if along_x else (a[1], b[1])
        pieces = [(lo, hi)]
        for side, c, w in gaps:
            if side != name:
                continue
            pieces = [q for p in pieces for q in ((p[0], min(p[1], c - w / 2)), (max(p[0], c + w / 2), p[1])) if q[1] - q[0] > 0.5]
        for p0, p1 in pieces:
            if along_x:
                centre, size = ((p0 + p1) / 2, h / 2, a[1]), (p1 - p0, h, t)
            else:
                centre, size = (a[0], h / 2, (p0 + p1) / 2), (t, h, p1 - p0)
            city.box({"side": "FacadeBrick", "top": "Curb"}, centre, size, repeat=FACADE_REPEAT)
            city.solid.append((centre, size))


def stunt_lot(city, x0, z0, x1, z1):
    """A car park turned stunt lot: two ramps face to face with a gap to jump, parked containers."""
    city.ground("Asphalt", x0, z0, x1, z1, 0.02)
    area = area_of((x0 + x1) / 2, (z0 + z1) / 2)
    for k in range(10):
        x = x0 + 4 + k * 5.0
        if abs(x - (-96.0)) < 6:
            continue
        city.ground("RoadPaint", x, z0 + 3, x + 0.15, z0 + 9, 0.045, area=area)
        city.ground("RoadPaint", x, z1 - 9, x + 0.15, z1 - 3, 0.045, area=area)
    for k, mat in enumerate(("ContainerRed", "ContainerBlue", "ContainerGreen")):
        c = (x0 + 8.0, 1.3, z0 + 20 + k * 6.0)
        container(city, c, 0.0, mat)
    walls_round(city, x0, z0, x1, z1, gaps=[("n", -96.0, 16.0), ("e", (z0 + z1) / 2, 20.0)])


def container(city, centre, yaw, material):
    size = (2.5, 2.6, 6.1) if yaw in (0.0, 180.0) else (6.1, 2.6, 2.5)
    city.box(material, centre, size, repeat=(6.1, 2.6))
    city.solid.append((centre, size))


# ---------------------------------------------------------------------------------------------
# The harbour


def harbour(city):
    x0, x1 = CITY_X
    # The promenade: paved from the last road to the quay edge.
    for a, b in ((x0, -60.0), (-60.0, 0.0), (0.0, 60.0), (60.0, x1)):
        city.ground("QuayStone", a, PROMENADE_Z, b, QUAY_Z, 0.02)
    # The quay wall down to the water, seen from the sea.
    for a, b in ((x0, -60.0), (-60.0, 0.0), (0.0, 60.0), (60.0, x1)):
        city.mesh.wall(area_of((a + b) / 2, QUAY_Z - 1), "QuayStone", (b, QUAY_Z), (a, QUAY_Z), WATER_Y - 3.0, 0.02, 4.0, 4.0)
    # The water, out to the fog.
    for a in range(-300, 300, 100):
        city.mesh.ground_rect("Sea", "Water", float(a), QUAY_Z, float(a + 100), 420.0, WATER_Y, 12.0)
    # Railing along the quay (posts and two rails), with a gap onto the pier.
    pier_x0, pier_x1, pier_z1 = -45.0, -35.0, 190.0
    rail_z = QUAY_Z - 0.4
    for a, b in ((x0, pier_x0), (pier_x1, x1)):
        railing(city, (a, rail_z), (b, rail_z))
    # The pier: a wooden deck on posts, railed on three sides.
    area = "Sea"
    city.mesh.ground_rect(area, "Planks", pier_x0, QUAY_Z, pier_x1, pier_z1, 0.05, 3.0, u_along_z=True)
    for p0, p1 in (((pier_x0, QUAY_Z), (pier_x1, QUAY_Z)), ((pier_x1, QUAY_Z), (pier_x1, pier_z1)),
                   ((pier_x1, pier_z1), (pier_x0, pier_z1)), ((pier_x0, pier_z1), (pier_x0, QUAY_Z))):
        city.mesh.wall(area, "Planks", p0, p1, -0.4, 0.05, 3.0, 3.0)
    for z in frange(QUAY_Z + 4, pier_z1 - 1, 6):
        for x in (pier_x0 + 0.5, pier_x1 - 0.5):
            city.mesh.cylinder(area, "Trunk", (x, WATER_Y - 1.0, z), 0.25, 1.0 - WATER_Y - 0.4, sides=6)
    railing(city, (pier_x0 + 0.2, QUAY_Z + 0.3), (pier_x0 + 0.2, pier_z1 - 0.2), area)
    railing(city, (pier_x1 - 0.2, QUAY_Z + 0.3), (pier_x1 - 0.2, pier_z1 - 0.2), area)
    railing(city, (pier_x0 + 0.2, pier_z1 - 0.2), (pier_x1 - 0.2, pier_z1 - 0.2), area)
    city.walkable.append((((pier_x0 + pier_x1) / 2, -0.2, (QUAY_Z + pier_z1) / 2), (pier_x1 - pier_x0, 0.5, pier_z1 - QUAY_Z)))
    # A small lighthouse at the pier's end.
    lx, lz = (pier_x0 + pier_x1) / 2, pier_z1 - 2.5
    city.mesh.cylinder(area, "Paint", (lx, 0.05, lz), 1.4, 7.0, sides=10, radius_top=1.0)
    city.mesh.cylinder(area, "HullRed", (lx, 7.05, lz), 1.05, 1.6, sides=10)
    city.mesh.cylinder(area, "Lamp", (lx, 8.65, lz), 0.7, 1.0, sides=10, radius_top=0.0)
    city.solid.append(((lx, 3.5, lz), (2.8, 7.0, 2.8)))
    # Bollards along the quay.
    for x in frange(x0 + 6, x1 - 6, 14):
        if pier_x0 - 2 < x < pier_x1 + 2:
            continue
        city.mesh.cylinder(area_of(x, QUAY_Z - 1), "Metal", (x, 0.02, QUAY_Z - 1.2), 0.25, 0.7, sides=8)
    # Containers stacked at the east end, a crane over the water.
    for k in range(6):
        x = 80.0 + k * 7.0
        container(city, (x, 1.3, 152.0), 90.0, CONTAINERS[k % 4])
        if k % 2 == 0:
            container(city, (x, 3.9, 152.0), 90.0, CONTAINERS[(k + 1) % 4])
    crane(city, 100.0)
    # Boats moored off the quay.
    boat(city, 20.0, 172.0, 0.0, "HullRed")
    boat(city, -80.0, 178.0, 90.0, "Paint")
    boat(city, 60.0, 190.0, 30.0, "ContainerBlue")


def railing(city, p0, p1, area=None):
    """Posts and two rails between two points; behind it an unseen wall keeps every form off the
    water (a jumping robot would clear a rail)."""
    area = area or area_of((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2 - 1)
    length = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
    along_x = abs(p1[1] - p0[1]) < 1e-6
    cx, cz = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
    for y in (0.55, 1.05):
        size = (length, 0.07, 0.07) if along_x else (0.07, 0.07, length)
        city.mesh.box(area, "Metal", (cx, y, cz), size)
    n = max(1, int(length / 4.0))
    for k in range(n + 1):
        t = k / n
        x, z = p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t
        city.mesh.box(area, "Metal", (x, 0.55, z), (0.08, 1.1, 0.08))
    wall = (length, 4.0, 0.3) if along_x else (0.3, 4.0, length)
    city.solid.append(((cx, 2.0, cz), wall))


def crane(city, x):
    area = "Sea"
    z = QUAY_Z - 4.0
    for ox in (-4.0, 4.0):
        for oz in (-2.0, 2.0):
            city.mesh.box(area, "Crane", (x + ox, 9.0, z + oz), (0.6, 18.0, 0.6))
            city.solid.append(((x + ox, 9.0, z + oz), (0.6, 18.0, 0.6)))
    city.mesh.box(area, "Crane", (x, 18.5, z), (9.0, 1.0, 5.0))
    city.mesh.box(area, "Crane", (x, 19.6, z + 12.0), (1.4, 1.2, 34.0))
    city.mesh.box(area, "Paint", (x, 20.6, z - 1.0), (3.0, 2.0, 3.0))
    city.mesh.box(area, "Metal", (x, 14.0, z + 24.0), (0.1, 11.0, 0.1))


def boat(city, x, z, yaw, colour):
    area = "Sea"
    city.mesh.box(area, {"side": colour, "top": "Planks"}, (x, WATER_Y + 0.5, z), (4.0, 1.6, 11.0), yaw=yaw)
    bow = ck.rot_y((0, 0, 7.0), yaw)
    city.mesh.wedge(area, colour, (x + bow[0], WATER_Y - 0.3, z + bow[2]), 4.0, 3.0, 1.6, yaw=yaw + 180.0)
    cab = ck.rot_y((0, 0, -2.0), yaw)
    city.mesh.box(area, {"side": "Paint", "top": "Roof"}, (x + cab[0], WATER_Y + 2.3, z + cab[2]), (3.0, 2.0, 3.5), yaw=yaw)


# ---------------------------------------------------------------------------------------------
# The edge of the world: rows of tall buildings beyond the city's edges, and unseen walls.


def backdrop(city):
    r = random.Random(99)
    x0, x1 = CITY_X
    z0, z1 = CITY_Z
    rows = []
    for z in frange(z0 + 6, PROMENADE_Z - 6, 22):
        rows.append((x0 - 12, z, 18, 20))
        rows.append((x1 + 12, z, 18, 20))
    for x in frange(x0 - 10, x1 + 10, 24):
        rows.append((x, z0 - 12, 22, 18))
    for i, (x, z, w, d) in enumerate(rows):
        h = r.uniform(18, 46)
        style = FACADES[i % len(FACADES)]
        corners = [(x - w / 2, z - d / 2), (x + w / 2, z - d / 2), (x + w / 2, z + d / 2), (x - w / 2, z + d / 2)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            city.mesh.wall("Backdrop", style, a, b, 0.0, h, FACADE_REPEAT[0], FACADE_REPEAT[1])
        city.mesh.ground_rect("Backdrop", "Roof", x - w / 2, z - d / 2, x + w / 2, z + d / 2, h, 6.0)
    # Roads end at a barrier where they meet the edge.
    for axis, c, t0, t1 in road_spans():
        if axis == "x":
            city.box({"side": "Paint", "top": "Curb"}, (c, 0.45, t0 + 0.5), (2 * ROAD_HALF, 0.9, 0.6))
        else:
            for t in (t0 + 0.5, t1 - 0.5):
                city.box({"side": "Paint", "top": "Curb"}, (t, 0.45, c), (0.6, 0.9, 2 * ROAD_HALF))
    # Unseen walls along the three land edges.
    city.solid.append((((x0 + x1) / 2, 4.0, z0 - 0.5), (x1 - x0 + 2, 8.0, 1.0)))
    city.solid.append(((x0 - 0.5, 4.0, (z0 + QUAY_Z) / 2), (1.0, 8.0, QUAY_Z - z0 + 2)))
    city.solid.append(((x1 + 0.5, 4.0, (z0 + QUAY_Z) / 2), (1.0, 8.0, QUAY_Z - z0 + 2)))


# ---------------------------------------------------------------------------------------------
# Ramps


def ramp_parts(x, z, yaw, width, length, height):
    """The ramp's collider objects: the tilted deck (a slab whose top is the ramp's surface) and the
    block under its high end. Returns (deck, base): deck = (position, rotation, size), base =
    (position, size)."""
    pitch = math.degrees(math.atan2(height, length))
    slope = math.hypot(length, height)
    t = 0.6  # slab thickness, metres
    s, c = math.sin(math.radians(pitch)), math.cos(math.radians(pitch))
    local = (0.0, height / 2 - c * t / 2, s * t / 2)  # the slab's centre under the middle of the surface
    off = ck.rot_y(local, yaw)
    deck = ([x + off[0], off[1], z + off[2]], [-pitch, yaw, 0.0], [width, t, slope])
    base_len = length * 0.35
    base_local = ck.rot_y((0.0, 0.0, length / 2 - base_len / 2), yaw)
    base_h = height * (1 - 0.35 / 2) - 0.5
    base = ([x + base_local[0], base_h / 2, z + base_local[2]], [width, base_h, base_len])
    return deck, base


def build_ramps(city):
    for name, x, z, yaw, width, length, height in RAMPS:
        y = ramp_floor(x, z)
        city.mesh.wedge(area_of(x, z), "RampDeck", (x, y, z), width, length, height, yaw=yaw, side_material="Metal")


def area_kind(x, z):
    """What the block at (x, z) is ("park", "square", ...), or "road" outside the blocks."""
    for (bx, bz), kind in BLOCK_KINDS.items():
        (x0, x1), (z0, z1) = X_BANDS[bx], Z_BANDS[bz]
        if x0 <= x <= x1 and z0 <= z <= z1:
            return kind
    return "road"


def ramp_floor(x, z):
    """Height a ramp stands on at (x, z), metres: the square's paving is raised, streets are not."""
    return CURB if area_kind(x, z) == "square" else 0.0


# ---------------------------------------------------------------------------------------------
# Crates


def crate_piece_model():
    """A splinter of a crate: a short plank in the crate's own material."""
    pieces = ck.MeshSet()
    pieces.box("CratePiece", "Crate", (0, 0, 0), (0.5, 0.12, 0.22))
    return pieces


def break_template():
    """What a broken crate leaves behind: six splinters flying apart and a puff of dust; all gone
    after a few seconds."""
    objs = [{"id": 1, "name": "Crate Break", "components": [
        {"type": "ParticleSystem", "castShadows": False, "simulationSpace": "World", "looping": False,
         "playOnAwake": True, "duration": 0.4, "startLifetime": 0.9, "startSpeed": 2.2, "startSize": 1.2,
         "startColor": [0.8, 0.72, 0.58, 0.85], "gravityModifier": -0.03, "maxParticles": 24,
         "emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0.0, "count": 16}]},
         "shape": {"shape": "Sphere", "radius": 0.5},
         "sizeOverLifetime": True, "sizeStart": 0.6, "sizeEnd": 1.8,
         "colorOverLifetime": True, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0]},
        {"type": "Destroy", "lifetime": 4.0}]}]
    r = random.Random(5)
    for k in range(6):
        a = 2 * math.pi * k / 6
        objs.append({"id": 2 + k, "name": "Splinter %d" % (k + 1), "parent": 1, "layer": 2,
                     "position": [0.35 * math.cos(a), 0.3 + 0.15 * (k % 3), 0.35 * math.sin(a)],
                     "rotation": [r.uniform(0, 90), r.uniform(0, 360), r.uniform(0, 90)],
                     "components": [
                         {"type": "MeshRenderer", "mesh": PIECE_MODEL + "#CratePiece",
                          "materialAssets": ["models/Crate.gltf#Crate"], "castShadows": True},
                         {"type": "BoxCollider", "size": [0.5, 0.12, 0.22]},
                         {"type": "Rigidbody", "mass": 2.0}]})
    return {"objects": objs}


# ---------------------------------------------------------------------------------------------
# Scene objects


def collider_object(oid, name, boxes, area):
    return {"id": oid, "name": name, "parent": 2000,
            "components": [{"type": "BoxCollider", "center": [round(v, 3) for v in c], "size": [round(v, 3) for v in s]}
                           for c, s in boxes] +
                          [{"type": "NavMeshSource", "geometry": "Colliders", "area": area}]}


# What builds each kind of open block (the rest are buildings).
OPEN_BLOCKS = {"park": park, "square": square, "garage": garage, "stunt": stunt_lot, "plaza": plaza}


def build_city():
    city = City(make_atlas())
    build_roads(city)
    for bx, (x0, x1) in enumerate(X_BANDS):
        for bz, (z0, z1) in enumerate(Z_BANDS):
            open_block = OPEN_BLOCKS.get(BLOCK_KINDS.get((bx, bz)))
            if open_block:
                open_block(city, x0, z0, x1, z1)
            else:
                building_block(city, bx, bz, x0, z0, x1, z1)
    harbour(city)
    backdrop(city)
    build_ramps(city)
    city.tiles, city.tile_kinds = city.mesh.tiled(TILE)
    return city


def write_content(city):
    tex_dir = os.path.join("content", TEXTURE_DIR)
    city.mesh.atlas.write(os.path.join(tex_dir, ATLAS_TEXTURE + ".png"))
    city_textures.write_one(tex_dir, "Water")
    materials = {ATLAS_MATERIAL: ((1, 1, 1, 1), "../../%s/%s.png" % (TEXTURE_DIR, ATLAS_TEXTURE), False),
                 "Water": ((1, 1, 1, 1), "../../%s/Water.png" % TEXTURE_DIR, False)}
    order = ck.write_gltf(os.path.join("content", CITY_MODEL), city.tiles, materials, "tools/make_gameplay_world.py")
    pieces = crate_piece_model()
    ck.write_gltf(os.path.join("content", PIECE_MODEL), pieces, {"Crate": ((0.8, 0.62, 0.4, 1), None, False)},
                  "tools/make_gameplay_world.py")
    path = os.path.join("content", BREAK_TEMPLATE)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(break_template(), f, indent=1)
        f.write("\n")
    return order


def world(city, order):
    objs = [
        {"id": 2000, "name": "World"},
        {"id": 2002, "name": "Sun", "parent": 2000, "rotation": [50, 30, 0],
         "components": [{"type": "Light", "intensity": 1.1, "shadows": "Soft", "shadowStrength": 0.7}]},
        # The ground under the whole city, up to the quay edge: what agents and forms stand on.
        {"id": 2003, "name": "Ground", "parent": 2000,
         "components": [{"type": "BoxCollider", "size": [CITY_X[1] - CITY_X[0], 1.0, QUAY_Z - CITY_Z[0]],
                         "center": [0, -0.5, (CITY_Z[0] + QUAY_Z) / 2]},
                        {"type": "NavMeshSource", "geometry": "Colliders", "area": "Walkable"}]},
    ]
    # One renderer per tile, from TILE_IDS on; ground tiles and the sea's cast no shadow.
    assert len(order) <= TILE_IDS[1] - TILE_IDS[0], "more tiles than ids for them"
    for next_id, tile in enumerate(sorted(order), TILE_IDS[0]):
        kind = city.tile_kinds[tile]
        casts = not kind.endswith("Ground") and kind != "Sea"
        objs.append({"id": next_id, "name": tile, "parent": 2000, "components": [
            {"type": "MeshRenderer", "mesh": CITY_MODEL + "#" + tile,
             "materialAssets": [CITY_MODEL + "#" + m for m in order[tile]],
             "castShadows": casts, "receiveShadows": True}]})
    objs.append(collider_object(2100, "Walkable Slabs", city.walkable, "Walkable"))
    objs.append(collider_object(2101, "Solid Blocks", city.solid, "NotWalkable"))
    objs.append({"id": 2102, "name": "Back Alleys", "parent": 2000, "components": [
        {"type": "NavMeshSource", "geometry": "Box", "area": "NotWalkable", "center": [round(v, 3) for v in c],
         "size": [round(v, 3) for v in sz]} for c, sz in city.closed]})
    # Ramps: a tilted deck and the block under its high end; agents go round them.
    next_id = 2200
    for name, x, z, yaw, width, length, height in RAMPS:
        deck, base = ramp_parts(x, z, yaw, width, length, height)
        lift = ramp_floor(x, z)
        objs.append({"id": next_id, "name": name, "parent": 2000, "position": [round(deck[0][0], 3), round(deck[0][1] + lift, 3),
                                                                                round(deck[0][2], 3)],
                     "rotation": [round(v, 3) for v in deck[1]],
                     "components": [{"type": "BoxCollider", "size": [round(v, 3) for v in deck[2]]},
                                    {"type": "NavMeshSource", "geometry": "Colliders", "area": "NotWalkable"}]})
        objs.append({"id": next_id + 1, "name": name + " Base", "parent": 2000,
                     "position": [round(base[0][0], 3), round(base[0][1] + lift, 3), round(base[0][2], 3)],
                     "rotation": [0, yaw, 0],
                     "components": [{"type": "BoxCollider", "size": [round(v, 3) for v in base[1]]},
                                    {"type": "NavMeshSource", "geometry": "Colliders", "area": "NotWalkable"}]})
        next_id += 2
    # The harbour water: touching it loses the level (the railing's wall should keep everyone out).
    objs.append({"id": 2300, "name": "Harbour Water", "parent": 2000, "tag": "Water", "layer": 4,
                 "position": [0, WATER_Y - 1.0, (QUAY_Z + 420.0) / 2],
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [600.0, 2.0, 420.0 - QUAY_Z]}]})
    # Breakable crates.
    for i, (x, y, z, yaw) in enumerate(CRATES):
        objs.append({"id": 2900 + i, "name": "Crate %d" % (i + 1), "parent": 2000, "layer": 10,
                     "position": [x, y, z], "rotation": [0, yaw, 0],
                     "components": [{"type": "ModelInstance", "model": "models/Crate.gltf"},
                                    {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
                                    {"type": "Rigidbody", "mass": 25.0},
                                    {"type": "BreakableCrate", "BreakDamage": CRATE_BREAK_DAMAGE,
                                     "BreakSpeed": CRATE_BREAK_SPEED, "Pieces": BREAK_TEMPLATE}]})
    return objs


def main():
    city = build_city()
    order = write_content(city)
    with open(PATH) as f:
        scene = json.load(f)
    mine = lambda o: 2000 <= o["id"] <= 2999
    # The block goes back where it stood, so that a rerun leaves the other tools' objects in order.
    at = next((i for i, o in enumerate(scene["objects"]) if mine(o)), len(scene["objects"]))
    objs = [o for o in scene["objects"] if not mine(o)]
    objs[at:at] = world(city, order)
    scene["objects"] = objs
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    tris = sum(city.tiles.triangle_count(m) for m in city.tiles.meshes)
    print("city: %d tiles, %d triangles, %d walkable and %d solid boxes" %
          (len(city.tiles.meshes), tris, len(city.walkable), len(city.solid)))


# The ramps are places too, by the middle of their footprint (the car runs up them towards their
# heading); the square's stands on its raised paving.
for _name, _x, _z, *_ in RAMPS:
    PLACES[_name.lower()] = [_x, ramp_floor(_x, _z), _z]


if __name__ == "__main__":
    main()
