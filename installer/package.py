#!/usr/bin/env python3
"""Packs the program folder into the suite's installer and a portable ZIP.

    package.py --program-folder DIR --output-folder DIR --version X.Y.Z --icon FILE
               --makensis PATH --strip PATH --script FILE.nsi

The program folder is copied to OUTPUT/stage; the programs and libraries at its top level
lose their debug information there (the build folder keeps it). Then:
  OUTPUT/files.nsh, OUTPUT/unfiles.nsh   what the installer writes and the uninstaller removes
  OUTPUT/wizard.bmp, OUTPUT/header.bmp    the installer's pictures
  OUTPUT/setup.exe                        the installer
  OUTPUT/VesperaControl-X.Y.Z.zip         the portable archive of the same files
The installer must be a 64-bit Windows program: the 32-bit stub does not run here and
would end at once having installed nothing, so any other kind fails the build.
"""
import argparse
import ntpath
import os
import shutil
import struct
import subprocess
import sys
import zipfile

from PIL import Image, ImageDraw, ImageFont

BACKGROUND = (22, 24, 29)
ACCENT = (53, 200, 255)
TEXT = (232, 236, 242)
MACHINE_AMD64 = 0x8664


def stage(program_folder, stage_folder, strip):
    if os.path.exists(stage_folder):
        shutil.rmtree(stage_folder)
    shutil.copytree(program_folder, stage_folder)
    for name in os.listdir(stage_folder):
        path = os.path.join(stage_folder, name)
        # Only the top level: FWUpdate\FWUpdate.exe carries a trailer that strip would drop.
        if os.path.isfile(path) and name.lower().endswith((".exe", ".dll")):
            subprocess.run([strip, "--strip-debug", path], check=True)


def relative_files(folder):
    """Every file below the folder, as Windows relative paths, folders in walk order."""
    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            files.append(os.path.relpath(os.path.join(root, name), folder).replace("/", "\\"))
    return files


def nsis_text(text, prefix=""):
    """A double-quoted NSIS string of the prefix (NSIS text, such as "$INSTDIR\\") and the
    text, in which $, " and ` are escaped."""
    return '"' + prefix + text.replace("$", "$$").replace('"', '$\\"').replace("`", "$\\`") + '"'


def write_file_lists(stage_folder, output_folder):
    files = relative_files(stage_folder)
    folders = set()
    for f in files:
        folder = ntpath.dirname(f)
        while folder:
            folders.add(folder)
            folder = ntpath.dirname(folder)
    folders = sorted(folders, key=lambda f: (f.count("\\"), f))
    install = []
    current = None
    for f in files:
        folder = ntpath.dirname(f)
        if folder != current:
            install.append("SetOutPath " + (nsis_text(folder, "$INSTDIR\\") if folder else '"$INSTDIR"'))
            current = folder
        source = os.path.join(stage_folder, f.replace("\\", os.sep))
        install.append("File " + nsis_text(source))
    install.append('SetOutPath "$INSTDIR"')
    uninstall = ["Delete " + nsis_text(f, "$INSTDIR\\") for f in files]
    # Deepest folders first; RMDir without /r leaves a folder the user put files in.
    uninstall += ["RMDir " + nsis_text(d, "$INSTDIR\\") for d in reversed(folders)]
    with open(os.path.join(output_folder, "files.nsh"), "w", encoding="utf-8") as out:
        out.write("\n".join(install) + "\n")
    with open(os.path.join(output_folder, "unfiles.nsh"), "w", encoding="utf-8") as out:
        out.write("\n".join(uninstall) + "\n")
    return sum(os.path.getsize(os.path.join(stage_folder, f.replace("\\", os.sep))) for f in files)


def font(size):
    for path in ("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def draw_mouse(draw, left, top, width, height, line):
    right, bottom = left + width, top + height
    draw.rounded_rectangle([left, top, right, bottom], radius=width / 2, outline=ACCENT, width=line)
    middle = (left + right) / 2
    split = top + height * 0.42
    draw.line([middle, top + line, middle, split], fill=ACCENT, width=max(1, line // 2))
    draw.line([left + line, split, right - line, split], fill=ACCENT, width=max(1, line // 2))
    wheel = width * 0.09
    draw.rounded_rectangle([middle - wheel, top + height * 0.13, middle + wheel, top + height * 0.30],
                           radius=wheel, fill=ACCENT)


def write_pictures(output_folder, version):
    # The welcome and finish pages' picture: 164 x 314 at 96 dpi.
    wizard = Image.new("RGB", (164, 314), BACKGROUND)
    draw = ImageDraw.Draw(wizard)
    draw.rectangle([0, 0, 163, 5], fill=ACCENT)
    draw_mouse(draw, 47, 58, 70, 118, 6)
    draw.text((82, 212), "VESPERA", font=font(22), fill=TEXT, anchor="mm")
    draw.text((82, 238), "CONTROL", font=font(16), fill=ACCENT, anchor="mm")
    draw.text((82, 290), version, font=font(11), fill=(140, 148, 160), anchor="mm")
    wizard.save(os.path.join(output_folder, "wizard.bmp"))
    # The other pages' header picture: 150 x 57.
    header = Image.new("RGB", (150, 57), BACKGROUND)
    draw = ImageDraw.Draw(header)
    draw_mouse(draw, 14, 9, 23, 39, 3)
    draw.text((48, 18), "VESPERA", font=font(15), fill=TEXT, anchor="lm")
    draw.text((48, 37), "CONTROL", font=font(11), fill=ACCENT, anchor="lm")
    header.save(os.path.join(output_folder, "header.bmp"))


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, offset + 4)[0]


def write_zip(stage_folder, zip_path, version):
    top = "VesperaControl-" + version
    temp = zip_path + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for f in relative_files(stage_folder):
            archive.write(os.path.join(stage_folder, f.replace("\\", os.sep)), top + "/" + f.replace("\\", "/"))
    os.replace(temp, zip_path)


def main():
    parser = argparse.ArgumentParser()
    for name in ("program-folder", "output-folder", "version", "icon", "makensis", "strip", "script"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    output = os.path.abspath(args.output_folder)
    os.makedirs(output, exist_ok=True)
    stage_folder = os.path.join(output, "stage")
    stage(args.program_folder, stage_folder, args.strip)
    size = write_file_lists(stage_folder, output)
    write_pictures(output, args.version)
    setup = os.path.join(output, "setup.exe")
    temp_setup = setup + ".tmp"
    defines = {
        "VERSION": args.version,
        "OUTFILE": temp_setup,
        "ICON": os.path.abspath(args.icon),
        "WIZARD_BITMAP": os.path.join(output, "wizard.bmp"),
        "HEADER_BITMAP": os.path.join(output, "header.bmp"),
        "FILES": os.path.join(output, "files.nsh"),
        "UNFILES": os.path.join(output, "unfiles.nsh"),
        "SIZE_KB": str((size + 1023) // 1024),
    }
    command = [args.makensis, "-V2", "-WX", "-INPUTCHARSET", "UTF8"] + ["-D%s=%s" % item for item in defines.items()] + [args.script]
    subprocess.run(command, check=True)
    if pe_machine(temp_setup) != MACHINE_AMD64:
        os.remove(temp_setup)
        sys.exit("package.py: the installer is not a 64-bit Windows program; it would not run here")
    os.replace(temp_setup, setup)
    write_zip(stage_folder, os.path.join(output, "VesperaControl-%s.zip" % args.version), args.version)
    print("package.py: %s (%d bytes) and VesperaControl-%s.zip" % (setup, os.path.getsize(setup), args.version))


if __name__ == "__main__":
    main()
