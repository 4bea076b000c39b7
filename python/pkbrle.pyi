"""Packed track designs (TD4) and saved games (SV4): decode, encode, verify, map elements, find and diff."""

from typing import Literal, Optional, TypedDict, Union, overload

Buffer = Union[bytes, bytearray, memoryview]

class Expected(TypedDict):
    sv4: int
    td4: int

class Verdict(TypedDict, total=False):
    result: Literal["ok", "mismatch", "too short"]
    kind: Literal["sv4", "td4"]
    trailer: int
    expected: Expected

class Element(TypedDict):
    index: int
    offset: int
    kind: str
    bytes: str
    fields: dict[str, int]
    faults: list[str]

class Fault(TypedDict):
    message: str
    offset: int

class Counts(TypedDict):
    elements: int
    surface: int
    path: int
    track: int
    scenery: int
    entry_exit: int
    fence_wall: int
    multi_tile_scenery: int
    banner: int

class Inspection(TypedDict):
    ok: bool
    faults: list[Fault]
    counts: Counts
    end_offset: int
    last_row: int
    last_col: int
    report: list[str]

class Match(TypedDict):
    offset: int
    file: Literal[0, 1]

class Run(TypedDict):
    start: int
    end: int

def decode(data: Buffer) -> bytes:
    """The plain image of a packed file's bytes (the trailer is not checked: see verify)."""

def encode(image: Buffer, kind: Literal["sv4", "td4", "SV4", "TD4"] = "sv4") -> bytes:
    """The packed file of a plain image, with the checksum trailer of its kind."""

def verify(data: Buffer) -> Verdict:
    """What a packed file's trailer says, as pkbrle-cli verify --json."""

def elements(image: Buffer) -> list[Element]:
    """Each map element of a decoded saved game, as pkbrle-cli elements --json."""

def set_field(image: Union[bytearray, memoryview], index: int, field: str, value: int) -> None:
    """Writes one field of one map element in place: only the field's bits change."""

def inspect(image: Buffer) -> Inspection:
    """The map-element check and its report, as pkbrle-cli inspect --json."""

@overload
def find(pattern: bytes, left: Buffer, right: Optional[Buffer] = None, start: int = 0,
         all: Literal[False] = False) -> Optional[Match]: ...
@overload
def find(pattern: bytes, left: Buffer, right: Optional[Buffer] = None, start: int = 0, *,
         all: Literal[True]) -> list[Match]: ...

def diff(a: Buffer, b: Buffer) -> list[Run]:
    """The runs of differing bytes over the shorter length, both ends included."""

def patch_create(source: Buffer, target: Buffer, format: Literal["bps", "ips", "text"] = "bps",
                 plain: bool = False) -> bytes:
    """The patch that turns source into target; packed files are decoded first unless plain."""

def patch_apply(patch: Buffer, data: Buffer, plain: bool = False) -> bytes:
    """data patched whole or not at all; a packed file comes back packed and checked."""

class Leaf(TypedDict, total=False):
    offset: int
    name: str
    type: str
    value: Union[int, float, str, None]
    enum: str
    bits: list[int]

def labels(labels: str, image: Buffer) -> list[Leaf]:
    """Every value a labels file's text names in image, as pkbrle-cli labels --json."""

def set_values(labels: str, data: Buffer, values: dict[str, Union[int, float, str]],
               expect: dict[str, Union[int, float, str]] = ...) -> bytes:
    """data with the values written by name where expect holds; a packed file comes back packed."""
