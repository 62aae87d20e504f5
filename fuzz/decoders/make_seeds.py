#!/usr/bin/env python3
"""Writes the small seed pictures the fuzz targets start from (one or two per format)."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def save(fmt, name, data):
    os.makedirs(os.path.join(here, fmt), exist_ok=True)
    with open(os.path.join(here, fmt, name), "wb") as f:
        f.write(data)


def pack_lsb(codes, width):
    acc = nbits = 0
    out = bytearray()
    for c in codes:
        acc |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        out.append(acc)
    return bytes(out)


def pack_msb(codes, width):
    acc = nbits = 0
    out = bytearray()
    for c in codes:
        acc = (acc << width) | c
        nbits += width
        while nbits >= 8:
            nbits -= 8
            out.append((acc >> nbits) & 0xFF)
    if nbits:
        out.append((acc << (8 - nbits)) & 0xFF)
    return bytes(out)


def gif(w, h, interlaced):
    pixels = [(x * 3 + y) & 0xFF for y in range(h) for x in range(w)]
    data = pack_lsb([256] + pixels + [257], 9)  # few enough codes to stay 9 bits wide
    sub = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        sub += bytes([len(chunk)]) + chunk
    pal = bytes(v for i in range(256) for v in (i, 255 - i, i // 2))
    ext = b"\x21\xf9\x04\x04\x0a\x00\x00\x00"
    desc = b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0x40 if interlaced else 0) + b"\x08"
    return (b"GIF89a" + struct.pack("<HHBBB", w, h, 0x87, 0, 0) + pal + ext + desc + bytes(sub)
            + b"\x00\x3b")


def pcx(bpp, planes, w, h):
    bpl = ((w * bpp + 7) // 8 + 1) & ~1
    hdr = bytearray(128)
    hdr[0:4] = bytes([0x0A, 5, 1, bpp])
    struct.pack_into("<HHHH", hdr, 4, 0, 0, w - 1, h - 1)
    hdr[16:64] = bytes(range(0, 240, 5))
    hdr[65] = planes
    struct.pack_into("<H", hdr, 66, bpl)
    body = bytearray()
    for y in range(h):
        for p in range(planes):
            for x in range(bpl):
                v = (x * 7 + y + p) & 0xFF
                if v >= 0xC0 or x % 5 == 0:
                    body += bytes([0xC1, v])
                else:
                    body.append(v)
    tail = b"\x0c" + bytes(i // 3 for i in range(768)) if bpp == 8 and planes == 1 else b""
    return bytes(hdr) + bytes(body) + tail


def tiff(w, h, compression):
    pixels = bytes((x * 5 + y * 3) & 0xFF for y in range(h) for x in range(w))
    data = pixels if compression == 1 else pack_msb([256] + list(pixels) + [257], 9)
    entries = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, 1, 8), (259, 3, 1, compression),
               (262, 3, 1, 1), (273, 4, 1, 0), (277, 3, 1, 1), (278, 3, 1, h),
               (279, 4, 1, len(data))]
    ifd_size = 2 + 12 * len(entries) + 4
    data_at = 8 + ifd_size
    out = bytearray(b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag, typ, count, value in entries:
        if tag == 273:
            value = data_at
        if typ == 3:
            out += struct.pack("<HHIHH", tag, typ, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, typ, count, value)
    out += b"\x00\x00\x00\x00" + data
    return bytes(out)


def eps(t):
    hdr = bytearray(32)
    hdr[0:4] = b"\xc5\xd0\xd3\xc6"
    struct.pack_into("<II", hdr, 20, 32, len(t))
    return bytes(hdr) + t


save("gif", "plain.gif", gif(16, 8, False))
save("gif", "interlaced.gif", gif(9, 7, True))
save("pcx", "eight_bit.pcx", pcx(8, 1, 12, 6))
save("pcx", "planes.pcx", pcx(1, 4, 13, 5))
save("pcx", "rgb.pcx", pcx(8, 3, 6, 4))
save("tiff", "plain.tif", tiff(8, 6, 1))
save("tiff", "lzw.tif", tiff(8, 6, 5))
save("eps", "preview.eps", eps(tiff(8, 6, 5)))
