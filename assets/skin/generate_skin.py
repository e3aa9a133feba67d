#!/usr/bin/env python3
"""Draws the skin pictures of the configuration program's dialogs from the layout document,
so that every face sits exactly where the layout puts its control.

    generate_skin.py BUTTONS_XML OUTPUT_SKINS_FOLDER [RESOURCE_FOLDER]

Writes Windows bitmaps (the system picture loader reads them) into OUTPUT/PopDlg and
OUTPUT/1920x1080: for each dialog its normal, over, down and disabled pictures and its
mask (white outside the window). The pop-up menu's pictures are bands of one row each,
and its sub-menu faces are baseline JPEG files. With RESOURCE_FOLDER it also writes the
two small pictures of the programs' resource script there: the sub-menu arrow and the
scroll bar. The look: a dark surface, one accent colour, rounded corners, state faces that
differ clearly.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from typing import Optional

from PIL import Image, ImageDraw, ImageFont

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
FIELD = (17, 19, 23)
GLYPH = (140, 148, 163)
GLYPH_DISABLED = (58, 63, 72)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)  # the resource pictures' transparent colour
# The pop-up menu floats a shade above the page; a sub-menu a shade above that.
MENU = (30, 33, 40)
MENU_SEPARATOR = (37, 41, 49)
MENU_OVER = (44, 49, 59)
MENU_DOWN = (16, 96, 130)  # the accent, dark enough under white text
MENU_DISABLED = (25, 27, 33)
SUB_MENU = (35, 39, 48)
SUB_MENU_SEPARATOR = (43, 48, 57)
SUB_MENU_OVER = (50, 57, 69)
SCROLL_TRACK = (24, 27, 33)
CORNER = 12
BUTTON_CORNER = 8
FONT_FOLDER = "/usr/share/fonts/truetype/noto"


@dataclass(frozen=True)
class Face:
    """The colours of one state picture: every control of a dialog is drawn in the same state."""
    primary: tuple             # the accent button
    quiet: tuple               # the secondary button
    quiet_outline: Optional[tuple]
    glyph: tuple               # close, minimise and link glyphs
    backdrop: Optional[tuple]  # the circle behind a glyph
    tab: Optional[tuple]       # a tab's fill, none: the strip shows through
    tab_marker: Optional[tuple]  # the line under a tab
    field_outline: tuple       # a value field's frame


FACES = {
    "normal": Face(ACCENT, QUIET, OUTLINE, GLYPH, None, None, None, OUTLINE),
    "over": Face(ACCENT_OVER, QUIET_OVER, (74, 81, 96), WHITE, QUIET_OVER, (33, 37, 44), (74, 81, 96),
                 (74, 81, 96)),
    "down": Face(ACCENT_DOWN, QUIET_DOWN, OUTLINE, ACCENT, QUIET_DOWN, (30, 40, 50), ACCENT, ACCENT_DOWN),
    "disable": Face(ACCENT_DISABLED, QUIET_DISABLED, QUIET_DISABLED, GLYPH_DISABLED, None, None, None,
                    QUIET_DISABLED),
}


# --- the layout document ---

class Layout:
    def __init__(self, root, section):
        self.section = root.find(section)

    def box(self, key):
        """The rectangle (left, top, right, bottom) of an entry."""
        fields = self.section.find(key).text.split(",")
        x, y, width, height = (int(field) for field in fields[1:5])
        return x, y, x + width, y + height

    def size(self):
        left, top, right, bottom = self.box("SIZE")
        return right - left, bottom - top

    def number(self, key):
        return int(self.section.find(key).text)

    def attribute(self, key, name):
        return int(self.section.find(key).get(name))


# --- shared drawing ---

def panel(size):
    """The dialog's rounded dark body on white, which the mask leaves outside."""
    image = Image.new("RGB", size, WHITE)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=CORNER, fill=BACKGROUND,
                                            outline=OUTLINE)
    return image


def save_mask(size, path):
    image = Image.new("1", size, 1)
    ImageDraw.Draw(image).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=CORNER, fill=0)
    image.save(path, "BMP")


def title_strip(draw, width, bottom):
    """The strip across the top, inside the outline, ending in a separator line."""
    draw.rounded_rectangle([1, 1, width - 2, bottom], radius=CORNER - 1, fill=TITLE_STRIP)
    draw.rectangle([1, bottom - CORNER, width - 2, bottom], fill=TITLE_STRIP)
    draw.line([(1, bottom), (width - 2, bottom)], fill=SEPARATOR)


def title_marker(draw, width, bottom):
    """The short accent line under a pop-up's centred title."""
    middle = width // 2
    draw.rectangle([middle - 36, bottom - 2, middle + 36, bottom - 1], fill=ACCENT)


def filled_button(draw, box, fill, outline=None):
    left, top, right, bottom = box
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=BUTTON_CORNER, fill=fill, outline=outline)


def primary_button(draw, box, face):
    filled_button(draw, box, face.primary)


def quiet_button(draw, box, face):
    filled_button(draw, box, face.quiet, face.quiet_outline)


def value_field(draw, box, face):
    filled_button(draw, box, FIELD, face.field_outline)


def close_glyph(draw, box, colour):
    left, top, right, bottom = box
    inset = (right - left) // 3
    for start, end in (((left + inset, top + inset), (right - inset - 1, bottom - inset - 1)),
                       ((left + inset, bottom - inset - 1), (right - inset - 1, top + inset))):
        draw.line([start, end], fill=colour, width=2)


def minimise_glyph(draw, box, colour):
    left, top, right, bottom = box
    inset = (right - left) // 3
    middle = (top + bottom) // 2
    draw.line([(left + inset, middle), (right - inset - 1, middle)], fill=colour, width=2)


def link_glyph(draw, box, colour):
    """A globe: the rim, a meridian and the equator."""
    left, top, right, bottom = box
    inset = (right - left) // 4
    rim = [left + inset, top + inset, right - inset - 1, bottom - inset - 1]
    draw.ellipse(rim, outline=colour, width=2)
    quarter = (rim[2] - rim[0]) // 4
    draw.ellipse([rim[0] + quarter, rim[1], rim[2] - quarter, rim[3]], outline=colour, width=1)
    middle = (rim[1] + rim[3]) // 2
    draw.line([(rim[0], middle), (rim[2], middle)], fill=colour, width=1)


def glyph_button(draw, box, face, glyph):
    """A round glyph button: the glyph alone, on a circle while hovered or pressed."""
    left, top, right, bottom = box
    if face.backdrop is not None:
        draw.ellipse([left, top, right - 1, bottom - 1], fill=face.backdrop)
    glyph(draw, box, face.glyph)


def tab(draw, box, face):
    left, top, right, bottom = box
    if face.tab is not None:
        draw.rectangle([left, top + 1, right - 1, bottom - 1], fill=face.tab)
    if face.tab_marker is not None:
        draw.rectangle([left + 16, bottom - 3, right - 17, bottom - 1], fill=face.tab_marker)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_FOLDER, name), size)


def mouse_glyph(draw, centre, height, colour):
    x, y = centre
    width = height * 0.6
    left, top, right, bottom = x - width / 2, y - height / 2, x + width / 2, y + height / 2
    line = max(2, round(height / 14))
    draw.rounded_rectangle([left, top, right, bottom], radius=width / 2, outline=colour, width=line)
    draw.line([(x, top + line), (x, y - height * 0.1)], fill=colour, width=max(1, line // 2))
    draw.line([(left + line, y - height * 0.1), (right - line, y - height * 0.1)], fill=colour, width=max(1, line // 2))


def word_mark(draw, box):
    """The mouse in the accent colour and the name, centred in the box's height."""
    left, top, right, bottom = box
    middle = (top + bottom) // 2
    mouse_glyph(draw, (left + 11, middle), 26, ACCENT)
    bold, regular = font("NotoSans-Bold.ttf", 19), font("NotoSans-Regular.ttf", 19)
    x = left + 34
    draw.text((x, middle), "VESPERA", font=bold, fill=WHITE, anchor="lm")
    x += draw.textlength("VESPERA ", font=bold)
    draw.text((x, middle), "CONTROL", font=regular, fill=GLYPH, anchor="lm")


def capture_field(draw, box):
    """Where a pressed key or button is awaited: a sunken field with accent corners."""
    left, top, right, bottom = box
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=BUTTON_CORNER, fill=FIELD, outline=SEPARATOR)
    arm = 14
    for x, dx in ((left, 1), (right - 1, -1)):
        for y, dy in ((top, 1), (bottom - 1, -1)):
            draw.line([(x, y + dy * arm), (x, y)], fill=ACCENT, width=2)
            draw.line([(x, y), (x + dx * arm, y)], fill=ACCENT, width=2)


def save_states(size, draw_face, folder, prefix, states=tuple(FACES)):
    """Draws the dialog in each state and writes its pictures and mask."""
    for state in states:
        image = panel(size)
        draw_face(ImageDraw.Draw(image), FACES[state], state)
        image.save(os.path.join(folder, f"{prefix}_{state}.bmp"), "BMP")
    save_mask(size, os.path.join(folder, f"{prefix}_mask.bmp"))


# --- the dialogs ---

def main_window(root, folder):
    """The title strip with the word mark, the three tabs, the version and the window
    buttons; the body stays empty for the pages."""
    layout = Layout(root, "MAIN")
    size = layout.size()
    strip_bottom = layout.number("SUB_DLG") - 1

    def draw_face(draw, face, _state):
        title_strip(draw, size[0], strip_bottom)
        word_mark(draw, layout.box("LOGO"))
        for key in ("BUTTON_BTN_SET", "BUTTON_SCRIPT_SET", "BUTTON_CPI_SET"):
            tab(draw, layout.box(key), face)
        quiet_button(draw, layout.box("BUTTON_VER"), face)
        for key, glyph in (("BUTTON_LINK", link_glyph), ("BUTTON_MIN", minimise_glyph),
                           ("BUTTON_CLOSE", close_glyph)):
            glyph_button(draw, layout.box(key), face, glyph)

    save_states(size, draw_face, folder, "main")
    for page in ("other", "script"):
        save_mask(size, os.path.join(folder, f"main_mask_{page}.bmp"))


PANEL = (25, 28, 34)
PAGES = (("BUTTON_SETTING", "page_buttons"), ("CPI_SETTING", "page_performance"), ("SCRIPT_SETTING", "page_macros"))


def page_body(size):
    """A page continues the main window below its title strip: the same surface, its
    sides and rounded bottom in the window's outline (the window's outline clips the
    corners)."""
    image = Image.new("RGB", size, WHITE)
    ImageDraw.Draw(image).rounded_rectangle([0, -2 * CORNER, size[0] - 1, size[1] - 1], radius=CORNER,
                                            fill=BACKGROUND, outline=OUTLINE)
    return image


def status_chip(draw, box):
    left, top, right, bottom = box
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=(bottom - top) // 2, fill=FIELD,
                           outline=OUTLINE)


def content_panel(draw, box):
    """The page's working area: a raised panel with a hairline of the accent along its top."""
    left, top, right, bottom = box
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=CORNER, fill=PANEL, outline=SEPARATOR)
    draw.line([(left + CORNER + 8, top), (left + CORNER + 120, top)], fill=ACCENT, width=2)


# A slider's groove in each state picture: empty in the normal one, filled in the down one
# (the slider shows it up to its thumb), dimmed in the disabled one.
SLIDER_GROOVE = {"normal": QUIET_OVER, "down": ACCENT, "disable": (35, 39, 46)}
SLIDER_GROOVE_HEIGHT = 6
SLIDER_THUMB = 20


def slider_groove(draw, box, state):
    """A rounded groove along the slider's middle, from one thumb centre's travel end to the other."""
    left, top, right, bottom = box
    middle = (top + bottom) // 2
    half = SLIDER_GROOVE_HEIGHT // 2
    inset = SLIDER_THUMB // 2 - half
    draw.rounded_rectangle([left + inset, middle - half, right - 1 - inset, middle + half - 1], radius=half,
                           fill=SLIDER_GROOVE[state])


def sliders(layout):
    return [child.tag for child in layout.section if child.tag.startswith("SLIDER_")]


def pages(root, folder):
    """The three pages' pictures (a page with sliders also has their down and disabled
    pictures; the other state pictures come with the pages' controls), and the card shown
    while no mouse is attached."""
    for section, prefix in PAGES:
        layout = Layout(root, section)
        size = layout.size()
        slider_keys = sliders(layout)

        def draw_face(draw, _face, state, layout=layout, slider_keys=slider_keys, section=section):
            status_chip(draw, layout.box("STATUS"))
            content_panel(draw, layout.box("PANEL"))
            for key in slider_keys:
                slider_groove(draw, layout.box(key), state)
            if section in PAGE_CONTROLS:
                PAGE_CONTROLS[section](draw, layout, FACES[state], state)

        states = tuple(FACES) if section in PAGE_CONTROLS else ("normal", "down", "disable") if slider_keys else ("normal",)
        for state in states:
            image = page_body(size)
            draw_face(ImageDraw.Draw(image), FACES[state], state)
            image.save(os.path.join(folder, f"{prefix}_{state}.bmp"), "BMP")
    no_mouse_card(Layout(root, PAGES[0][0]), folder)


# --- the button page ---

MARKER_RADIUS = 12
# Where each of the nine buttons sits on the mouse drawn in the MOUSE box, as fractions of
# the box: left and right click, wheel click, back, forward, the CPI and profile buttons
# behind the wheel, and the wheel's two steps.
MOUSE_MARKERS = ((0.29, 0.24), (0.71, 0.24), (0.5, 0.2), (0.06, 0.6), (0.06, 0.48),
                 (0.5, 0.4), (0.5, 0.5), (0.5, 0.1), (0.5, 0.3))


def marker(draw, centre, number, fill, outline, text):
    x, y = centre
    draw.ellipse([x - MARKER_RADIUS, y - MARKER_RADIUS, x + MARKER_RADIUS, y + MARKER_RADIUS], fill=fill,
                 outline=outline, width=2)
    draw.text((x, y), str(number), font=font("NotoSans-Bold.ttf", 13), fill=text, anchor="mm")


def mouse_top_view(draw, box):
    """The mouse from above: its shell, the split between the two main buttons, the wheel,
    the two side buttons, and a numbered marker on each of its nine buttons."""
    left, top, right, bottom = box
    width, height = right - left, bottom - top
    shell = [left + 22, top + 8, right - 22, bottom - 8]
    draw.rounded_rectangle(shell, radius=(shell[2] - shell[0]) // 2, fill=(31, 35, 42), outline=OUTLINE, width=2)
    centre_x = (left + right) // 2
    split = top + int(height * 0.36)
    draw.line([(centre_x, shell[1] + 2), (centre_x, split)], fill=OUTLINE, width=2)
    draw.arc([shell[0] + 2, split - 60, shell[2] - 2, split + 60], 15, 165, fill=SEPARATOR, width=2)
    wheel = [centre_x - 13, top + int(height * 0.07), centre_x + 13, top + int(height * 0.33)]
    draw.rounded_rectangle(wheel, radius=13, fill=FIELD, outline=OUTLINE, width=2)
    for ridge in range(wheel[1] + 10, wheel[3] - 6, 8):
        draw.line([(wheel[0] + 6, ridge), (wheel[2] - 6, ridge)], fill=SEPARATOR, width=1)
    for fraction in (0.48, 0.6):
        y = top + int(height * fraction)
        draw.rounded_rectangle([shell[0] - 8, y - 22, shell[0] + 4, y + 22], radius=6, fill=QUIET, outline=OUTLINE)
    draw.line([(shell[0] + 40, bottom - 70), (shell[2] - 40, bottom - 70)], fill=SEPARATOR, width=1)
    for number, (fx, fy) in enumerate(MOUSE_MARKERS, start=1):
        marker(draw, (left + int(width * fx), top + int(height * fy)), number, FIELD, ACCENT, WHITE)


def picture_button(draw, box, face, state, number):
    """A row's number, the same as the marker on the mouse."""
    left, top, right, bottom = box
    fill = {"normal": QUIET, "over": QUIET_OVER, "down": ACCENT_DOWN, "disable": QUIET_DISABLED}[state]
    ring = {"normal": OUTLINE, "over": ACCENT, "down": ACCENT, "disable": QUIET_DISABLED}[state]
    filled_button(draw, box, fill, ring)
    text = GLYPH_DISABLED if state == "disable" else WHITE
    draw.text(((left + right) // 2, (top + bottom) // 2), str(number), font=font("NotoSans-Bold.ttf", 16),
              fill=text, anchor="mm")


def function_button(draw, box, face, state):
    """A field that opens the function menu: the function's name and a chevron."""
    left, top, right, bottom = box
    outline = ACCENT if state in ("over", "down") else face.field_outline
    filled_button(draw, box, (24, 31, 40) if state == "down" else FIELD, outline)
    colour = GLYPH_DISABLED if state == "disable" else (ACCENT if state != "normal" else GLYPH)
    chevron(draw, right - 22, (top + bottom) // 2, 5, False, colour, 2)


def launch_button(draw, box, face, state):
    """The program a profile follows: a field with a small window glyph before its name."""
    left, top, right, bottom = box
    outline = ACCENT if state in ("over", "down") else face.field_outline
    filled_button(draw, box, FIELD, outline)
    colour = GLYPH_DISABLED if state == "disable" else (ACCENT if state != "normal" else GLYPH)
    middle = (top + bottom) // 2
    draw.rounded_rectangle([left + 14, middle - 9, left + 32, middle + 9], radius=3, outline=colour, width=2)
    draw.line([(left + 15, middle - 4), (left + 31, middle - 4)], fill=colour, width=2)


def profile_button(draw, box, face, state):
    """A profile: quiet, and in the accent while it is the one the mouse runs."""
    if state == "down":
        filled_button(draw, box, ACCENT_DOWN)
    else:
        quiet_button(draw, box, face)


def button_page_controls(draw, layout, face, state):
    mouse_top_view(draw, layout.box("MOUSE"))
    for k in range(1, 6):
        profile_button(draw, layout.box(f"BUTTON_PROFILE_{k}"), face, state)
        launch_button(draw, layout.box(f"BUTTON_LAUNCH_{k}"), face, state)
    for n in range(1, 10):
        picture_button(draw, layout.box(f"BUTTON_BTN_PIC_{n}"), face, state, n)
        function_button(draw, layout.box(f"BUTTON_BTN_SET_{n}"), face, state)


# The controls a page draws into its four state pictures, by section.
PAGE_CONTROLS = {"BUTTON_SETTING": button_page_controls}
# --- the performance page ---

STAGE_CARD = (30, 34, 41)
STAGE_SELECTED = (18, 44, 57)   # an axis field of the selected stage: the accent, dark
DANGER = (255, 107, 107)


def stage_mark(draw, box, face, state):
    """The stage's selection mark: a ring, filled with the accent while the stage is chosen."""
    left, top, right, bottom = box
    ring = [left + 6, top + 6, right - 7, bottom - 7]
    colour = {"normal": GLYPH, "over": WHITE, "down": ACCENT, "disable": GLYPH_DISABLED}[state]
    draw.ellipse(ring, outline=colour, width=2)
    if state == "down":
        draw.ellipse([ring[0] + 5, ring[1] + 5, ring[2] - 5, ring[3] - 5], fill=ACCENT)


def axis_field(draw, box, state):
    """An axis resolution in large type: a quiet field, glowing while its stage is chosen."""
    fill = {"normal": FIELD, "over": QUIET, "down": STAGE_SELECTED, "disable": QUIET_DISABLED}[state]
    outline = {"normal": OUTLINE, "over": (74, 81, 96), "down": ACCENT, "disable": QUIET_DISABLED}[state]
    left, top, right, bottom = box
    draw.rounded_rectangle([left + 4, top, right - 5, bottom - 1], radius=BUTTON_CORNER, fill=fill, outline=outline,
                           width=2 if state == "down" else 1)


def switch(draw, box, state):
    """A toggle: its caption on the left, a pill on the right whose knob moves over when on."""
    left, top, right, bottom = box
    middle = (top + bottom) // 2
    pill = [right - 44, middle - 11, right - 1, middle + 10]
    on = state == "down"
    fill = {"normal": QUIET_OVER, "over": (74, 81, 96), "down": ACCENT, "disable": QUIET_DISABLED}[state]
    draw.rounded_rectangle(pill, radius=11, fill=fill)
    knob = pill[2] - 19 if on else pill[0] + 3
    draw.ellipse([knob, middle - 8, knob + 16, middle + 7], fill=GLYPH_DISABLED if state == "disable" else WHITE)


def danger_button(draw, box, face, state):
    outline = {"normal": (120, 58, 62), "over": DANGER, "down": DANGER, "disable": QUIET_DISABLED}[state]
    filled_button(draw, box, face.quiet, outline)


def performance_page(root, folder):
    """The performance page in its four states: the stage cards, the axis fields, the
    switches, value fields and sliders, the calibration button and the file buttons."""
    layout = Layout(root, "CPI_SETTING")
    size = layout.size()
    controls = {child.tag for child in layout.section}

    def draw_face(draw, face, state):
        status_chip(draw, layout.box("STATUS"))
        content_panel(draw, layout.box("PANEL"))
        for card in ("STAGE_1", "STAGE_2"):
            left, top, right, bottom = layout.box(card)
            draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=CORNER, fill=STAGE_CARD, outline=SEPARATOR)
        for stage in (1, 2):
            stage_mark(draw, layout.box(f"BUTTON_CPI_{stage}_SEL"), face, state)
            for axis in ("X", "Y"):
                axis_field(draw, layout.box(f"BUTTON_CPI_{stage}_{axis}"), state)
        for key in ("BUTTON_XY", "BUTTON_LIFT"):
            switch(draw, layout.box(key), state)
        for key in sorted(k for k in controls if k.startswith("EDIT_")):
            value_field(draw, layout.box(key), face)
        groove_state = "normal" if state == "over" else state
        for key in sliders(layout):
            slider_groove(draw, layout.box(key), groove_state)
        primary_button(draw, layout.box("BUTTON_CALIBRIATION"), face)
        for key in ("BUTTON_SAVE", "BUTTON_LOAD", "BUTTON_BACKUP", "BUTTON_RESTORE"):
            quiet_button(draw, layout.box(key), face)
        danger_button(draw, layout.box("BUTTON_RESET"), face, state)
        left, top, right, _ = layout.box("SEPARATOR")
        draw.line([(left, top), (right - 1, top)], fill=SEPARATOR)

    for state in FACES:
        image = page_body(size)
        draw_face(ImageDraw.Draw(image), FACES[state], state)
        image.save(os.path.join(folder, f"page_performance_{state}.bmp"), "BMP")


def slider_preview(root, folder):
    """A strip of the performance page's panel holding a slider, in the three states a
    slider cuts its track from."""
    layout = Layout(root, "SLIDER_PREVIEW")
    size = layout.size()
    for state in ("normal", "down", "disable"):
        image = Image.new("RGB", size, PANEL)
        draw = ImageDraw.Draw(image)
        for key in sliders(layout):
            slider_groove(draw, layout.box(key), state)
        image.save(os.path.join(folder, f"slider_preview_{state}.bmp"), "BMP")


def slider_thumb(path, fill, ring, centre=None):
    """A round thumb with a ring, drawn large and scaled down so its edge blends into
    whatever lies under it."""
    scale = 8
    size = SLIDER_THUMB * scale
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([scale, scale, size - 1 - scale, size - 1 - scale], fill=ring)
    inner = 4 * scale
    draw.ellipse([inner, inner, size - 1 - inner, size - 1 - inner], fill=fill)
    if centre is not None:
        dot = 8 * scale
        draw.ellipse([dot, dot, size - 1 - dot, size - 1 - dot], fill=centre)
    image.resize((SLIDER_THUMB, SLIDER_THUMB), Image.LANCZOS).save(path, "PNG")


def slider_thumbs(folder):
    """The thumbs the sliders draw over their grooves: normal, hovered or dragged, disabled."""
    icons = os.path.join(folder, "Icon")
    os.makedirs(icons, exist_ok=True)
    slider_thumb(os.path.join(icons, "SliderBar.png"), WHITE + (255,), ACCENT + (255,))
    slider_thumb(os.path.join(icons, "SliderBarOver.png"), WHITE + (255,), ACCENT_OVER + (255,), ACCENT + (255,))
    slider_thumb(os.path.join(icons, "SliderBarDisable.png"), GLYPH_DISABLED + (255,), QUIET_DISABLED + (255,))


def no_mouse_card(layout, folder):
    """A card on the panel: the mouse glyph in a ring with an arc of the accent, above the
    card's words."""
    left, top, right, bottom = layout.box("NO_MOUSE")
    notice_top = layout.box("STR_NO_MOUSE")[1] - top
    size = right - left, bottom - top
    image = Image.new("RGB", size, PANEL)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=CORNER, fill=MENU, outline=OUTLINE)
    centre = (size[0] // 2, notice_top // 2 + 8)
    ring = notice_top // 2 - 12
    draw.ellipse([centre[0] - ring, centre[1] - ring, centre[0] + ring, centre[1] + ring], fill=FIELD,
                 outline=SEPARATOR, width=2)
    draw.arc([centre[0] - ring, centre[1] - ring, centre[0] + ring, centre[1] + ring], 200, 340, fill=ACCENT,
             width=2)
    mouse_glyph(draw, centre, ring, GLYPH)
    image.save(os.path.join(folder, "page_no_mouse.bmp"), "BMP")


def message_dialog(root, section, folder, prefix, extra=None):
    """A pop-up with a title strip, a close glyph and OK and Cancel buttons."""
    layout = Layout(root, section)
    size = layout.size()

    def draw_face(draw, face, _state):
        title_bottom = layout.box("STR_TITLE")[3]
        title_strip(draw, size[0], title_bottom)
        title_marker(draw, size[0], title_bottom)
        primary_button(draw, layout.box("BUTTON_OK"), face)
        quiet_button(draw, layout.box("BUTTON_CANCEL"), face)
        glyph_button(draw, layout.box("BUTTON_CLOSE"), face, close_glyph)
        if extra is not None:
            extra(draw, layout)

    save_states(size, draw_face, folder, prefix)


def info_dialog(root, folder):
    """Three version rows, an update and an OK button."""
    layout = Layout(root, "InfoDlg")
    size = layout.size()

    def draw_face(draw, face, _state):
        title_bottom = layout.box("STR_TITLE")[3]
        title_strip(draw, size[0], title_bottom)
        title_marker(draw, size[0], title_bottom)
        for key in ("BUTTON_SW_VER", "BUTTON_FW_VER", "BUTTON_NEW_VER"):
            value_field(draw, layout.box(key), face)
        primary_button(draw, layout.box("BUTTON_UPDATE"), face)
        quiet_button(draw, layout.box("BUTTON_OK"), face)
        glyph_button(draw, layout.box("BUTTON_CLOSE"), face, close_glyph)

    save_states(size, draw_face, folder, "info")


def progress_dialog(root, section, bar_top, folder, prefix):
    """A waiting window: the mouse and three dots, the bar along the bottom edge."""
    size = Layout(root, section).size()

    def draw_face(draw, _face, state):
        mouse_glyph(draw, (size[0] // 2, size[1] // 2 - 8), 56, GLYPH)
        for i, shade in enumerate((ACCENT, ACCENT_DOWN, ACCENT_DISABLED)):
            cx = size[0] // 2 + 44 + i * 14
            draw.ellipse([cx - 3, size[1] // 2 - 11, cx + 3, size[1] // 2 - 5], fill=shade)
        bar = ACCENT if state == "over" else SEPARATOR
        draw.rectangle([0, bar_top, size[0] - 1, size[1] - 1], fill=bar)

    save_states(size, draw_face, folder, prefix, ("normal", "over"))


# --- the pop-up menu ---

@dataclass(frozen=True)
class Band:
    """The look of one menu row. Each row cuts its face from its own band of the picture,
    so every band of a picture is drawn alike."""
    fill: tuple
    separator: Optional[tuple] = None  # a hairline along the band's bottom
    marker: bool = False               # the accent bar at the left edge


MENU_BANDS = {
    "normal": Band(MENU, MENU_SEPARATOR),
    "over": Band(MENU_OVER, marker=True),
    "down": Band(MENU_DOWN, marker=True),
    "disable": Band(MENU_DISABLED),
}
SUB_MENU_BANDS = {
    "SubMenu": Band(SUB_MENU, SUB_MENU_SEPARATOR),
    "SubSubMenu": Band(SUB_MENU_OVER, marker=True),
}
SEPARATOR_INSET = 12
MARKER_WIDTH = 3
MARKER_INSET = 6  # from the band's top and bottom


def menu_picture(size, row_height, band):
    image = Image.new("RGB", size, band.fill)
    draw = ImageDraw.Draw(image)
    for top in range(0, size[1], row_height):
        bottom = top + row_height - 1
        if band.separator is not None:
            draw.line([(SEPARATOR_INSET, bottom), (size[0] - 1 - SEPARATOR_INSET, bottom)], fill=band.separator)
        if band.marker:
            draw.rectangle([0, top + MARKER_INSET, MARKER_WIDTH - 1, bottom - MARKER_INSET], fill=ACCENT)
    return image


def popup_menu(root, folder):
    """The menu's state pictures and mask, and the faces of the macros' sub-menus."""
    layout = Layout(root, "BUTTON_SETTING")
    left, top, right, bottom = layout.box("LIST_FUNC")
    size = right - left, bottom - top
    row_height = layout.attribute("LIST_FUNC", "ITEM_HEIGHT")
    if size[1] != row_height * layout.attribute("LIST_FUNC", "ITEM_NUM") or size[1] <= 2 * row_height:
        sys.exit("LIST_FUNC: the menu must be ITEM_NUM rows of ITEM_HEIGHT, more than two rows tall")
    for state, band in MENU_BANDS.items():
        menu_picture(size, row_height, band).save(os.path.join(folder, f"menu_{state}.bmp"), "BMP")
    save_mask(size, os.path.join(folder, "menu_mask.bmp"))
    for name, band in SUB_MENU_BANDS.items():
        # Baseline, full colour resolution: the accent bar keeps its edges.
        menu_picture(size, row_height, band).save(os.path.join(folder, f"{name}.jpg"), "JPEG", quality=95,
                                                  progressive=False, subsampling=0)


# --- the macro lists ---

MACRO_ICON = 20        # the step images' size
MACRO_SCALE = 4        # drawn this much larger, then reduced: smooth edges on any surface
HEADER = TITLE_STRIP   # the event list's column pictures
HEADER_HEIGHT = 28


def macro_icon(draw_glyph):
    """One step image: the glyph drawn large on a transparent canvas, then reduced."""
    size = MACRO_ICON * MACRO_SCALE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw_glyph(ImageDraw.Draw(image), size)
    return image.resize((MACRO_ICON, MACRO_ICON), Image.LANCZOS)


def chevron(draw, centre_x, centre_y, half, up, colour, width):
    dy = -half // 2 if up else half // 2
    draw.line([(centre_x - half, centre_y - dy), (centre_x, centre_y + dy), (centre_x + half, centre_y - dy)],
              fill=colour, width=width, joint="curve")


def key_glyph(pressed):
    """A key cap: filled in the accent and marked down when pressed, outlined and marked
    up when released."""
    def draw_glyph(draw, size):
        box = [6, 10, size - 7, size - 11]
        if pressed:
            draw.rounded_rectangle(box, radius=14, fill=ACCENT)
            chevron(draw, size // 2, size // 2, 14, False, BACKGROUND, 7)
        else:
            draw.rounded_rectangle(box, radius=14, outline=GLYPH, width=6)
            chevron(draw, size // 2, size // 2, 14, True, GLYPH, 7)
    return draw_glyph


def mouse_body(draw, size, fill, outline, line):
    left, right = size * 0.24, size * 0.76
    box = [left, 4, right, size - 5]
    draw.rounded_rectangle(box, radius=(right - left) / 2, fill=fill, outline=outline, width=line)
    return box


def mouse_button_glyph(pressed):
    """The mouse: filled in the accent with its buttons parted when pressed, outlined when
    released."""
    def draw_glyph(draw, size):
        if pressed:
            left, top, right, _ = mouse_body(draw, size, ACCENT, None, 0)
            draw.line([(size // 2, top), (size // 2, size * 0.42)], fill=BACKGROUND, width=5)
            draw.line([(left, size * 0.42), (right, size * 0.42)], fill=BACKGROUND, width=5)
        else:
            left, top, right, _ = mouse_body(draw, size, None, GLYPH, 6)
            draw.line([(size // 2, top), (size // 2, size * 0.42)], fill=GLYPH, width=5)
            draw.line([(left, size * 0.42), (right, size * 0.42)], fill=GLYPH, width=5)
    return draw_glyph


def wheel_glyph(draw, size):
    """The mouse outlined, its wheel in the accent between the two directions."""
    mouse_body(draw, size, None, GLYPH, 6)
    middle = size // 2
    draw.rounded_rectangle([middle - 6, size * 0.22, middle + 6, size * 0.48], radius=6, fill=ACCENT)
    chevron(draw, middle, size * 0.64, 8, True, ACCENT, 5)
    chevron(draw, middle, size * 0.78, 8, False, ACCENT, 5)


def clock_glyph(draw, size, colour=GLYPH, hands=ACCENT):
    inset = 8
    draw.ellipse([inset, inset, size - inset - 1, size - inset - 1], outline=colour, width=6)
    middle = size // 2
    draw.line([(middle, middle), (middle, inset + 16)], fill=hands, width=6)
    draw.line([(middle, middle), (middle + 14, middle + 8)], fill=hands, width=6)
    draw.ellipse([middle - 5, middle - 5, middle + 5, middle + 5], fill=hands)


def loop_arc(draw, size, start, end, colour):
    """An arc with an arrowhead at its end, angles in degrees clockwise from three o'clock."""
    import math
    inset = 10
    box = [inset, inset, size - inset - 1, size - inset - 1]
    draw.arc(box, start, end, fill=colour, width=7)
    radius = (size - 2 * inset) / 2
    angle = math.radians(end)
    tip_x, tip_y = size / 2 + radius * math.cos(angle), size / 2 + radius * math.sin(angle)
    along = (-math.sin(angle), math.cos(angle))  # the direction the arc runs at its end
    across = (math.cos(angle), math.sin(angle))
    head = 13
    draw.polygon([(tip_x + along[0] * head, tip_y + along[1] * head),
                  (tip_x + across[0] * head, tip_y + across[1] * head),
                  (tip_x - across[0] * head, tip_y - across[1] * head)], fill=colour)


def loop_one_glyph(draw, size):
    """Play once: an open arc that ends, and the figure one."""
    loop_arc(draw, size, 150, 40, GLYPH)
    middle = size // 2
    draw.line([(middle - 6, middle - 8), (middle + 2, middle - 14), (middle + 2, middle + 14)], fill=ACCENT, width=7)


def loop_loop_glyph(draw, size):
    """Toggle loop: two arcs chasing each other round."""
    loop_arc(draw, size, 200, 340, ACCENT)
    loop_arc(draw, size, 20, 160, ACCENT)


def loop_fire_glyph(draw, size):
    """Loop while held: the round arrow with a held point at its centre."""
    loop_arc(draw, size, 250, 200, GLYPH)
    middle = size // 2
    draw.ellipse([middle - 9, middle - 9, middle + 9, middle + 9], fill=ACCENT)


MACRO_GLYPHS = {
    "press.png": key_glyph(True),
    "release.png": key_glyph(False),
    "time.png": clock_glyph,
    "mouse_press.png": mouse_button_glyph(True),
    "mouse_release.png": mouse_button_glyph(False),
    "wheel.png": wheel_glyph,
    "loop_one.png": loop_one_glyph,
    "loop_loop.png": loop_loop_glyph,
    "loop_fire.png": loop_fire_glyph,
}


def column_pictures(layout, folder):
    """The headings over the event list: one strip with rounded top corners, cut into the
    number, action and delay columns, each marked by a glyph rather than a word so that
    every language reads them."""
    left, top, right, bottom = layout.box("LIST_MACRO")
    width = right - left
    item = layout.attribute("LIST_MACRO", "COLUMN_ITEM")
    time = layout.attribute("LIST_MACRO", "COLUMN_TIME")
    scale = MACRO_SCALE
    strip = Image.new("RGBA", (width * scale, HEADER_HEIGHT * scale), (0, 0, 0, 0))
    draw = ImageDraw.Draw(strip)
    draw.rounded_rectangle([0, 0, width * scale - 1, HEADER_HEIGHT * scale + CORNER * scale], radius=8 * scale,
                           fill=HEADER)
    draw.rectangle([0, (HEADER_HEIGHT - 1) * scale, width * scale - 1, HEADER_HEIGHT * scale - 1], fill=SEPARATOR)
    draw.rectangle([12 * scale, (HEADER_HEIGHT - 2) * scale, 40 * scale, HEADER_HEIGHT * scale - 1], fill=ACCENT)
    for x in (item, width - time):
        draw.rectangle([x * scale, 7 * scale, x * scale + scale - 1, (HEADER_HEIGHT - 7) * scale], fill=SEPARATOR)
    middle = HEADER_HEIGHT * scale // 2
    hash_font = font("NotoSans-Bold.ttf", 13 * scale)
    draw.text((item * scale // 2, middle), "#", font=hash_font, fill=GLYPH, anchor="mm")
    glyph = 14 * scale  # a key and a mouse, small, where the rows' step images stand
    for offset, draw_glyph in ((8 * scale, key_glyph(False)), (26 * scale, mouse_button_glyph(False))):
        icon = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
        draw_glyph(ImageDraw.Draw(icon), 80)
        icon = icon.resize((glyph, glyph), Image.LANCZOS)
        strip.alpha_composite(icon, (item * scale + offset, middle - glyph // 2))
    clock = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
    clock_glyph(ImageDraw.Draw(clock), 80)
    clock = clock.resize((glyph, glyph), Image.LANCZOS)
    strip.alpha_composite(clock, ((width - time + 14) * scale, middle - glyph // 2))
    strip = strip.resize((width, HEADER_HEIGHT), Image.LANCZOS)
    for name, (start, end) in (("column_item.png", (0, item)), ("column_action.png", (item, width - time)),
                               ("column_time.png", (width - time, width))):
        strip.crop((start, 0, end, HEADER_HEIGHT)).save(os.path.join(folder, name), "PNG")


def list_pictures(layout, key, folder, prefix):
    """A list's state pictures: bands of one row each, as the pop-up menu's."""
    left, top, right, bottom = layout.box(key)
    size = right - left, bottom - top
    row_height = layout.attribute(key, "ITEM_HEIGHT")
    if size[1] != row_height * layout.attribute(key, "ITEM_NUM"):
        sys.exit(f"{key}: the list must be ITEM_NUM rows of ITEM_HEIGHT")
    for state, band in MENU_BANDS.items():
        menu_picture(size, row_height, band).save(os.path.join(folder, f"{prefix}_{state}.bmp"), "BMP")


FOLDER_SIZE = (18, 14)


def folder_picture(expanded):
    """A folder drawn without smoothing on white, which a row leaves transparent: the
    tab, the body, and for an open folder its front leaf tilted in the accent."""
    image = Image.new("RGB", FOLDER_SIZE, WHITE)
    draw = ImageDraw.Draw(image)
    back = GLYPH
    draw.rectangle([0, 1, 6, 3], fill=back)
    draw.rectangle([0, 3, 16, 13], fill=back)
    if expanded:
        draw.polygon([(3, 6), (17, 6), (14, 13), (0, 13)], fill=ACCENT)
    else:
        draw.rectangle([1, 5, 15, 12], fill=(110, 118, 133))
    return image


def macro_lists(root, folder):
    """The three lists' pictures, the steps' images, the column pictures and the stop
    button's pictures."""
    layout = Layout(root, "SCRIPT_SETTING")
    list_pictures(layout, "LIST_NAME", folder, "list_name")
    list_pictures(layout, "LIST_MACRO", folder, "list_macro")
    list_pictures(layout, "LIST_SCRIPT_NAME", folder, "list_script_name")
    stop_pictures(layout, folder)
    macro_folder = os.path.join(folder, "Macro")
    os.makedirs(macro_folder, exist_ok=True)
    for name, draw_glyph in MACRO_GLYPHS.items():
        macro_icon(draw_glyph).save(os.path.join(macro_folder, name), "PNG")
    column_pictures(layout, macro_folder)
    folder_picture(True).save(os.path.join(macro_folder, "FolderOpen.bmp"), "BMP")
    folder_picture(False).save(os.path.join(macro_folder, "FolderClosed.bmp"), "BMP")


# --- the macro page ---

RECORD_RED = (235, 64, 64)
RECORD_RED_OVER = (255, 96, 96)
RECORD_RED_DIM = (92, 52, 56)
STOP_FACE = (156, 34, 42)
STOP_FACE_OVER = (196, 44, 52)
TRASH_HINT_FRAME = (150, 50, 56)
BIN_ON_DANGER = (60, 20, 24)
TOOLS = (("BUTTON_WAIT", clock_glyph), ("BUTTON_KEY_PRESS", key_glyph(True)),
         ("BUTTON_KEY_RELEASE", key_glyph(False)), ("BUTTON_MOUSE_PRESS", mouse_button_glyph(True)),
         ("BUTTON_MOUSE_RELEASE", mouse_button_glyph(False)), ("BUTTON_SCROLL", wheel_glyph))
LIST_KEYS = ("LIST_NAME", "LIST_SCRIPT_NAME")
HEADING_KEYS = ("STR_SLOTS", "STR_MACRO_EDITOR", "STR_FOLDER")
LIST_HINTS = ("BUTTON_IMPORT_FW", "BUTTON_IMPORT_HD", "BUTTON_IMPORT_EVT")


def smooth_glyph(draw, centre, size, draw_glyph, dim=False):
    """A glyph drawn large and reduced onto the picture behind `draw`, so that its curves
    blend into the face under it; dimmed for a disabled face."""
    scale = 4
    icon = Image.new("RGBA", (size * scale, size * scale), (0, 0, 0, 0))
    draw_glyph(ImageDraw.Draw(icon), size * scale)
    icon = icon.resize((size, size), Image.LANCZOS)
    if dim:
        icon.putalpha(icon.getchannel("A").point(lambda alpha: alpha * 35 // 100))
    picture = draw._image  # the picture being drawn; the page's drawing passes only its Draw
    picture.paste(icon, (round(centre[0] - size / 2), round(centre[1] - size / 2)), icon)


def dot_glyph(colour, ring=None):
    def draw_glyph(draw, size):
        if ring is not None:
            draw.ellipse([0, 0, size - 1, size - 1], fill=ring)
        inset = size // 5 if ring is not None else 0
        draw.ellipse([inset, inset, size - 1 - inset, size - 1 - inset], fill=colour)
    return draw_glyph


def bin_glyph(colour):
    """A bin: the lid with its handle, and the body with three ribs."""
    def draw_glyph(draw, size):
        line = max(2, size // 12)
        draw.rounded_rectangle([size * 0.18, size * 0.16, size * 0.82, size * 0.24], radius=line, fill=colour)
        draw.rectangle([size * 0.4, size * 0.08, size * 0.6, size * 0.16], outline=colour, width=line)
        draw.polygon([(size * 0.24, size * 0.3), (size * 0.76, size * 0.3), (size * 0.7, size * 0.92),
                      (size * 0.3, size * 0.92)], outline=colour, fill=None, width=line)
        for x in (0.4, 0.5, 0.6):
            draw.line([(size * x, size * 0.4), (size * x, size * 0.82)], fill=colour, width=line)
    return draw_glyph


def dashed_frame(draw, box, colour, dash=8, gap=6, width=2):
    """A frame of dashes along the inside of a box: a place to drop onto."""
    left, top, right, bottom = box[0], box[1], box[2] - 1, box[3] - 1
    for x in range(left, right, dash + gap):
        end = min(x + dash, right)
        draw.rectangle([x, top, end, top + width - 1], fill=colour)
        draw.rectangle([x, bottom - width + 1, end, bottom], fill=colour)
    for y in range(top, bottom, dash + gap):
        end = min(y + dash, bottom)
        draw.rectangle([left, y, left + width - 1, end], fill=colour)
        draw.rectangle([right - width + 1, y, right, end], fill=colour)


def heading(draw, box):
    """Under a list's heading, a hairline across the column that starts in the accent."""
    left, _, right, bottom = box
    draw.line([(left, bottom - 1), (right - 1, bottom - 1)], fill=SEPARATOR)
    draw.rectangle([left, bottom - 2, left + 27, bottom - 1], fill=ACCENT)


def list_well(draw, box, radius=4):
    """A hairline around a list, just outside its rows."""
    left, top, right, bottom = box
    draw.rounded_rectangle([left - 1, top - 1, right, bottom], radius=radius, outline=SEPARATOR)


def memory_gauge(draw, layout):
    """The gauge's card, the empty bar the page fills in green, and a tick under the bar
    at every fifth of the slots."""
    left, top, right, bottom = layout.box("MEMORY_RECT")
    draw.rounded_rectangle([left, top, right - 1, bottom - 1], radius=CORNER, fill=STAGE_CARD, outline=SEPARATOR)
    left, top, right, bottom = layout.box("MEMORY_USED")
    draw.rectangle([left - 1, top - 1, right, bottom], fill=FIELD, outline=OUTLINE)
    for fifth in range(1, 5):
        x = left + (right - left) * fifth // 5
        draw.line([(x, bottom + 3), (x, bottom + 5)], fill=OUTLINE)


def record_button(draw, box, face, state):
    """Quiet, with a red dot where its caption begins: the button that starts recording."""
    left, top, right, bottom = box
    outline = {"normal": (120, 58, 62), "over": RECORD_RED, "down": RECORD_RED, "disable": QUIET_DISABLED}[state]
    fill = (72, 30, 34) if state == "down" else face.quiet
    filled_button(draw, box, fill, outline)
    colour = {"normal": RECORD_RED, "over": RECORD_RED_OVER, "down": RECORD_RED, "disable": RECORD_RED_DIM}[state]
    ring = (92, 40, 44) if state == "over" else None
    smooth_glyph(draw, (left + 22, (top + bottom) / 2), 18 if ring else 14, dot_glyph(colour, ring))


def tool_button(draw, box, face, state, glyph):
    """A tool of the palette: its step's image on a quiet face, with a grip at its left
    edge that says it is dragged."""
    left, top, right, bottom = box
    fill = {"normal": QUIET, "over": QUIET_OVER, "down": MENU_DOWN, "disable": QUIET_DISABLED}[state]
    outline = {"normal": OUTLINE, "over": ACCENT, "down": ACCENT, "disable": QUIET_DISABLED}[state]
    filled_button(draw, box, fill, outline)
    grip = GLYPH_DISABLED if state == "disable" else (GLYPH if state == "normal" else ACCENT)
    middle = (top + bottom) // 2
    for dx in (0, 4):
        for dy in (-6, -2, 2, 6):
            draw.rectangle([left + 8 + dx, middle + dy - 1, left + 9 + dx, middle + dy], fill=grip)
    smooth_glyph(draw, ((left + right) / 2 + 4, middle), 24, glyph, dim=state == "disable")


def trash_zone(draw, box, state):
    """The trash: a dashed zone across the column with the bin in its middle."""
    left, top, right, bottom = box
    fill = {"normal": FIELD, "over": (40, 24, 28), "down": (64, 28, 32), "disable": FIELD}[state]
    colour = {"normal": GLYPH, "over": DANGER, "down": DANGER, "disable": GLYPH_DISABLED}[state]
    filled_button(draw, box, fill)
    dashed_frame(draw, box, OUTLINE if state in ("normal", "disable") else DANGER, width=1)
    smooth_glyph(draw, ((left + right) / 2, (top + bottom) / 2), 22, bin_glyph(colour))


def drop_hint(draw, box, fill, frame, glyph):
    """A drop hint: a bright band with a dashed frame and a glyph at each end; its caption
    stands between them in the dark disabled caption colour."""
    left, top, right, bottom = box
    filled_button(draw, box, fill)
    dashed_frame(draw, (left + 3, top + 3, right - 3, bottom - 3), frame)
    middle = (top + bottom) / 2
    for x in (left + 22, right - 22):
        glyph(draw, x, middle)


def arrow_down(draw, x, y):
    chevron(draw, round(x), round(y) - 4, 6, False, BACKGROUND, 2)
    chevron(draw, round(x), round(y) + 3, 6, False, BACKGROUND, 2)


def bin_mark(draw, x, y):
    smooth_glyph(draw, (x, y), 20, bin_glyph(BIN_ON_DANGER))


def drop_hints(draw, layout, state):
    """The hints show while a drag runs, disabled so that the drop reaches what lies
    under them; their faces are cut from the pictures other than the normal one, which
    keeps the headings, the column pictures and the trash. The trash keeps its hover
    and pressed faces, so its hint is in the disabled picture only."""
    if state == "normal":
        return
    for key in LIST_HINTS:
        drop_hint(draw, layout.box(key), ACCENT, ACCENT_DOWN, arrow_down)
    if state == "disable":
        drop_hint(draw, layout.box("BUTTON_IMPORT_TRASH"), DANGER, TRASH_HINT_FRAME, bin_mark)


def macro_page_controls(draw, layout, face, state):
    """The macro page's columns: headings, list wells, gauge, recording controls, tool
    palette, trash, file buttons and drop hints."""
    for key in HEADING_KEYS:
        heading(draw, layout.box(key))
    for key in LIST_KEYS:
        list_well(draw, layout.box(key))
    left, top, right, bottom = layout.box("LIST_MACRO")
    list_well(draw, (left, top - HEADER_HEIGHT, right, bottom), radius=8)
    memory_gauge(draw, layout)
    record_button(draw, layout.box("BUTTON_REC"), face, state)
    quiet_button(draw, layout.box("BUTTON_CLEAR"), face)
    switch(draw, layout.box("BUTTON_REC_DELAY"), state)
    for key, glyph in TOOLS:
        tool_button(draw, layout.box(key), face, state, glyph)
    for key in ("BUTTON_SCRIPT_NEW", "BUTTON_IMPORT", "BUTTON_EXPORT"):
        quiet_button(draw, layout.box(key), face)
    trash_zone(draw, layout.box("BUTTON_TRASH"), state)
    drop_hints(draw, layout, state)


PAGE_CONTROLS["SCRIPT_SETTING"] = macro_page_controls


def stop_pictures(layout, folder):
    """The stop button's two pictures, the size of the record button: a red face with a
    white square and the word every language reads on a player's stop button."""
    left, top, right, bottom = layout.box("BUTTON_REC")
    size = right - left, bottom - top
    for name, fill, outline in (("StopNormal.jpg", STOP_FACE, RECORD_RED), ("StopOver.jpg", STOP_FACE_OVER, WHITE)):
        image = Image.new("RGB", size, PANEL)
        draw = ImageDraw.Draw(image)
        draw.rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=BUTTON_CORNER, fill=fill, outline=outline,
                               width=2)
        middle = size[1] // 2
        draw.rounded_rectangle([16, middle - 7, 29, middle + 6], radius=2, fill=WHITE)
        draw.text((26 + (size[0] - 26) // 2, middle), "STOP", font=font("NotoSans-Bold.ttf", 15), fill=WHITE,
                  anchor="mm")
        image.save(os.path.join(folder, name), "JPEG", quality=95, progressive=False, subsampling=0)


# --- the resource script's pictures ---

def menu_arrow(path):
    """The chevron that marks an item with a sub-menu, 7 x 11, two pixels thick, without
    smoothing: black is drawn transparent, so a blended edge would show dark."""
    image = Image.new("RGB", (7, 11), BLACK)
    for y in range(11):
        x = 5 - abs(5 - y)
        image.putpixel((x, y), GLYPH)
        image.putpixel((x + 1, y), GLYPH)
    image.save(path, "BMP")


def resource_pictures(folder):
    os.makedirs(folder, exist_ok=True)
    menu_arrow(os.path.join(folder, "menu_arrow.bmp"))
    Image.new("RGB", (18, 18), SCROLL_TRACK).save(os.path.join(folder, "scroll_bar.bmp"), "BMP")


def on_screen_keyboard(root, folder):
    """The on-screen keyboard's pictures (assets/skin/keyboard.py holds its keys)."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import keyboard
    keyboard.draw(Layout(root, "KEYBOARD"), folder, sys.modules[__name__])


def main():
    root = ElementTree.parse(sys.argv[1]).getroot()
    output = sys.argv[2]
    popups = os.path.join(output, "PopDlg")
    main_folder = os.path.join(output, "1920x1080")
    os.makedirs(popups, exist_ok=True)
    os.makedirs(main_folder, exist_ok=True)
    main_window(root, main_folder)
    pages(root, main_folder)
    performance_page(root, main_folder)
    slider_thumbs(main_folder)
    slider_preview(root, main_folder)
    message_dialog(root, "WarnDlg", popups, "warn")
    message_dialog(root, "HookDlg", popups, "hook",
                   lambda draw, layout: capture_field(draw, layout.box("CAPTURE")))
    info_dialog(root, popups)
    progress_dialog(root, "LOAD_KEYBOARD", Layout(root, "LOAD_KEYBOARD").box("RECT_PROGRESS")[1], popups, "loading")
    progress_dialog(root, "LOADING", Layout(root, "LOADING").number("PROGRESS"), main_folder, "progress")
    popup_menu(root, main_folder)
    macro_lists(root, main_folder)
    on_screen_keyboard(root, main_folder)
    if len(sys.argv) > 3:
        resource_pictures(sys.argv[3])


if __name__ == "__main__":
    main()
