#!/usr/bin/env python3
"""The on-screen keyboard: a full 104-key keyboard (function row, main block, navigation
block and keypad) as one table, from which come the layout section KEYBOARD of Buttons.xml,
the key map file KeyboardButtons_keymap.xml (each key's device key code, the keyboard
usage) and the keyboard's pictures.

    keyboard.py BUTTONS_XML KEYMAP_XML   rewrites the KEYBOARD section and the key map

generate_skin.py calls draw() to make the pictures from the layout's rectangles.
"""
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# Compact enough to stand under the main window on a 1080-line screen.
UNIT = 36          # one key's pitch in pixels
GAP = 4            # between two keys
MARGIN_X = 16
TITLE_HEIGHT = 40
MARGIN_TOP = TITLE_HEIGHT + 12
MARGIN_BOTTOM = 14
SIZE = (MARGIN_X * 2 + round(23 * UNIT) - GAP, MARGIN_TOP + round(6.5 * UNIT) - GAP + MARGIN_BOTTOM)
CLOSE = (SIZE[0] - 40, 6, 28, 28)
TITLE = (60, 0, SIZE[0] - 120, TITLE_HEIGHT)

# (x, y, width, height in units, usage, label, toggle). Labels: "Shifted\nPlain" draws two lines.
MODIFIERS = {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}


def _row(y, x, keys):
    """Keys of one row from x on: (width, usage, label) or a number (a gap in units)."""
    placed = []
    for key in keys:
        if isinstance(key, (int, float)):
            x += key
            continue
        width, usage, label = key
        placed.append((x, y, width, 1, usage, label))
        x += width
    return placed


def _keys():
    nav, pad = 15.5, 19
    keys = _row(0, 0, [(1, 0x29, "Esc"), 1, (1, 0x3A, "F1"), (1, 0x3B, "F2"), (1, 0x3C, "F3"), (1, 0x3D, "F4"),
                       0.5, (1, 0x3E, "F5"), (1, 0x3F, "F6"), (1, 0x40, "F7"), (1, 0x41, "F8"), 0.5,
                       (1, 0x42, "F9"), (1, 0x43, "F10"), (1, 0x44, "F11"), (1, 0x45, "F12"), 0.5,
                       (1, 0x46, "PrtSc"), (1, 0x47, "ScrLk"), (1, 0x48, "Pause")])
    digits = [(1, 0x1E + i, f"{s}\n{d}") for i, (s, d) in enumerate(zip("!@#$%^&*()", "1234567890"))]
    keys += _row(1.5, 0, [(1, 0x35, "~\n`")] + digits + [(1, 0x2D, "_\n-"), (1, 0x2E, "+\n="), (2, 0x2A, "Backspace"),
                                                        0.5, (1, 0x49, "Ins"), (1, 0x4A, "Home"), (1, 0x4B, "PgUp"),
                                                        0.5, (1, 0x53, "Num"), (1, 0x54, "/"), (1, 0x55, "*"),
                                                        (1, 0x56, "-")])
    letters = lambda text: [(1, 0x04 + ord(c) - ord("A"), c) for c in text]
    keys += _row(2.5, 0, [(1.5, 0x2B, "Tab")] + letters("QWERTYUIOP") +
                 [(1, 0x2F, "{\n["), (1, 0x30, "}\n]"), (1.5, 0x31, "|\n\\"), 0.5, (1, 0x4C, "Del"),
                  (1, 0x4D, "End"), (1, 0x4E, "PgDn"), 0.5, (1, 0x5F, "7"), (1, 0x60, "8"), (1, 0x61, "9")])
    keys.append((pad + 3, 2.5, 1, 2, 0x57, "+"))
    keys += _row(3.5, 0, [(1.75, 0x39, "Caps Lock")] + letters("ASDFGHJKL") +
                 [(1, 0x33, ":\n;"), (1, 0x34, "\"\n'"), (2.25, 0x28, "Enter"), 4,
                  (1, 0x5C, "4"), (1, 0x5D, "5"), (1, 0x5E, "6")])
    keys += _row(4.5, 0, [(2.25, 0xE1, "Shift")] + letters("ZXCVBNM") +
                 [(1, 0x36, "<\n,"), (1, 0x37, ">\n."), (1, 0x38, "?\n/"), (2.75, 0xE5, "Shift"), 1.5,
                  (1, 0x52, "up"), 1.5, (1, 0x59, "1"), (1, 0x5A, "2"), (1, 0x5B, "3")])
    keys.append((pad + 3, 4.5, 1, 2, 0x58, "Enter"))
    keys += _row(5.5, 0, [(1.25, 0xE0, "Ctrl"), (1.25, 0xE3, "Win"), (1.25, 0xE2, "Alt"), (6.25, 0x2C, ""),
                          (1.25, 0xE6, "Alt"), (1.25, 0xE7, "Win"), (1.25, 0x65, "Menu"), (1.25, 0xE4, "Ctrl"), 0.5,
                          (1, 0x50, "left"), (1, 0x51, "down"), (1, 0x4F, "right"), 0.5, (2, 0x62, "0"),
                          (1, 0x63, ".")])
    assert nav == 15.5 and len(keys) == 104, len(keys)
    return keys


KEYS = _keys()


def rectangle(key):
    x, y, width, height = key[:4]
    left = MARGIN_X + round(x * UNIT)
    top = MARGIN_TOP + round(y * UNIT)
    return left, top, round(width * UNIT) - GAP, round(height * UNIT) - GAP


def layout_section():
    lines = ["  <!-- The on-screen keyboard: written by assets/skin/keyboard.py from its key table. -->",
             "  <KEYBOARD>",
             f"    <SIZE>dialog,0,0,{SIZE[0]},{SIZE[1]},,0</SIZE>",
             f"    <STR_TITLE FONT=\"Noto Sans\" SIZE=\"-17\" WEIGHT=\"600\" COLOR=\"16777215\">"
             f"title,{TITLE[0]},{TITLE[1]},{TITLE[2]},{TITLE[3]},,0</STR_TITLE>",
             f"    <BUTTON_CLOSE>close,{CLOSE[0]},{CLOSE[1]},{CLOSE[2]},{CLOSE[3]},close,0</BUTTON_CLOSE>"]
    for index, key in enumerate(KEYS, 1):
        left, top, width, height = rectangle(key)
        toggle = 1 if key[4] in MODIFIERS else 0
        lines.append(f"    <BUTTON_{index}>key,{left},{top},{width},{height},0x{key[4]:02X},{toggle}</BUTTON_{index}>")
    lines.append("  </KEYBOARD>")
    return "\n".join(lines) + "\n"


def keymap_file():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The on-screen keyboard's keys: KEY_NUM keys; the name field of BUTTON_n is the",
             "     device key code (keyboard usage) of the key that the layout's BUTTON_n places.",
             "     Written by assets/skin/keyboard.py. -->",
             "<KEYMAP>", "  <KEYBOARD>", f"    <KEY_NUM>{len(KEYS)}</KEY_NUM>"]
    for index, key in enumerate(KEYS, 1):
        lines.append(f"    <BUTTON_{index}>key,0,0,0,0,0x{key[4]:02X},0</BUTTON_{index}>")
    lines += ["  </KEYBOARD>", "</KEYMAP>"]
    return "\n".join(lines) + "\n"


def write_sources(buttons_xml, keymap_xml):
    text = open(buttons_xml, encoding="utf-8").read()
    text = re.sub(r"  <!-- The on-screen keyboard:.*?</KEYBOARD>\n", "", text, flags=re.S)
    text = text.replace("</LAYOUT>", layout_section() + "</LAYOUT>")
    open(buttons_xml, "w", encoding="utf-8").write(text)
    open(keymap_xml, "w", encoding="utf-8").write(keymap_file())


# --- pictures ---

KEY_FACES = {  # key cap fill, outline, label colour
    "normal": ((38, 42, 50), (54, 60, 71), (225, 229, 236)),
    "over": ((52, 58, 69), (90, 99, 116), (255, 255, 255)),
    "down": ((16, 96, 130), (53, 200, 255), (255, 255, 255)),
    "disable": ((29, 31, 37), (36, 39, 46), (78, 84, 96)),
}


ARROWS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}


def _arrow(draw, centre, direction, colour):
    """A small filled triangle pointing the arrow key's way."""
    (x, y), (dx, dy) = centre, direction
    tip, back, half = 7, 5, 6
    points = [(x + dx * tip, y + dy * tip), (x - dx * back - dy * half, y - dy * back - dx * half),
              (x - dx * back + dy * half, y - dy * back + dx * half)]
    draw.polygon(points, fill=colour)


def _label(draw, box, label, colour, fonts):
    left, top, right, bottom = box
    centre_x, centre_y = (left + right) / 2, (top + bottom) / 2
    if label in ARROWS:
        _arrow(draw, (centre_x, centre_y), ARROWS[label], colour)
    elif "\n" in label:
        shifted, plain = label.split("\n")
        draw.text((centre_x, top + (bottom - top) * 0.32), shifted, font=fonts["small"], fill=colour, anchor="mm")
        draw.text((centre_x, top + (bottom - top) * 0.70), plain, font=fonts["key"], fill=colour, anchor="mm")
    elif len(label) > 2 and not re.fullmatch(r"F\d+", label):
        draw.text((centre_x, centre_y), label, font=fonts["word"], fill=colour, anchor="mm")
    else:
        draw.text((centre_x, centre_y), label, font=fonts["key"], fill=colour, anchor="mm")


def draw(layout, folder, helpers):
    """The keyboard's state pictures, its mask and the Enter key's mask, from the layout."""
    size = layout.size()
    regular = lambda points: ImageFont.truetype(os.path.join(helpers.FONT_FOLDER, "NotoSans-Regular.ttf"), points)
    fonts = {"key": regular(14), "small": regular(11), "word": regular(11)}
    for state, (fill, outline, text) in KEY_FACES.items():
        image = helpers.panel(size)
        canvas = ImageDraw.Draw(image)
        title_bottom = layout.box("STR_TITLE")[3]
        helpers.title_strip(canvas, size[0], title_bottom)
        helpers.title_marker(canvas, size[0], title_bottom)
        helpers.glyph_button(canvas, layout.box("BUTTON_CLOSE"), helpers.FACES[state], helpers.close_glyph)
        for index, key in enumerate(KEYS, 1):
            left, top, right, bottom = layout.box(f"BUTTON_{index}")
            canvas.rounded_rectangle([left, top, right - 1, bottom - 1], radius=6, fill=fill, outline=outline)
            if key[4] in MODIFIERS and state != "disable":
                canvas.rectangle([left + 8, bottom - 6, left + 20, bottom - 5], fill=helpers.ACCENT)
            _label(canvas, (left, top, right, bottom), key[5], text, fonts)
        image.save(os.path.join(folder, f"keyboard_{state}.bmp"), "BMP")
    helpers.save_mask(size, os.path.join(folder, "keyboard_mask.bmp"))
    enter = next(i for i, key in enumerate(KEYS, 1) if key[4] == 0x28)
    left, top, right, bottom = layout.box(f"BUTTON_{enter}")
    mask = Image.new("1", (right - left, bottom - top), 1)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, right - left - 1, bottom - top - 1], radius=6, fill=0)
    mask.save(os.path.join(folder, "EnterMask.bmp"), "BMP")


if __name__ == "__main__":
    write_sources(sys.argv[1], sys.argv[2])
