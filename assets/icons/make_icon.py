#!/usr/bin/env python3
"""Draws the suite's program icon (a mouse on a dark tile, in the accent colour) and
writes it as a Windows .ico with the sizes the shell asks for.

    make_icon.py OUTPUT.ico
"""
import io
import struct
import sys

from PIL import Image, ImageDraw

BACKGROUND = (22, 24, 29, 255)
ACCENT = (53, 200, 255, 255)
SIZES = [16, 20, 24, 32, 40, 48, 64, 256]


def tile(size):
    """The icon drawn at one size, so that small sizes stay crisp."""
    scale = 4  # drawn large, then reduced with a good filter
    s = size * scale
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, s - 1, s - 1], radius=s * 0.22, fill=BACKGROUND)
    # The mouse: a capsule, the split between its two buttons and the wheel.
    left, right = s * 0.30, s * 0.70
    top, bottom = s * 0.16, s * 0.84
    line = max(scale, round(s * 0.065))
    draw.rounded_rectangle([left, top, right, bottom], radius=(right - left) / 2, outline=ACCENT, width=line)
    middle = s / 2
    draw.line([middle, top + line / 2, middle, s * 0.44], fill=ACCENT, width=max(scale, line // 2))
    draw.line([left + line / 2, s * 0.44, right - line / 2, s * 0.44], fill=ACCENT, width=max(scale, line // 2))
    wheel = s * 0.05
    draw.rounded_rectangle([middle - wheel, s * 0.25, middle + wheel, s * 0.36], radius=wheel, fill=ACCENT)
    return image.resize((size, size), Image.LANCZOS)


def dib(image):
    """A 32-bit icon picture as a device-independent bitmap: the header (height doubled
    for the mask), BGRA rows from the bottom up, then an all-clear AND mask."""
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = image.tobytes("raw", "BGRA", 0, -1)
    mask_row = ((width + 31) // 32) * 4
    return header + pixels + bytes(mask_row * height)


def png(image):
    data = io.BytesIO()
    image.save(data, format="PNG")
    return data.getvalue()


def icon_file(images):
    """Small sizes as bitmaps, which every icon loader reads; 256 as PNG, as usual."""
    pictures = [png(image) if image.size[0] >= 256 else dib(image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for image, picture in zip(images, pictures):
        side = image.size[0] % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
    return directory + entries + b"".join(pictures)


def main():
    output = sys.argv[1]
    with open(output, "wb") as file:
        file.write(icon_file([tile(size) for size in SIZES]))


if __name__ == "__main__":
    main()
