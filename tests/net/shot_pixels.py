# The pixels of a window test's screenshot (an uncompressed TGA), read in the 800 x 600
# coordinates the game draws in whatever size the window had: read(path)(x, y) gives (r, g, b).
import struct


def read(path):
    d = open(path, 'rb').read()
    idl, w, h, bpp, desc = d[0], *struct.unpack('<HH', d[12:16]), d[16], d[17]
    bp, px = bpp // 8, d[18 + idl:]

    def rgb(vx, vy):
        x, y = vx * w // 800, vy * h // 600
        yy = y if desc & 0x20 else h - 1 - y
        o = (yy * w + x) * bp
        return px[o + 2], px[o + 1], px[o]
    return rgb
