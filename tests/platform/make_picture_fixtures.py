#!/usr/bin/env python3
"""Writes tests/platform/PictureFixtures.h: small picture files as byte arrays, for the
picture-file tests under Wine. PNG with Python's zlib; GIF and JPEG with ImageMagick's
convert; laid out by clang-format-14. Run from the repository's root: python3 tests/platform/make_picture_fixtures.py"""
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows, claimed=None):
    """RGBA rows of (r, g, b, a); claimed=(w, h) writes that size into the header instead."""
    w, h = claimed or (width, height)
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def ppm(rows):
    return b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)) + bytes(
        c for row in rows for pixel in row for c in pixel)


def convert(inputs, output, *options):
    with tempfile.TemporaryDirectory() as tmp:
        names = []
        for i, data in enumerate(inputs):
            name = Path(tmp) / f"in{i}.ppm"
            name.write_bytes(data)
            names.append(str(name))
        out = Path(tmp) / "out"
        subprocess.run(["convert", *names, *options, f"{output}:{out}"], check=True)
        return out.read_bytes()


def array(name, data, comment):
    lines = [f"// {comment}", f"inline constexpr unsigned char {name}[] = {{"]
    for at in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[at:at + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    red, green, blue = (255, 0, 0), (0, 255, 0), (0, 0, 255)
    white, black, navy = (255, 255, 255), (0, 0, 0), (16, 32, 64)
    rgba = [[red + (255,), green + (255,), blue + (255,)],
            [(0, 0, 0, 0), (255, 0, 0, 128), navy + (255,)]]
    opaque = [[red, green, blue], [white, black, navy]]
    parts = [
        array("kPng3x2", png(3, 2, rgba),
              "3x2 RGBA: red, green, blue / transparent, half-transparent red, 102040"),
        array("kPngClaiming100000Square", png(1, 1, [[red + (255,)]], claimed=(100000, 100000)),
              "one pixel's data under a header that claims 100000x100000"),
        array("kGif3x2TwoFrames",
              convert([ppm(opaque), ppm([[black] * 3] * 2)], "gif", "-strip", "+repage"),
              "3x2, two frames: red, green, blue / white, black, 102040; then all black"),
        array("kJpeg4x3Solid",
              convert([ppm([[(200, 100, 50)] * 4] * 3)], "jpg", "-strip", "-quality", "90"),
              "4x3, every pixel C86432"),
    ]
    text = ("// Small picture files, written by tests/platform/make_picture_fixtures.py.\n"
            "#pragma once\n\nnamespace veskaro::platform::fixtures {\n\n"
            + "\n\n".join(parts) + "\n\n}  // namespace veskaro::platform::fixtures\n")
    Path("tests/platform/PictureFixtures.h").write_text(text)
    subprocess.run(["clang-format-14", "-i", "tests/platform/PictureFixtures.h"], check=True)


main()
