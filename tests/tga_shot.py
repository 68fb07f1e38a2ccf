# A screenshot the game wrote (uncompressed TGA) read back as the virtual 800 x 600 screen the
# window tests reason in, and kept as a PNG for a person to look at.
import struct
import zlib


class Shot:
    def __init__(self, path):
        self.b = open(path, "rb").read()
        b = self.b
        self.w, self.h, self.bpp = b[12] | b[13] << 8, b[14] | b[15] << 8, b[16] // 8
        self.top = b[17] & 0x20
        self.start = 18 + b[0]

    def px(self, vx, vy):
        """The virtual screen's pixel (r, g, b)."""
        x, y = vx * self.w // 800, vy * self.h // 600
        yy = y if self.top else self.h - 1 - y
        o = self.start + (yy * self.w + x) * self.bpp
        return self.b[o + 2], self.b[o + 1], self.b[o]

    def save_png(self, path):
        w, h = self.w, self.h
        rows = b"".join(b"\0" + bytes(c for x in range(w) for c in self.px(x * 800 // w, y * 600 // h)) for y in range(h))
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
        open(path, "wb").write(png)
