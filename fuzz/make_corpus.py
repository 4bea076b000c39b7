#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets, each file named for the edge it pins."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
HEADER = bytes(16)


def element(*values):
    return bytes(values) + bytes(8 - len(values))


MAPWALK = {
    "empty": b"",
    "header-only": HEADER,
    "unknown-first": HEADER + element(0x20),
    "surface-byte1": HEADER + element(0x00, 0x01),
    "surface-slope-and-owner": HEADER + element(0x00, 0x80, 0, 0, 0x1F, 0, 0, 0x60),
    "path-three-faults": HEADER + element(0x04, 0, 0, 0, 0x61, 0x04),
    "path-runs-out-after-byte4": HEADER + bytes([0x04, 0, 0, 0, 0x0C]),
    "fence-all-edges": HEADER + element(0x14, 0, 0, 0, 0x0F, 0xFF, 0xFF, 0xFF),
    "fence-runs-out-after-byte5": HEADER + element(0x14, 0, 0, 0, 0, 0, 0x99) + bytes([0x14, 0, 0, 0, 0, 0x04]),
    "each-kind-once": HEADER + b"".join(element(k) for k in (0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x3C)),
    "track-and-scenery-bounds": HEADER + element(0x08, 0x8F, 0, 0, 212) + element(0x0C, 0, 0, 0, 178)
    + element(0x18, 0, 0, 0, 14) + element(0x0C, 0, 0, 0, 179),
    "banners-then-end": HEADER + element(0x1C) * 64,
}

def panes(left, right, limits=0x7F):
    """Both panes in one input: the limits byte (0x7F: no surface limit, 16 edits), the left pane's size in
    three bytes, low first."""
    return bytes([limits]) + len(left).to_bytes(3, "little") + left + right


PATHS = b"".join(element(0x04, 0, i) for i in range(40))

MAPCOMPARE = {
    "empty": b"",
    "identical": panes(HEADER + PATHS, HEADER + PATHS),
    "one-byte-changed": panes(HEADER + PATHS, HEADER + PATHS[:100] + b"\x99" + PATHS[101:]),
    "inserted": panes(HEADER + PATHS, HEADER + PATHS[:80] + element(0x14) + PATHS[80:]),
    "removed": panes(HEADER + PATHS, HEADER + PATHS[:80] + PATHS[88:]),
    "header-and-part-element": panes(bytes(16) + PATHS + b"\x01\x02", HEADER + PATHS + b"\x03"),
    "surfaces-then-tail": panes(HEADER + element(0) * 300 + b"tail", HEADER + element(0) * 299 + b"tails"),
    # A surface limit of 3: the lists stop there and the tails are compared from each end.
    "small-surface-limit-tails": panes(HEADER + element(0) * 3 + b"tail", HEADER + element(0x04) + element(0) * 3
                                       + b"tbil!", limits=0x02),
    # One edit allowed: the alignment gives up and pairs the rest by position.
    "small-edit-bound-gives-up": panes(HEADER + PATHS, HEADER + element(0x14) * 3 + PATHS, limits=0x07),
}

HEXPATTERN = {
    "spaces": b"41 42 43",
    "no-separators": b"414243",
    "mixed": b"4142 43",
    "tabs": b"41\t42\t43",
    "leading-and-trailing-blanks": b" \t 41 42\t  ",
    "lower-case": b"a0 ff",
    "empty": b"",
    "blank": b" \t  ",
    "separator-inside-byte": b"4 1",
    "digit-left-over": b"414",
    "comma": b"41,42",
    "x-prefix": b"0x41",
    "not-a-digit": b"4G",
    "minus": b"-1",
    "newline": b"41\n42",
    "high-byte": b"41 \xe9",
}

TRAILER = bytes([0xAA, 0xBB, 0xCC, 0xDD])
SAVED_GAME, TRACK_DESIGN = b"\x00", b"\x01"  # the first byte of a roundtrip input picks the kind


def distinct(count):
    return bytes(i % 256 for i in range(count))


DECODE = {
    "empty": b"",
    "four-bytes-no-packet": bytes([0x00, 0x41, 0x42, 0x43]),
    "example": bytes([0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x01]),
    "literal-past-end": bytes([0x05, 0x41, 0x42, 0x43, 0x44]),
    "literal-into-trailer": bytes([0x02, 0x41, 0x42]) + TRAILER,
    "repeat-before-trailer": bytes([0x00, 0x41, 0xFE]) + TRAILER,
    "control-80-81": bytes([0x80, 0x07, 0x81, 0x08, 0x82, 0x09]) + TRAILER,
    "longest-literal": b"\x7f" + distinct(128) + TRAILER,
    "short-packets": bytes([0xFF, 0x01, 0x00, 0x02, 0xFE, 0x03, 0x01, 0x04, 0x05, 0xFD, 0x06] * 8) + TRAILER,
}

ROUNDTRIP = {
    "empty-saved-game": SAVED_GAME,
    "empty-track-design": TRACK_DESIGN,
    "example": SAVED_GAME + bytes([0x41, 0x42, 0x43, 0x43, 0x44]),
    "run-126": SAVED_GAME + b"X" * 126,
    "run-251": TRACK_DESIGN + b"X" * 251,
    "literal-126": SAVED_GAME + distinct(126),
    "equal-byte-after-cut-literal": TRACK_DESIGN + distinct(125) + bytes([124, 124]),
    "pair-ends-literal-at-125": SAVED_GAME + distinct(124) + bytes([123]),
    "single-bytes-between-pairs": TRACK_DESIGN + bytes([1, 2, 2] * 50) + b"\x01",
}


def search(pattern, start, left, right):
    """Pattern length, start, the left pane's share of the panes, then the bytes."""
    split = -(-255 * len(left) // max(len(left) + len(right), 1))  # rounded up, so the target splits there
    return bytes([len(pattern), start, split]) + pattern + left + right


PANESEARCH = {
    "empty": b"",
    "empty-pattern": search(b"", 0, b"AB", b"AB"),
    "left-first-at-one-offset": search(b"AB", 0, b"xAB", b"xAB"),
    "right-earlier": search(b"AB", 0, b"xxxAB", b"AB"),
    "start-past-match": search(b"AB", 2, b"ABAB", b""),
    "window-runs-past-end": search(b"ABC", 0, b"xxAB", b"xxxxABC"),
    "overlapping": search(b"AAA", 1, b"AAAAA", b""),
    "start-past-both": search(b"A", 40, b"AAAA", b"AAAA"),
}


# The first byte of a value input picks the type: width index (0-3: 1, 2, 4, 8), +4 signed, +8
# big-endian, +16 float.
U8, U16, U32, U64, SIGNED, BIG, FLOAT = 0, 1, 2, 3, 4, 8, 16

VALUE_PARSE = {
    "empty": b"",
    "u8-largest": bytes([U8]) + b"255",
    "u8-past-largest": bytes([U8]) + b"256",
    "s8-smallest": bytes([U8 | SIGNED]) + b"-128",
    "s64-smallest-hex": bytes([U64 | SIGNED]) + b"-0x8000000000000000",
    "u64-past-largest": bytes([U64]) + b"18446744073709551616",
    "u16be-range": bytes([U16 | BIG]) + b"0x10..0xFFFF",
    "range-backwards": bytes([U32]) + b"5..3",
    "range-no-end": bytes([U32]) + b"5..",
    "two-marks": bytes([U32]) + b"1..2..3",
    "f32-nearest": bytes([U32 | FLOAT]) + b"0.1",
    "f32-too-large": bytes([U32 | FLOAT]) + b"1e39",
    "f64-range-exponents": bytes([U64 | FLOAT | BIG]) + b"-1.5e-3..2E+300",
    "f32-subnormal": bytes([U32 | FLOAT]) + b"1e-40",
    "whole-not-real": bytes([U16]) + b"1.5",
    "not-a-number": bytes([U16]) + b"x",
    "minus-zero": bytes([U32 | FLOAT]) + b"-0..0",
    "minus-zero-real": bytes([U32 | FLOAT]) + b"-0.0",
}


def value_search(type_byte, aligned, start, split, low, high, panes):
    """Type, aligned and start, the left pane's share, the ends' bits in eight bytes each, the panes."""
    return bytes([type_byte, start << 1 | aligned, split]) + low.to_bytes(8, "little") + high.to_bytes(8, "little") \
        + panes


PLANTED = bytes([0xE8, 0x03, 0x00, 0x03, 0xE8, 0x03, 0xE8, 0x03]) * 12

VALUE_SEARCH = {
    "empty": b"",
    "u16-value-both-panes": value_search(U16, 0, 0, 128, 1000, 1000, PLANTED),
    "u16-aligned-from": value_search(U16, 1, 3, 100, 1000, 1000, PLANTED),
    "u16be-range": value_search(U16 | BIG, 0, 0, 200, 0x3E8, 0xE803, PLANTED),
    "s8-negative-range": value_search(U8 | SIGNED, 0, 0, 128, 0x80, 0xFF, bytes(range(256))),
    "s32-ends-swapped": value_search(U32 | SIGNED, 0, 1, 64, 1000, 0xFFFFFFFE, PLANTED + bytes([0xFE, 0xFF] * 60)),
    "u64-full-range": value_search(U64, 0, 0, 128, 0, 2**64 - 1, bytes(range(200))),
    "s64be-range": value_search(U64 | SIGNED | BIG, 1, 0, 90, 2**63, 2**64 - 1, bytes(range(255, 0, -1)) * 2),
    "f32-range-with-nans": value_search(U32 | FLOAT, 0, 0, 128, 0xBF800000, 0x3FC00000,
                                        bytes([0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0xC0, 0x7F, 0, 0, 0, 0x80]) * 10),
    "f64be-value": value_search(U64 | FLOAT | BIG, 0, 0, 128, 0x3FF8000000000000, 0x3FF8000000000000,
                                bytes([0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x01]) * 20),
    "f32-nan-bound": value_search(U32 | FLOAT, 0, 0, 128, 0x7FC00000, 0x7FC00000, bytes([0, 0, 0xC0, 0x7F]) * 30),
    "short-panes": value_search(U64, 0, 0, 128, 0, 2**64 - 1, bytes(9)),
}


def command_line(*arguments):
    return b"\0".join(arguments)


CLI_ARGUMENTS = {
    "empty": b"",
    "files-and-options": command_line(b"-o", b"out", b"--all", b"in", b"--kind", b"td4", b"-"),
    "value-looks-like-option": command_line(b"-o", b"--help", b"--from", b"-o", b"x"),
    "value-missing": command_line(b"a", b"--from"),
    "given-twice": command_line(b"--from", b"1", b"--from", b"2"),
    "flag-twice": command_line(b"--all", b"--all", b"f"),
    "unknown-then-help": command_line(b"--bogus", b"-h"),
    "end-of-options": command_line(b"--json", b"--", b"--json", b"-h", b"--"),
    "offsets": command_line(b"0", b"0x7FFFFFFFFFFFFFFF", b"9223372036854775807", b"9223372036854775808", b"0X1f"),
    "signed-offsets": command_line(b"-0", b"0x-0", b"+1", b"-5", b"0x", b" 1", b"1 "),
}


def write(name, files):
    folder = HERE / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, content in files.items():
        (folder / file_name).write_bytes(content)


if __name__ == "__main__":
    write("mapwalk_fuzz", MAPWALK)
    write("mapcompare_fuzz", MAPCOMPARE)
    write("hexpattern_fuzz", HEXPATTERN)
    write("decode_fuzz", DECODE)
    write("roundtrip_fuzz", ROUNDTRIP)
    write("panesearch_fuzz", PANESEARCH)
    write("cli_arguments_fuzz", CLI_ARGUMENTS)
    write("value_parse_fuzz", VALUE_PARSE)
    write("value_search_fuzz", VALUE_SEARCH)
