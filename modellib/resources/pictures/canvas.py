"""A small raster canvas for the driver's pictures: exact pixels, no blending, so the magenta
key colour stays exact and edges stay crisp. Written to BMP files that rcgen reads."""
import math
import struct

MAGENTA = (0xFF, 0x00, 0xFF)


class Canvas:
    """Pixels as (r, g, b) or (r, g, b, a); the background is magenta (transparent) unless given."""

    def __init__(self, width, height, background=MAGENTA):
        self.width = width
        self.height = height
        self.pixels = [background] * (width * height)

    def put(self, x, y, color):
        """One pixel, ignored outside the canvas."""
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = color

    def fill_rect(self, x0, y0, x1, y1, color):
        """The rectangle from (x0, y0) up to, not including, (x1, y1)."""
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, color)

    def frame_rect(self, x0, y0, x1, y1, color, width=1):
        """The outline inside the rectangle."""
        self.fill_rect(x0, y0, x1, y0 + width, color)
        self.fill_rect(x0, y1 - width, x1, y1, color)
        self.fill_rect(x0, y0, x0 + width, y1, color)
        self.fill_rect(x1 - width, y0, x1, y1, color)

    def box(self, x0, y0, x1, y1, fill, outline, width=1):
        """A filled rectangle with its outline."""
        self.fill_rect(x0, y0, x1, y1, fill)
        self.frame_rect(x0, y0, x1, y1, outline, width)

    def line(self, x0, y0, x1, y1, color, width=1):
        """A straight line drawn with a square pen of the given width."""
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        half = (width - 1) / 2.0
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(width):
                for dx in range(width):
                    self.put(x - half + dx, y - half + dy, color)

    def polyline(self, points, color, width=1):
        """Lines through the points in order."""
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            self.line(xa, ya, xb, yb, color, width)

    def disc(self, cx, cy, r, color):
        """A filled circle."""
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, color)

    def ring(self, cx, cy, r, color, width=1):
        """A circle's outline."""
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(x, y, color)

    def polygon(self, points, color):
        """A filled polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for xa, xb in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(xa - 0.5)), int(math.floor(xb - 0.5)) + 1):
                    self.put(x, y, color)

    def save_bmp(self, path):
        """A bottom-up BMP: 24 bits per pixel, or 32 with alpha when any pixel carries one."""
        alpha = any(len(p) == 4 for p in self.pixels)
        bpp = 32 if alpha else 24
        row = (self.width * bpp // 8 + 3) & ~3
        data = bytearray()
        for y in range(self.height - 1, -1, -1):
            line = bytearray()
            for x in range(self.width):
                p = self.pixels[y * self.width + x]
                line += bytes((p[2], p[1], p[0]))
                if alpha:
                    line.append(p[3] if len(p) == 4 else 255)
            line += b"\0" * (row - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, bpp, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + data)
