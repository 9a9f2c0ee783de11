"""A small anti-aliased painter for generated UI art (Python standard library only).

Shapes are drawn from signed distance functions: a pixel's coverage is how far inside the edge its
centre lies (one pixel of soft edge), so curves come out smooth without supersampling. Colours are
RGBA tuples of floats 0..1, or functions (x, y) -> colour for gradients. PNGs are written straight.
"""
import math
import struct
import zlib


def hexc(s, a=1.0):
    s = s.lstrip('#')
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def vgrad(y0, c0, y1, c1):
    """Vertical gradient between two rows."""
    span = (y1 - y0) or 1.0
    return lambda x, y: mix(c0, c1, (y - y0) / span)


def rgrad(cx, cy, r, c0, c1):
    """Radial gradient from the centre outwards."""
    return lambda x, y: mix(c0, c1, math.hypot(x - cx, y - cy) / r)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [fill[i % 4] for i in range(w * h * 4)]

    # --- blending ---
    def _blend(self, i, c, cov):
        a = c[3] * cov
        if a <= 0:
            return
        p = self.px
        da = p[i + 3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            p[i + k] = (c[k] * a + p[i + k] * da * (1 - a)) / oa
        p[i + 3] = oa

    def shape(self, sdf, bbox, color, soft=1.0):
        """Fills where sdf(x, y) < 0 inside bbox (x0, y0, x1, y1); `soft` widens the edge in pixels."""
        x0, y0, x1, y1 = bbox
        x0 = max(0, int(math.floor(x0 - soft - 1)))
        y0 = max(0, int(math.floor(y0 - soft - 1)))
        x1 = min(self.w, int(math.ceil(x1 + soft + 1)))
        y1 = min(self.h, int(math.ceil(y1 + soft + 1)))
        fn = color if callable(color) else None
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                d = sdf(cx, cy)
                cov = 0.5 - d / soft
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1.0
                self._blend((row + x) * 4, fn(cx, cy) if fn else color, cov)

    # --- primitives (pixel coordinates, y down) ---
    def rect(self, x0, y0, x1, y1, color):
        self.rrect(x0, y0, x1, y1, 0, color)

    def rrect(self, x0, y0, x1, y1, r, color, soft=1.0):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2, (y1 - y0) / 2
        r = min(r, hx, hy)

        def sdf(x, y):
            qx = abs(x - cx) - hx + r
            qy = abs(y - cy) - hy + r
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        self.shape(sdf, (x0, y0, x1, y1), color, soft)

    def circle(self, cx, cy, r, color, soft=1.0):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), color, soft)

    def ring(self, cx, cy, r, width, color, a0=None, a1=None):
        """A circle's outline of `width`; with a0..a1 (degrees, clockwise from 3 o'clock) only that arc."""
        def sdf(x, y):
            d = abs(math.hypot(x - cx, y - cy) - r) - width / 2
            if a0 is not None:
                ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
                lo, hi = a0 % 360, a1 % 360
                inside = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
                if not inside:
                    # Distance to the nearer round end cap.
                    ends = []
                    for a in (a0, a1):
                        ex = cx + r * math.cos(math.radians(a))
                        ey = cy + r * math.sin(math.radians(a))
                        ends.append(math.hypot(x - ex, y - ey) - width / 2)
                    return min(ends)
            return d
        e = r + width
        self.shape(sdf, (cx - e, cy - e, cx + e, cy + e), color)

    def capsule(self, ax, ay, bx, by, r, color):
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy or 1.0

        def sdf(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
        self.shape(sdf, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), color)

    def poly(self, pts, color, soft=1.0):
        n = len(pts)

        def sdf(x, y):
            d = float('inf')
            inside = False
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                ll = ex * ex + ey * ey or 1.0
                t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
                d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
                if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                    inside = not inside
            return -d if inside else d
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), color, soft)

    def star(self, cx, cy, r_out, r_in, color, points=5, rot=-90):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.poly(pts, color)

    def fill(self, color):
        fn = color if callable(color) else None
        for y in range(self.h):
            for x in range(self.w):
                self._blend((y * self.w + x) * 4, fn(x + 0.5, y + 0.5) if fn else color, 1.0)

    def save(self, path):
        raw = bytearray()
        p = self.px
        for y in range(self.h):
            raw.append(0)
            base = y * self.w * 4
            for i in range(base, base + self.w * 4):
                v = p[i]
                raw.append(0 if v <= 0 else 255 if v >= 1 else int(v * 255 + 0.5))

        def chunk(tag, data):
            c = struct.pack('>I', len(data)) + tag + data
            return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)
