"""Building blocks of the city generator (tools/make_gameplay_world.py): merged static meshes with one
sub-mesh per material, written as one glTF file with its vertex data in a side .bin file, and the
procedural textures the city's materials repeat over their surfaces.

Geometry is authored in the engine's axes (+X east, +Y up, +Z north, metres) and written mirrored in
X, because glTF is right-handed and the engine mirrors X when it loads a model. Texture coordinates
are in texture repeats: a surface says how many metres one repeat of its texture covers.
"""
import json
import math
import os
import random
import struct
import sys


# ---------------------------------------------------------------------------------------------
# Small vector helpers (sub, cross, dot, norm and face_normal are the robots' own, as are the PNG writer's)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_robots import clamp8, cross, dot, face_normal, norm, png_bytes, sub  # noqa: E402,F401


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def rot_y(p, deg):
    """Turns a point about the vertical axis, the way the engine's yaw turns (+Z towards +X)."""
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


# ---------------------------------------------------------------------------------------------
# Merged meshes


class MeshSet:
    """Named meshes, each with per-material triangle lists (indexed, flat-shaded quads)."""

    def __init__(self, atlas=None):
        self.meshes = {}  # mesh name -> {material: (positions, normals, uvs, indices)}
        # Materials drawn from one shared atlas texture instead of their own: name -> region (see
        # Atlas.region). Their faces are cut at every texture repeat, so each piece maps into the
        # atlas cell once, and they all join the atlas's one material: one draw per mesh.
        self.atlas = atlas

    def prim(self, mesh, material):
        return self.meshes.setdefault(mesh, {}).setdefault(material, ([], [], [], []))

    def quad(self, mesh, material, a, b, c, d, uv=((0, 0), (1, 0), (1, 1), (0, 1)), out=None):
        """One flat quad a-b-c-d facing along cross(b - a, c - a); with `out` given (a point inside a
        convex shape) it faces away from that point whatever order the corners come in."""
        n = face_normal((a, b, c, d))
        if out is not None and dot(n, sub(scale(add(a, c), 0.5), out)) < 0:
            b, d = d, b
            uv = (uv[0], uv[3], uv[2], uv[1])
            n = scale(n, -1)
        region = self.atlas.region(material) if self.atlas else None
        if region is None:
            self.emit_quad(mesh, material, (a, b, c, d), uv, n)
        elif region[0] == "colour":
            self.emit_quad(mesh, self.atlas.material, (a, b, c, d), (region[1],) * 4, n)
        else:
            for corners, coords in split_at_repeats((a, b, c, d), uv):
                self.emit_quad(mesh, self.atlas.material, corners, [self.atlas.place(region, t) for t in coords], n)

    def emit_quad(self, mesh, material, corners, uv, n):
        pos, nrm, tex, idx = self.prim(mesh, material)
        base = len(pos)
        for p, t in zip(corners, uv):
            pos.append(p)
            nrm.append(n)
            tex.append(t)
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def tri(self, mesh, material, a, b, c, uv=((0, 0), (1, 0), (0.5, 1)), out=None):
        n = norm(cross(sub(b, a), sub(c, a)))
        if out is not None and dot(n, sub(scale(add(add(a, b), c), 1 / 3), out)) < 0:
            b, c = c, b
            uv = (uv[0], uv[2], uv[1])
            n = scale(n, -1)
        region = self.atlas.region(material) if self.atlas else None
        if region is not None:
            # Triangles are small caps and ends: one repeat of the texture, squeezed into the cell.
            if region[0] == "colour":
                uv = (region[1],) * 3
            else:
                lo = (min(t[0] for t in uv), min(t[1] for t in uv))
                hi = (max(t[0] for t in uv), max(t[1] for t in uv))
                span = (max(hi[0] - lo[0], 1.0), max(hi[1] - lo[1], 1.0))
                uv = [self.atlas.place(region, ((t[0] - lo[0]) / span[0], (t[1] - lo[1]) / span[1])) for t in uv]
            material = self.atlas.material
        pos, nrm, tex, idx = self.prim(mesh, material)
        base = len(pos)
        for p, t in zip((a, b, c), uv):
            pos.append(p)
            nrm.append(n)
            tex.append(t)
        idx += [base, base + 1, base + 2]

    def ground_rect(self, mesh, material, x0, z0, x1, z1, y, repeat=1.0, u_along_z=False):
        """A horizontal rectangle facing up, textured in world metres (one repeat per `repeat` m)."""
        def uv(x, z):
            return (z / repeat, x / repeat) if u_along_z else (x / repeat, z / repeat)
        self.quad(mesh, material, (x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0),
                  (uv(x0, z0), uv(x0, z1), uv(x1, z1), uv(x1, z0)))

    def wall(self, mesh, material, p0, p1, y0, y1, u_repeat=1.0, v_repeat=1.0, u_offset=0.0, v_offset=None):
        """A vertical quad from p0 to p1 (x, z) between heights y0 and y1, facing to the right of the
        walk from p0 to p1. Texture repeats every u_repeat metres along and v_repeat metres up;
        v counts from the ground (v_offset None) so windows line up with floors."""
        length = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
        u0, u1 = u_offset / u_repeat, (u_offset + length) / u_repeat
        vb = (y0 if v_offset is None else v_offset) / v_repeat
        vt = vb + (y1 - y0) / v_repeat
        a, b = (p0[0], y0, p0[1]), (p1[0], y0, p1[1])
        c, d = (p1[0], y1, p1[1]), (p0[0], y1, p0[1])
        self.quad(mesh, material, a, d, c, b, ((u0, vb), (u0, vt), (u1, vt), (u1, vb)))

    def box(self, mesh, materials, centre, size, yaw=0.0, repeat=(1.0, 1.0), bottom=False, top_repeat=None):
        """An axis box (optionally turned by `yaw` degrees about its centre). `materials` is one name or
        a dict with "side" and "top" entries. Sides repeat their texture every repeat[0] m along and
        repeat[1] m up (counted from the box's bottom); the top every top_repeat m (default repeat[0])."""
        if isinstance(materials, str):
            materials = {"side": materials, "top": materials}
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        cx, cy, cz = centre
        def at(x, y, z):
            p = rot_y((x, y, z), yaw)
            return (p[0] + cx, p[1] + cy, p[2] + cz)
        corners = [(-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)]
        u = 0.0
        for i in range(4):
            (ax, az), (bx, bz) = corners[i], corners[(i + 1) % 4]
            length = math.hypot(bx - ax, bz - az)
            a0, b0 = at(ax, -hy, az), at(bx, -hy, bz)
            a1, b1 = at(ax, hy, az), at(bx, hy, bz)
            u0, u1 = u / repeat[0], (u + length) / repeat[0]
            v1 = size[1] / repeat[1]
            self.quad(mesh, materials["side"], a0, a1, b1, b0, ((u0, 0), (u0, v1), (u1, v1), (u1, 0)), out=centre)
            u += length
        tr = top_repeat or repeat[0]
        t = [at(x, hy, z) for x, z in corners]
        self.quad(mesh, materials["top"], t[0], t[1], t[2], t[3],
                  tuple(((x + hx) / tr, (z + hz) / tr) for x, z in corners), out=centre)
        if bottom:
            b = [at(x, -hy, z) for x, z in corners]
            self.quad(mesh, materials.get("bottom", materials["side"]), b[0], b[1], b[2], b[3], out=centre)

    def cylinder(self, mesh, material, centre, radius, height, sides=8, top=None, radius_top=None, repeat=1.0):
        """Upright cylinder (or frustum) standing on `centre`."""
        rt = radius if radius_top is None else radius_top
        cx, cy, cz = centre
        ring = []
        for i in range(sides + 1):
            a = 2 * math.pi * i / sides
            ring.append((math.cos(a), math.sin(a), i / sides))
        for i in range(sides):
            (c0, s0, f0), (c1, s1, f1) = ring[i], ring[i + 1]
            a0 = (cx + radius * c0, cy, cz + radius * s0)
            a1 = (cx + radius * c1, cy, cz + radius * s1)
            b0 = (cx + rt * c0, cy + height, cz + rt * s0)
            b1 = (cx + rt * c1, cy + height, cz + rt * s1)
            circumference = 2 * math.pi * radius / repeat
            mid = (cx, cy + height / 2, cz)
            self.quad(mesh, material, a1, b1, b0, a0,
                      ((f1 * circumference, 0), (f1 * circumference, height / repeat),
                       (f0 * circumference, height / repeat), (f0 * circumference, 0)), out=mid)
            if rt > 0:
                self.tri(mesh, top or material, (cx, cy + height, cz), b0, b1, out=mid)

    def blob(self, mesh, material, centre, radius, squash=1.0, sides=7, rings=4):
        """A low-poly sphere (tree crowns, bushes)."""
        cx, cy, cz = centre
        def pt(i, j):
            a = 2 * math.pi * i / sides + (0.5 * j)  # each ring turned a little: less regular
            v = math.pi * j / rings - math.pi / 2
            return (cx + radius * math.cos(v) * math.cos(a), cy + radius * squash * math.sin(v),
                    cz + radius * math.cos(v) * math.sin(a))
        for j in range(rings):
            for i in range(sides):
                a, b, c, d = pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)
                if j == 0:
                    self.tri(mesh, material, a, c, d, out=centre)
                elif j == rings - 1:
                    self.tri(mesh, material, a, b, d, out=centre)
                else:
                    self.quad(mesh, material, a, b, c, d, out=centre)

    def wedge(self, mesh, material, centre, width, length, height, yaw=0.0, side_material=None):
        """A ramp standing on `centre` (its footprint centre): ground level at -Z, `height` at +Z."""
        hw, hl = width / 2, length / 2
        cx, cy, cz = centre
        def at(x, y, z):
            p = rot_y((x, y, z), yaw)
            return (p[0] + cx, p[1] + cy, p[2] + cz)
        l0, r0 = at(-hw, 0, -hl), at(hw, 0, -hl)
        l1, r1 = at(-hw, 0, hl), at(hw, 0, hl)
        lt, rt = at(-hw, height, hl), at(hw, height, hl)
        slope = math.hypot(length, height)
        side = side_material or material
        inside = at(0, height / 3, hl / 3)
        self.quad(mesh, material, l0, lt, rt, r0, ((0, 0), (0, slope / 2), (width / 2, slope / 2), (width / 2, 0)),
                  out=inside)
        self.quad(mesh, side, r1, rt, lt, l1, ((0, 0), (0, height), (width, height), (width, 0)), out=inside)
        self.tri(mesh, side, r0, rt, r1, ((0, 0), (length, height), (length, 0)), out=inside)
        self.tri(mesh, side, l1, lt, l0, ((length, 0), (length, height), (0, 0)), out=inside)

    def triangle_count(self, mesh):
        return sum(len(p[3]) // 3 for p in self.meshes[mesh].values())

    def bounds(self, mesh):
        pts = [p for prim in self.meshes[mesh].values() for p in prim[0]]
        lo = tuple(min(p[i] for p in pts) for i in range(3))
        hi = tuple(max(p[i] for p in pts) for i in range(3))
        return lo, hi

    def tiled(self, cell):
        """The same triangles cut into square tiles of `cell` metres on the ground plan: each
        triangle joins the tile under its centroid, so a tile's box stays about a cell wide and the
        renderer's culling can leave out whatever lies outside a view (the main camera's, the
        minimap's, the sun's shadow box). Returns the new set and {tile name: name of the mesh it
        came from}; a tile is named "MESH_I_J" after its cell's column (x) and row (z)."""
        out = MeshSet(self.atlas)
        kinds = {}
        for name in sorted(self.meshes):
            for mat in sorted(self.meshes[name]):
                pos, nrm, tex, idx = self.meshes[name][mat]
                remap = {}  # (tile, old vertex) -> new vertex: shared corners stay shared
                for t in range(0, len(idx), 3):
                    tri = idx[t:t + 3]
                    cx = sum(pos[i][0] for i in tri) / 3
                    cz = sum(pos[i][2] for i in tri) / 3
                    tile = "%s_%d_%d" % (name, math.floor(cx / cell), math.floor(cz / cell))
                    kinds[tile] = name
                    tpos, tnrm, ttex, tidx = out.prim(tile, mat)
                    for i in tri:
                        key = (tile, i)
                        if key not in remap:
                            remap[key] = len(tpos)
                            tpos.append(pos[i])
                            tnrm.append(nrm[i])
                            ttex.append(tex[i])
                        tidx.append(remap[key])
        return out, kinds


def split_at_repeats(corners, uv):
    """Cuts a flat quad whose texture coordinates change along its edges (u along one pair, v
    along the other) at every whole repeat. Yields (corners, coordinates within one repeat)."""
    p0, p1, p2, p3 = corners
    t0, t1, t2, t3 = uv
    ds, dt = (t1[0] - t0[0], t1[1] - t0[1]), (t3[0] - t0[0], t3[1] - t0[1])

    def cuts(a, b):
        """Parameters 0..1 along an edge from coordinate a to b, at each whole number between."""
        if abs(b - a) < 1e-9:
            return [0.0, 1.0]
        lo, hi = min(a, b), max(a, b)
        inner = [(k - a) / (b - a) for k in range(int(math.floor(lo)) + 1, int(math.ceil(hi)))]
        return [0.0] + sorted(inner) + [1.0]

    ks = 0 if abs(ds[0]) >= abs(ds[1]) else 1  # the coordinate that changes along p0 -> p1
    kt = 1 - ks
    if abs(ds[kt]) > 1e-6 or abs(dt[ks]) > 1e-6:
        raise ValueError("texture coordinates not along the quad's edges: %r" % (uv,))
    ss, ts = cuts(t0[ks], t1[ks]), cuts(t0[kt], t3[kt])

    def point(s, t):
        return tuple(p0[i] + s * (p1[i] - p0[i]) + t * (p3[i] - p0[i]) for i in range(3))

    def coord(s, t):
        return (t0[0] + s * ds[0] + t * dt[0], t0[1] + s * ds[1] + t * dt[1])

    for sa, sb in zip(ss, ss[1:]):
        for ta, tb in zip(ts, ts[1:]):
            mid = coord((sa + sb) / 2, (ta + tb) / 2)
            cell = (math.floor(mid[0]), math.floor(mid[1]))
            params = ((sa, ta), (sb, ta), (sb, tb), (sa, tb))
            pts = [point(s, t) for s, t in params]
            coords = [(min(max(c[0] - cell[0], 0.0), 1.0), min(max(c[1] - cell[1], 0.0), 1.0))
                      for c in (coord(s, t) for s, t in params)]
            yield pts, coords


class Atlas:
    """One texture holding many repeating textures (each in a cell with a border of its own
    wrapped pixels, so filtering does not bleed between cells) and a palette of plain colours."""

    def __init__(self, material, textures, colours, size=128, gutter=8, columns=8):
        """textures: {material: painter()}; colours: {material: (r, g, b) 0..1}."""
        self.material = material
        self.size, self.gutter, self.columns = size, gutter, columns
        self.pitch = size + 2 * gutter
        self.names = list(textures)
        cells = len(self.names) + 1  # and the palette's cell
        self.rows = (cells + columns - 1) // columns
        self.width, self.height = columns * self.pitch, self.rows * self.pitch
        self.painters = textures
        self.colours = colours
        self.swatches = 8  # a side of the palette cell
        if len(colours) > self.swatches ** 2:
            raise ValueError("too many plain colours for the palette")
        # Cell and swatch of each material, looked up for every face the city writes.
        self.tile_index = {n: i for i, n in enumerate(self.names)}
        self.colour_index = {n: k for k, n in enumerate(colours)}

    def cell(self, index):
        return index % self.columns, index // self.columns

    def region(self, material):
        if material in self.tile_index:
            col, row = self.cell(self.tile_index[material])
            return ("tile", col, row)
        if material in self.colour_index:
            col, row = self.cell(len(self.names))
            k = self.colour_index[material]
            sx, sy = k % self.swatches, k // self.swatches
            step = self.size / self.swatches
            x = col * self.pitch + self.gutter + (sx + 0.5) * step
            y = row * self.pitch + self.gutter + (sy + 0.5) * step
            return ("colour", (x / self.width, 1.0 - y / self.height))
        return None

    def place(self, region, frac):
        """Atlas coordinates (from the image's bottom-left) of a point `frac` (0..1) in a cell."""
        _, col, row = region
        x = col * self.pitch + self.gutter + frac[0] * self.size
        y = row * self.pitch + self.gutter + (1.0 - frac[1]) * self.size
        return (x / self.width, 1.0 - y / self.height)

    def write(self, path):
        tiles = [[p(x, y) for y in range(self.size) for x in range(self.size)]
                 for p in (self.painters[n]() for n in self.names)]
        palette = list(self.colours.values())
        step = self.size // self.swatches

        def palette_pixel(x, y):
            k = (y // step) * self.swatches + (x // step)
            c = palette[k] if k < len(palette) else (1, 0, 1)
            return (c[0] * 255, c[1] * 255, c[2] * 255)

        def pixel(x, y):
            col, row = x // self.pitch, y // self.pitch
            index = row * self.columns + col
            lx = (x % self.pitch - self.gutter) % self.size  # wrapped into the cell's content
            ly = (y % self.pitch - self.gutter) % self.size
            if index < len(tiles):
                return tiles[index][ly * self.size + lx]
            if index == len(tiles):
                cx = min(max(x % self.pitch - self.gutter, 0), self.size - 1)
                cy = min(max(y % self.pitch - self.gutter, 0), self.size - 1)
                return palette_pixel(cx, cy)
            return (128, 128, 128)
        write_png(path, self.width, self.height, pixel)


def write_gltf(path, meshset, materials, generator):
    """Writes every mesh of `meshset` as one glTF node each; the vertex data goes to a .bin file
    beside it. `materials` maps a material name to (rgba, texture path relative to the glTF or
    None, unlit). Returns {mesh name: [material names in sub-mesh order]}."""
    data = bytearray()
    doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
           "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": []}
    used = sorted({m for prims in meshset.meshes.values() for m in prims})
    mat_index = {}
    for name in used:
        rgba, texture, unlit = materials[name]
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(rgba), "metallicFactor": 0.0,
                                                      "roughnessFactor": 0.8}}
        if texture:
            doc.setdefault("images", []).append({"name": name, "uri": texture})
            doc.setdefault("textures", []).append({"source": len(doc["images"]) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(doc["textures"]) - 1}
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
            doc.setdefault("extensionsUsed", ["KHR_materials_unlit"])
        mat_index[name] = len(doc["materials"])
        doc["materials"].append(m)

    def view(blob, target):
        while len(data) % 4:
            data.append(0)
        doc["bufferViews"].append({"buffer": 0, "byteOffset": len(data), "byteLength": len(blob), "target": target})
        data.extend(blob)
        return len(doc["bufferViews"]) - 1

    def accessor(values, kind, ctype, target, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}[kind]
        blob = struct.pack("<%d%s" % (len(values), "f" if ctype == 5126 else "I"), *values)
        acc = {"bufferView": view(blob, target), "componentType": ctype, "count": len(values) // width, "type": kind}
        if minmax:
            acc["min"] = [min(values[i::width]) for i in range(width)]
            acc["max"] = [max(values[i::width]) for i in range(width)]
        doc["accessors"].append(acc)
        return len(doc["accessors"]) - 1

    order = {}
    for mesh_name in sorted(meshset.meshes):
        prims = []
        order[mesh_name] = []
        for mat in sorted(meshset.meshes[mesh_name]):
            pos, nrm, tex, idx = meshset.meshes[mesh_name][mat]
            if not idx:
                continue
            # Mirror X into glTF axes. The corners keep their order: the engine mirrors them back
            # and takes the winding as it finds it (as its own primitives are written). glTF's
            # texture rows count from the top.
            P = [round(c, 4) for p in pos for c in (-p[0], p[1], p[2])]
            N = [round(c, 4) for n in nrm for c in (-n[0], n[1], n[2])]
            T = [round(c, 5) for t in tex for c in (t[0], 1.0 - t[1])]
            I = list(idx)
            prims.append({"attributes": {"POSITION": accessor(P, "VEC3", 5126, 34962, minmax=True),
                                         "NORMAL": accessor(N, "VEC3", 5126, 34962),
                                         "TEXCOORD_0": accessor(T, "VEC2", 5126, 34962)},
                          "indices": accessor(I, "SCALAR", 5125, 34963), "material": mat_index[mat]})
            order[mesh_name].append(mat)
        doc["meshes"].append({"name": mesh_name, "primitives": prims})
        doc["nodes"].append({"name": mesh_name, "mesh": len(doc["meshes"]) - 1})
        doc["scenes"][0]["nodes"].append(len(doc["nodes"]) - 1)
    bin_name = os.path.splitext(os.path.basename(path))[0] + ".bin"
    doc["buffers"] = [{"byteLength": len(data), "uri": bin_name}]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(os.path.join(os.path.dirname(path), bin_name), "wb") as f:
        f.write(bytes(data))
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")
    return order


# ---------------------------------------------------------------------------------------------
# Textures


def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b) or (r, g, b, a) in 0..255; rows from the top."""
    def rgba(x, y):
        p = pixel(x, y)
        return (clamp8(p[0]), clamp8(p[1]), clamp8(p[2]), clamp8(p[3]) if len(p) > 3 else 255)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png_bytes(w, h, rgba))


class Noise:
    """Value noise that tiles over `period` cells, so textures repeat without seams."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.v = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.period
        a = self.v[y0 % p][x0 % p]
        b = self.v[y0 % p][(x0 + 1) % p]
        c = self.v[(y0 + 1) % p][x0 % p]
        d = self.v[(y0 + 1) % p][(x0 + 1) % p]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))
