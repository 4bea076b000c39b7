#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets, each file named for the edge it pins."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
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


def write(name, files):
    folder = HERE / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, content in files.items():
        (folder / file_name).write_bytes(content)


if __name__ == "__main__":
    write("decode_fuzz", DECODE)
    write("roundtrip_fuzz", ROUNDTRIP)
