#!/usr/bin/env python3
"""Builds a firmware package in the trailer format the configuration program reads: the
updater program (or a short filler) followed by the scrambled 11,096-byte trailer that a
text description gives.

    make_package.py DESCRIPTION OUTPUT [--program FILE]

The description is an INI text:

    [package]
    no_match_text = No firmware for this mouse     ; shown when no entry matches
    signature = good                               ; or "broken" (a damaged package)
    truncate = 0                                   ; > 0: keep only that many bytes

    [entry 0]                                      ; entries 0 to 4
    identity = 0x0566 0x4227 0x0914 0x0001         ; integers 0-3: the mouse's identity
    update_product = 0x4228                        ; integer 6
    vendor = 0x0566                                ; integer 7
    normal_product = 0x4227                        ; integer 8
    version_text = V1.02 build 6
    image 0 = 0x0001 1.2.6                         ; images 0 to 8: hardware id, major.minor.build
"""
import argparse
import configparser
import struct

TRAILER_SIZE = 11096
ENTRY_SIZE = 40
ENTRY_TEXT = 720
ENTRY_STRIDE = 1760
IMAGE_OFFSET = 1240
IMAGE_SIZE = 80
NO_MATCH_TEXT = 10562
SIGNATURE_OFFSET = 11083
SIGNATURE = b".maaV105\0\0"


def number(text):
    return int(text, 0)


def put_text(trailer, offset, end, text):
    data = text.encode("utf-16-le") + b"\0\0"
    data = data[: end - offset]
    trailer[offset : offset + len(data)] = data


def put_entry(trailer, index, section):
    base = index * ENTRY_SIZE
    integers = [0] * 10
    for i, value in enumerate(section.get("identity", "0 0 0 0").split()[:4]):
        integers[i] = number(value)
    integers[6] = number(section.get("update_product", "0"))
    integers[7] = number(section.get("vendor", "0"))
    integers[8] = number(section.get("normal_product", "0"))
    trailer[base : base + ENTRY_SIZE] = struct.pack("<10I", *integers)
    text_at = ENTRY_TEXT + index * ENTRY_STRIDE
    put_text(trailer, text_at, IMAGE_OFFSET + index * ENTRY_STRIDE, section.get("version_text", ""))
    for k in range(9):
        image = section.get(f"image {k}")
        if not image:
            continue
        hardware, version = image.split()
        major, minor, build = (int(part) for part in version.split("."))
        at = IMAGE_OFFSET + index * ENTRY_STRIDE + k * IMAGE_SIZE
        trailer[at : at + 4] = struct.pack("<I", 1)
        trailer[at + 68 : at + 76] = struct.pack("<HBBI", number(hardware), major, minor, build)


def scramble(data):
    """The inverse of the reader's unscrambling: the nibble rotation undone first, then the
    two-byte swaps, then the five-byte swaps."""
    data = bytearray(((b & 0x0F) << 4) | (((b >> 4) + 7) & 0x0F) for b in data)
    for p in range(0, len(data) - 1, 2):
        data[p], data[p + 1] = data[p + 1], data[p]
    p = 0
    while p + 5 < len(data):
        data[p], data[p + 4] = data[p + 4], data[p]
        p += 5
    return data


def build_trailer(description):
    trailer = bytearray(TRAILER_SIZE)
    package = description["package"] if description.has_section("package") else {}
    for index in range(5):
        name = f"entry {index}"
        if description.has_section(name):
            put_entry(trailer, index, description[name])
    put_text(trailer, NO_MATCH_TEXT, SIGNATURE_OFFSET, package.get("no_match_text", ""))
    signature = SIGNATURE if package.get("signature", "good") == "good" else b".maaV106\0\0"
    trailer[SIGNATURE_OFFSET : SIGNATURE_OFFSET + len(signature)] = signature
    return trailer, number(package.get("truncate", "0"))


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("description")
    arguments.add_argument("output")
    arguments.add_argument("--program", help="the updater program the trailer is appended to")
    options = arguments.parse_args()
    description = configparser.ConfigParser(inline_comment_prefixes=(";",))
    with open(options.description, encoding="utf-8") as file:
        description.read_file(file)
    trailer, truncate = build_trailer(description)
    if options.program:
        with open(options.program, "rb") as file:
            program = file.read()
    else:
        program = b"QV914 firmware package\0" + bytes(1000)
    package = program + bytes(scramble(trailer))
    if truncate > 0:
        package = package[:truncate]
    with open(options.output, "wb") as file:
        file.write(package)


if __name__ == "__main__":
    main()
