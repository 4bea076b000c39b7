#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets, each file named for the edge it pins."""
import pathlib
import zlib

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


def value_changes(flags, rule, number, versions, sizes, body):
    """Type and start flags, the rule and its number, the versions less one, block and read sizes, the bytes."""
    return bytes([flags, rule, number & 0xFF, versions, sizes]) + body


VALUE_CHANGES = {
    "empty": b"",
    "u8-by-one-three-versions": value_changes(0, 0, 1, 2, 0, bytes(range(0, 200)) + bytes(range(1, 201))
                                              + bytes(range(2, 202))),
    "s16-decreased-block-ends": value_changes(4 + 1, 2, 0, 1, 1 << 2 | 1, bytes([10, 0]) * 100 + bytes([8, 0]) * 100),
    "u32-same-short-reads": value_changes(2, 3, 0, 3, 0, bytes(range(4, 204)) * 4),
    "s8-equals-minus-two": value_changes(4, 4, -2, 1, 3, bytes([0xFE, 0, 0xFE, 1]) * 90),
    "u16-start-alone": value_changes(8 + 1, 0, 3, 0, 2 << 2, bytes([3, 0, 0, 3]) * 70),
    "u8-start-then-increased": value_changes(8, 1, 5, 1, 7 << 2 | 2, bytes([5, 4, 6]) * 80 + bytes([6, 5, 7]) * 80),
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
    "repeated": command_line(b"--expect", b"a=1", b"x", b"--expect", b"--expect", b"--json"),
    "signed-offsets": command_line(b"-0", b"0x-0", b"+1", b"-5", b"0x", b" 1", b"1 "),
}


def labels_file(labels, types=b""):
    """A labels file of the given labels (JSON objects) and, where given, types."""
    text = b'{"pkbrle-labels": 1, "labels": [' + b", ".join(labels) + b"]"
    return text + (b', "types": ' + types if types else b"") + b"}"


LABELS_READER = {
    "empty": b"",
    "not-json": b"{'pkbrle-labels': 1}",
    "no-labels": b'{"pkbrle-labels": 1}',
    "every-kind": b'{"pkbrle-labels": 1, "kind": "sv4", "labels": ['
    b'{"name": "cash", "at": "0x1234", "type": "u32", "comment": "money"},'
    b'{"name": "park_name", "at": "0x120", "type": "text", "size": 32},'
    b'{"name": "weather", "at": "0x151", "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},'
    b'{"name": "flags_mode", "at": "0x150", "type": "u8", "bits": [3, 5]},'
    b'{"name": "counters", "at": "0x160", "type": "u16be", "count": 4},'
    b'{"name": "rides", "at": "0x2000", "type": "ride", "count": 255}],'
    b'"types": {"ride": {"size": 16, "fields": ['
    b'{"name": "kind", "at": 0, "type": "u8", "enum": {"1": "coaster"}},'
    b'{"name": "price", "at": 2, "type": "f32"}]}}}',
    "nested-types": labels_file([b'{"name": "g", "at": 4, "type": "row", "count": 3}'],
                                b'{"row": {"size": 12, "fields": [{"name": "c", "at": 2, "type": "cell", "count": 2}]},'
                                b' "cell": {"size": 5, "fields": [{"name": "b", "at": 1, "type": "s32be"}]},'
                                b' "none": {"size": 1, "fields": []}}'),
    "type-holds-itself": labels_file([b'{"name": "x", "at": 0, "type": "a"}'],
                                     b'{"a": {"size": 2, "fields": [{"name": "b", "at": 0, "type": "a"}]}}'),
    "field-outside-type": labels_file([b'{"name": "x", "at": 0, "type": "a"}'],
                                      b'{"a": {"size": 2, "fields": [{"name": "b", "at": 1, "type": "u16"}]}}'),
    "signed-enum-and-bits": labels_file([b'{"name": "t", "at": 0, "type": "s8", "enum": {"-1": "cold", "1": "warm"}}',
                                         b'{"name": "w", "at": 1, "type": "u64be", "bits": [0, 63], "count": 2}']),
    "huge-count": labels_file([b'{"name": "x", "at": "0x10", "type": "u8", "count": 9223372036854775807}']),
    "ends-past-largest": labels_file([b'{"name": "x", "at": "0x7FFFFFFFFFFFFFFF", "type": "u16"}']),
    "escapes-and-surrogates": labels_file([b'{"name": "x", "at": 0, "type": "u8", "comment": "\\u00e9\\ud83d\\ude00\\n"}']),
    "duplicate-key": b'{"pkbrle-labels": 1, "labels": [], "labels": []}',
    "deep": b"[" * 70 + b"]" * 70,
}

SET_VALUE = {
    "u8-enum-name": b"\x00one",
    "u8-enum-name-with-a-blank": b"\x002 two",
    "u8-out-of-range": b"\x00256",
    "s8-smallest": b"\x01-128",
    "s8-hex": b"\x01-0x80",
    "u16-hex": b"\x020xFFFF",
    "s16be-negative": b"\x03-2",
    "u64-largest": b"\x0618446744073709551615",
    "s64be-past": b"\x079223372036854775808",
    "f32-out-of-range": b"\x081e39",
    "f32-nan": b"\x08nan",
    "f64-negative-zero": b"\x09-0",
    "bits-largest": b"\x0a127",
    "bits-past": b"\x0a128",
    "text-latin1": b"\x0bcaf\xc3\xa9",
    "text-too-long": b"\x0bseven!!",
    "text-euro": b"\x0b\xe2\x82\xac",
    "bytes-blanks": b"\x0c01 02\t03",
    "bytes-short": b"\x0c0102",
    "bits-of-64": b"\x0d0xFFFFFFFFFFFFFFFF",
}
def bps_number(value):
    out = bytearray()
    while True:
        low = value & 0x7F
        value >>= 7
        if value == 0:
            return bytes(out + bytes([low | 0x80]))
        out.append(low)
        value -= 1


def bps(source_size, target_size, actions, source=b"", target=b""):
    body = b"BPS1" + bps_number(source_size) + bps_number(target_size) + bps_number(2) + b"{}" + actions
    body += zlib.crc32(source).to_bytes(4, "little") + zlib.crc32(target).to_bytes(4, "little")
    return body + zlib.crc32(body).to_bytes(4, "little")


def action(kind, length, *offset):
    return bps_number((length - 1) << 2 | kind) + b"".join(bps_number(o) for o in offset)


def pair(source, target):
    """The first byte cuts the rest so that the source comes first."""
    return bytes([-(-255 * len(source) // max(len(source) + len(target), 1))]) + source + target


PAIRS = {
    "empty": b"",
    "same": pair(distinct(40), distinct(40)),
    "one-changed": pair(distinct(80), distinct(40) + b"X" + distinct(80)[41:]),
    "inserted": pair(distinct(100), distinct(50) + b"12345678" + distinct(100)[50:]),
    "removed": pair(distinct(100), distinct(30) + distinct(100)[38:]),
    "grown-and-cut": pair(b"A" * 60, b"A" * 30),
}

# The source these patches are made for is the fuzz target's 64 counting bytes;
# the targets' CRC32s need not hold, the reading is what is fuzzed.
BPS = dict(PAIRS)
BPS.update({
    "each-action": bps(64, 12, action(0, 2) + action(1, 3) + b"xyz" + action(2, 3, 8) + action(3, 4, 2 << 1 | 0)),
    "target-copy-run": bps(64, 9, action(1, 1) + b"r" + action(3, 8, 0)),
    "source-copy-back": bps(64, 4, action(2, 2, 20 << 1) + action(2, 2, 22 << 1 | 1)),
    "truncated": bps(64, 3, action(0, 3))[:-5],
    "past-target": bps(64, 1, action(0, 2)),
})

IPS = dict(PAIRS)
IPS.update({
    "record": b"PATCH\x00\x00\x02\x00\x02ABEOF",
    "run-past-end": b"PATCH\x00\x00\x3e\x00\x00\x00\x08\x07EOF",
    "cut": b"PATCH\x00\x00\x01\x00\x01ZEOF\x00\x00\x10",
    "no-end": b"PATCH\x00\x00\x01\x00\x01Z",
    "cut-short": b"PATCHEOF\x00\x01",
})

TEXTPATCH = dict(PAIRS)
TEXTPATCH.update({
    "runs": b"PKB RLE patch 1\n# comment\n000001: 07 -> 41 42\n000005: 23 2A ->\n",
    "size": b"PKB RLE patch 1\r\nsize 64 65\r\n40: -> 00\r\n",
    "wrong-base": b"PKB RLE patch 1\n000000: 01 -> 02\n",
    "out-of-order": b"PKB RLE patch 1\n000004: 1C -> 00\n000002: 0E -> 00\n",
    "bad-hex": b"PKB RLE patch 1\n00000x: 0 -> 0\n",
})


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
    write("labels_reader_fuzz", LABELS_READER)
    write("set_value_fuzz", SET_VALUE)
    write("bps_fuzz", BPS)
    write("ips_fuzz", IPS)
    write("textpatch_fuzz", TEXTPATCH)
    write("value_parse_fuzz", VALUE_PARSE)
    write("value_search_fuzz", VALUE_SEARCH)
    write("value_changes_fuzz", VALUE_CHANGES)
