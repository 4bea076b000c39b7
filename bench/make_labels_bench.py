#!/usr/bin/env python3
"""Writes the files of the labels benchmark into FOLDER: a 16 MiB image of random bytes, and two
labels files of 500,000 leaves over it: array.labels (31,250 elements of a type of 16 fields of
every kind) and flat.labels (500,000 labels of their own, one a line).
Usage: make_labels_bench.py FOLDER"""
import json
import pathlib
import random
import sys

folder = pathlib.Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
random.seed(36)
IMAGE_SIZE = 16 << 20
LEAVES = 500_000
(folder / "image").write_bytes(random.randbytes(1 << 20) * (IMAGE_SIZE >> 20))

SCALARS = {"u8": 1, "u16": 2, "u32": 4, "u64": 8, "s8": 1, "s16be": 2, "s32": 4, "s64be": 8,
           "f32": 4, "f64": 8, "u16be": 2, "u32be": 4}
fields, at = [], 0
for index, (kind, size) in enumerate(SCALARS.items()):
    field = {"name": f"f{index}", "at": at, "type": kind}
    if index == 0:
        field["enum"] = {str(value): f"name{value}" for value in range(16)}
    fields.append(field)
    at += size
fields += [{"name": "mode", "at": at, "type": "u16", "bits": [3, 9]},
           {"name": "tag", "at": at + 2, "type": "bytes", "size": 4},
           {"name": "title", "at": at + 6, "type": "text", "size": 12},
           {"name": "pad", "at": at + 18, "type": "u8"}]
elements = LEAVES // len(fields)
array = {"pkbrle-labels": 1, "labels": [{"name": "rides", "at": 0, "type": "ride", "count": elements}],
         "types": {"ride": {"size": IMAGE_SIZE // elements, "fields": fields}}}
(folder / "array.labels").write_text(json.dumps(array))

kinds = list(SCALARS)
step = IMAGE_SIZE // LEAVES
flat = {"pkbrle-labels": 1,
        "labels": [{"name": f"v{i}", "at": hex(i * step), "type": kinds[i % len(kinds)]} for i in range(LEAVES)]}
(folder / "flat.labels").write_text(json.dumps(flat, indent=0))
