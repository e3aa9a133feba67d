#!/usr/bin/env python3
"""Draws the skin pictures of the configuration program's dialogs from the layout document,
so that every face sits exactly where the layout puts its control.

    generate_skin.py BUTTONS_XML OUTPUT_SKINS_FOLDER

Writes Windows bitmaps (the system picture loader reads them) into OUTPUT/PopDlg and
OUTPUT/1920x1080: for each dialog its normal, over, down and disabled pictures and its
mask (white outside the window). The look: a dark surface, one accent colour, rounded
corners, state faces that differ clearly.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

BACKGROUND = (21, 23, 28)
TITLE_STRIP = (27, 30, 36)
SEPARATOR = (38, 42, 49)
OUTLINE = (46, 51, 60)
ACCENT = (53, 200, 255)
ACCENT_OVER = (110, 218, 255)
ACCENT_DOWN = (24, 150, 204)
ACCENT_DISABLED = (36, 62, 76)
QUIET = (38, 42, 49)
QUIET_OVER = (50, 56, 66)
QUIET_DOWN = (30, 33, 39)
QUIET_DISABLED = (29, 31, 37)
GLYPH = (140, 148, 163)
GLYPH_DISABLED = (58, 63, 72)
WHITE = (255, 255, 255)
CORNER = 12

STATES = ("normal", "over", "down", "disable")


def placement(layout, section, key):
    """The rectangle (left, top, right, bottom) of a layout entry."""
    fields = layout.find(section).find(key).text.split(",")
    x, y, width, height = (int(field) for field in fields[1:5])
    return x, y, x + width, y + height


def dialog_size(layout, section):
    left, top, right, bottom = placement(layout, section, "SIZE")
    return right - left, bottom - top


def panel(size):
    image = Image.new("RGB", size, WHITE)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=CORNER, fill=BACKGROUND,
                                            outline=OUTLINE)
    return image


def mask(size, path):
    image = Image.new("RGB", size, WHITE)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=CORNER, fill=(0, 0, 0))
    image.save(path, "BMP")


def filled_button(draw, box, fill, outline=None):
    left, top, right, bottom = box
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=8, fill=fill, outline=outline)


def close_glyph(draw, box, colour, backdrop):
    left, top, right, bottom = box
    if backdrop is not None:
        draw.ellipse([left, top, right - 1, bottom - 1], fill=backdrop)
    inset = (right - left) // 3
    for start, end in (((left + inset, top + inset), (right - inset - 1, bottom - inset - 1)),
                       ((left + inset, bottom - inset - 1), (right - inset - 1, top + inset))):
        draw.line([start, end], fill=colour, width=2)


def warn_dialog(layout, folder):
    size = dialog_size(layout, "WarnDlg")
    ok = placement(layout, "WarnDlg", "BUTTON_OK")
    cancel = placement(layout, "WarnDlg", "BUTTON_CANCEL")
    close = placement(layout, "WarnDlg", "BUTTON_CLOSE")
    faces = {
        "normal": (ACCENT, QUIET, OUTLINE, GLYPH, None),
        "over": (ACCENT_OVER, QUIET_OVER, (74, 81, 96), WHITE, QUIET_OVER),
        "down": (ACCENT_DOWN, QUIET_DOWN, OUTLINE, ACCENT, QUIET_DOWN),
        "disable": (ACCENT_DISABLED, QUIET_DISABLED, QUIET_DISABLED, GLYPH_DISABLED, None),
    }
    title_bottom = placement(layout, "WarnDlg", "STR_TITLE")[3]
    for state, (ok_fill, cancel_fill, cancel_outline, glyph, backdrop) in faces.items():
        image = panel(size)
        draw = ImageDraw.Draw(image)
        draw.rounded_rectangle([1, 1, size[0] - 2, title_bottom], radius=CORNER - 1, fill=TITLE_STRIP)
        draw.rectangle([1, title_bottom - CORNER, size[0] - 2, title_bottom], fill=TITLE_STRIP)
        draw.line([(1, title_bottom), (size[0] - 2, title_bottom)], fill=SEPARATOR)
        middle = size[0] // 2
        draw.rectangle([middle - 36, title_bottom - 2, middle + 36, title_bottom - 1], fill=ACCENT)
        filled_button(draw, ok, ok_fill)
        filled_button(draw, cancel, cancel_fill, cancel_outline)
        close_glyph(draw, close, glyph, backdrop)
        image.save(os.path.join(folder, f"warn_{state}.bmp"), "BMP")
    mask(size, os.path.join(folder, "warn_mask.bmp"))


def mouse_glyph(draw, centre, height, colour):
    x, y = centre
    width = height * 0.6
    left, top, right, bottom = x - width / 2, y - height / 2, x + width / 2, y + height / 2
    line = max(2, round(height / 14))
    draw.rounded_rectangle([left, top, right, bottom], radius=width / 2, outline=colour, width=line)
    draw.line([(x, top + line), (x, y - height * 0.1)], fill=colour, width=max(1, line // 2))
    draw.line([(left + line, y - height * 0.1), (right - line, y - height * 0.1)], fill=colour, width=max(1, line // 2))


def progress_dialog(layout, section, bar_top, folder, prefix):
    """A waiting window: the mouse and three dots, the bar along the bottom edge."""
    size = dialog_size(layout, section)
    for state in ("normal", "over"):
        image = panel(size)
        draw = ImageDraw.Draw(image)
        mouse_glyph(draw, (size[0] // 2, size[1] // 2 - 8), 56, GLYPH)
        for i, shade in enumerate((ACCENT, ACCENT_DOWN, ACCENT_DISABLED)):
            cx = size[0] // 2 + 44 + i * 14
            draw.ellipse([cx - 3, size[1] // 2 - 11, cx + 3, size[1] // 2 - 5], fill=shade)
        bar = ACCENT if state == "over" else SEPARATOR
        draw.rectangle([0, bar_top, size[0] - 1, size[1] - 1], fill=bar)
        image.save(os.path.join(folder, f"{prefix}_{state}.bmp"), "BMP")
    mask(size, os.path.join(folder, f"{prefix}_mask.bmp"))


def main():
    layout = ElementTree.parse(sys.argv[1]).getroot()
    output = sys.argv[2]
    popups = os.path.join(output, "PopDlg")
    main_folder = os.path.join(output, "1920x1080")
    os.makedirs(popups, exist_ok=True)
    os.makedirs(main_folder, exist_ok=True)
    warn_dialog(layout, popups)
    progress_dialog(layout, "LOAD_KEYBOARD", placement(layout, "LOAD_KEYBOARD", "RECT_PROGRESS")[1], popups, "loading")
    progress_dialog(layout, "LOADING", int(layout.find("LOADING").find("PROGRESS").text), main_folder, "progress")


if __name__ == "__main__":
    main()
