"""The Python module against pkbrle-cli on the same generated files."""

import importlib.util
import json
import os
import random
import subprocess
import sys
import threading
import time

import pytest

import pkbrle

CLI = os.environ.get("PKBRLE_CLI", "pkbrle-cli")


def cli(*arguments, stdin=b""):
    return subprocess.run([CLI, *arguments], input=stdin, capture_output=True, check=False)


def json_lines(output):
    return [json.loads(line) for line in output.decode().splitlines()]


def element(kind_byte, *rest):
    return bytes([kind_byte, *rest]).ljust(8, b"\0")


def saved_game_image(elements, tail=b"PARK"):
    """Sixteen bytes of header, the elements, zeros to end the list, a tail."""
    return b"H" * 16 + b"".join(elements) + bytes(64) + tail


def images():
    rng = random.Random(40)
    yield b""
    yield b"\x41" * 300 + b"\x00\x01\x02" + b"\xFF" * 129
    yield bytes(rng.randrange(256) for _ in range(5000))
    yield bytes(rng.choice(b"\x00\x00\x07") for _ in range(3 << 20))  # decoded in parts
    yield saved_game_image([element(0x00, 0x00, 0, 0, 0x05), element(0x80, 1), element(0x3C, 7, 1, 2)])


@pytest.fixture
def folder(tmp_path):
    return tmp_path


def test_encode_and_decode_give_the_command_lines_bytes(folder):
    for number, image in enumerate(images()):
        for kind in ("sv4", "td4"):
            plain = folder / f"IMAGE{number}"
            plain.write_bytes(image)
            encoded = cli("encode", "--kind", kind, "-o", "-", str(plain))
            assert encoded.returncode == 0, encoded.stderr
            assert pkbrle.encode(image, kind) == encoded.stdout
            assert pkbrle.encode(memoryview(bytearray(image)), kind.upper()) == encoded.stdout
            packed = folder / f"IMAGE{number}.{kind.upper()}"
            packed.write_bytes(encoded.stdout)
            decoded = cli("decode", "-o", "-", str(packed))
            assert pkbrle.decode(encoded.stdout) == decoded.stdout == image


def test_decode_takes_any_bytes_as_the_command_line_does(folder):
    rng = random.Random(7)
    for size in (0, 1, 4, 5, 37, 4000):
        packed = bytes(rng.randrange(256) for _ in range(size))
        path = folder / "ANY.SV4"
        path.write_bytes(packed)
        assert pkbrle.decode(packed) == cli("decode", "-o", "-", str(path)).stdout


def test_verify_gives_the_keys_of_verify_json(folder):
    good = pkbrle.encode(b"\x01\x02\x03", "td4")
    cases = [good, good[:-1] + bytes([good[-1] ^ 1]), b"\x7C\xA6\x01", b""]
    for number, data in enumerate(cases):
        path = folder / f"F{number}"
        path.write_bytes(data)
        (expected,) = json.loads(cli("verify", "--json", str(path)).stdout)
        del expected["file"]
        assert pkbrle.verify(data) == expected
    assert pkbrle.verify(good) == {"result": "ok", "kind": "td4", "trailer": int.from_bytes(good[-4:], "little")}


def test_elements_and_inspect_give_the_keys_of_their_json(folder):
    clean = saved_game_image([element(0x00, 0x00, 0, 0, 0x05), element(0x80, 1)])
    faulty = saved_game_image([element(0x00, 0x00, 0, 0, 0x05), element(0x00, 0x1F, 9, 9, 0xFF)])
    for number, image in enumerate([clean, faulty]):
        path = folder / f"MAP{number}"
        path.write_bytes(image)
        assert pkbrle.elements(image) == json_lines(cli("elements", "--json", str(path)).stdout)
        report = pkbrle.inspect(image)
        lines = report.pop("report")
        assert report == json.loads(cli("inspect", "--json", str(path)).stdout)
        assert lines == cli("inspect", str(path)).stdout.decode().splitlines()[-12:]
        assert len(lines) == 12


def test_set_field_writes_only_the_fields_bits_and_refuses_what_does_not_fit():
    image = bytearray(saved_game_image([element(0x00, 0x00, 0, 0, 0x05), element(0x80, 1)]))
    before = bytes(image)
    owner = pkbrle.elements(image)[0]["fields"]["owner"]
    pkbrle.set_field(image, 0, "owner", owner ^ 1)
    assert pkbrle.elements(image)[0]["fields"]["owner"] == owner ^ 1
    changed = [at for at in range(len(image)) if image[at] != before[at]]
    assert len(changed) == 1 and 16 <= changed[0] < 24
    with pytest.raises(ValueError) as raised:
        pkbrle.set_field(image, 0, "owner", 1 << 12)
    assert "owner" in str(raised.value).lower()
    with pytest.raises(KeyError):
        pkbrle.set_field(image, 0, "track_element", 1)
    with pytest.raises(IndexError):
        pkbrle.set_field(image, 99, "owner", 1)
    with pytest.raises(BufferError):
        pkbrle.set_field(bytes(image), 0, "owner", 1)


def test_find_orders_matches_as_the_command_line_does(folder):
    left = b"ABABAB--AB"
    right = b"xxABxABAB"
    (folder / "L").write_bytes(left)
    (folder / "R").write_bytes(right)
    names = {"L": 0, "R": 1}
    for start in (0, 1, 3, 9):
        output = subprocess.run([CLI, "find", "--hex", "41 42", "--from", str(start), "--all", "--json", "L", "R"],
                                cwd=folder, capture_output=True, check=False)
        expected = [{"offset": m["offset"], "file": names[m["file"]]} for m in json_lines(output.stdout)]
        assert pkbrle.find(b"AB", left, right, start=start, all=True) == expected
        assert pkbrle.find(b"AB", left, right, start=start) == (expected[0] if expected else None)
    assert pkbrle.find(b"ABA", left) == {"offset": 0, "file": 0}
    assert pkbrle.find(b"ABA", left, start=1, all=True) == [{"offset": 2, "file": 0}]
    with pytest.raises(ValueError, match="the pattern is empty"):
        pkbrle.find(b"", left)


def test_diff_gives_the_runs_of_diff_json(folder):
    a = bytes(range(200)) * 3
    b = bytearray(a)
    for at in (0, 1, 2, 77, 300, 599):
        b[at] ^= 0xFF
    b = bytes(b[:-5])
    (folder / "A").write_bytes(a)
    (folder / "B").write_bytes(b)
    runs = [line for line in json_lines(cli("diff", "--json", str(folder / "A"), str(folder / "B")).stdout)
            if set(line) == {"start", "end"}]
    assert pkbrle.diff(a, b) == runs
    assert runs == [{"start": 0, "end": 2}, {"start": 77, "end": 77}, {"start": 300, "end": 300}]


def test_errors_carry_the_command_lines_messages(folder):
    (folder / "IMAGE").write_bytes(b"\x01")
    message = cli("encode", "--kind", "zip", "-o", "-", str(folder / "IMAGE")).stderr.decode().splitlines()[0]
    with pytest.raises(ValueError) as raised:
        pkbrle.encode(b"\x01", "zip")
    assert message == "pkbrle-cli: " + str(raised.value)
    with pytest.raises(TypeError):
        pkbrle.decode("not bytes")


def test_the_codec_lets_other_threads_run():
    image = random.Random(3).randbytes(48 << 20)
    samples = []
    done = threading.Event()
    span = {}

    def work():
        span["start"] = time.perf_counter()
        pkbrle.encode(image)
        span["end"] = time.perf_counter()
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    while not done.is_set():
        samples.append(time.perf_counter())
    worker.join()
    inside = [t for t in samples if span["start"] < t < span["end"]]
    duration = span["end"] - span["start"]
    assert inside, "the other thread never ran during the encode"
    edges = [span["start"], *inside, span["end"]]
    longest_wait = max(later - earlier for earlier, later in zip(edges, edges[1:]))
    # Holding the lock, the encode would stop this thread for all of its time.
    assert longest_wait < duration / 2


@pytest.mark.skipif(importlib.util.find_spec("mypy") is None, reason="mypy is not installed")
def test_the_stubs_type_check_a_script(tmp_path):
    script = tmp_path / "use.py"
    script.write_text(
        "import pkbrle\n"
        "image: bytes = pkbrle.decode(b'')\n"
        "packed: bytes = pkbrle.encode(image, 'td4')\n"
        "ok: str = pkbrle.verify(packed)['result']\n"
        "first = pkbrle.find(b'A', image)\n"
        "offset: int = first['offset'] if first else -1\n"
        "every = pkbrle.find(b'A', image, all=True)\n"
        "count: int = len(every) + pkbrle.inspect(image)['counts']['elements']\n")
    stubs = os.path.dirname(pkbrle.__file__)
    checked = subprocess.run([sys.executable, "-m", "mypy", "--strict", str(script)],
                             env={**os.environ, "MYPYPATH": stubs}, capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout
    bad = tmp_path / "bad.py"
    bad.write_text("import pkbrle\nsize: str = pkbrle.decode(b'')\n")
    rejected = subprocess.run([sys.executable, "-m", "mypy", str(bad)],
                              env={**os.environ, "MYPYPATH": stubs}, capture_output=True, text=True)
    assert rejected.returncode == 1 and "incompatible types" in rejected.stdout.lower()


def test_patches_are_made_and_applied_as_the_command_line_does(folder):
    rng = random.Random(11)
    old = saved_game_image([element(0x00, 0x00, 0, 0, 0x05)] * 50, tail=bytes(rng.randrange(256) for _ in range(3000)))
    new = bytearray(old)
    new[100:100] = element(0x80, 1)  # an element inserted
    new[2500] ^= 0x55
    new = bytes(new)
    old_packed, new_packed = pkbrle.encode(old), pkbrle.encode(new)
    (folder / "OLD.SV4").write_bytes(old_packed)
    (folder / "NEW.SV4").write_bytes(new_packed)
    for fmt in ("text", "ips"):
        made = cli("patch", "create", "--format", fmt, "-o", "-", str(folder / "OLD.SV4"), str(folder / "NEW.SV4"))
        assert pkbrle.patch_create(old_packed, new_packed, fmt) == made.stdout
    patch = pkbrle.patch_create(old_packed, new_packed)
    assert patch[:4] == b"BPS1" and len(patch) < 200
    (folder / "P.bps").write_bytes(patch)
    applied = cli("patch", "apply", "-o", "-", str(folder / "P.bps"), str(folder / "OLD.SV4"))
    assert applied.returncode == 0
    assert pkbrle.patch_apply(patch, old_packed) == applied.stdout
    assert pkbrle.decode(pkbrle.patch_apply(patch, old_packed)) == new
    assert pkbrle.verify(pkbrle.patch_apply(patch, old_packed))["result"] == "ok"
    assert pkbrle.patch_apply(pkbrle.patch_create(old, new, plain=True), old, plain=True) == new

    wrong = pkbrle.encode(old[:-1] + b"X")
    (folder / "WRONG.SV4").write_bytes(wrong)
    refused = cli("patch", "apply", "-o", "-", str(folder / "P.bps"), str(folder / "WRONG.SV4"))
    with pytest.raises(ValueError) as raised:
        pkbrle.patch_apply(patch, wrong)
    assert str(raised.value) in refused.stderr.decode()
    crcs = [word for word in str(raised.value).replace(";", " ").replace(",", " ").split() if len(word) == 8
            and all(c in "0123456789ABCDEF" for c in word)]
    assert len(crcs) >= 2
    with pytest.raises(ValueError):
        pkbrle.patch_apply(patch[:-1] + bytes([patch[-1] ^ 1]), old_packed)
    with pytest.raises(ValueError, match="invalid format"):
        pkbrle.patch_create(old, new, "zip")


LABELS = b"""{"pkbrle-labels": 1, "kind": "sv4", "labels": [
  {"name": "cash", "at": "0x20", "type": "u32"},
  {"name": "weather", "at": 36, "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
  {"name": "title", "at": 40, "type": "text", "size": 8},
  {"name": "far", "at": "0x100000", "type": "u16"}]}"""


def test_labels_and_set_values_give_the_command_lines_values_and_bytes(folder):
    image = bytearray(64)
    image[0x20:0x24] = (50000).to_bytes(4, "little")
    image[36] = 1
    image[40:44] = b"Park"
    packed = pkbrle.encode(bytes(image))
    (folder / "park.labels").write_bytes(LABELS)
    (folder / "PARK.SV4").write_bytes(packed)
    listed = cli("labels", "--decode", "--json", str(folder / "park.labels"), str(folder / "PARK.SV4"))
    assert pkbrle.labels(LABELS.decode(), bytes(image)) == json_lines(listed.stdout)
    assert pkbrle.labels(LABELS.decode(), bytes(image))[1]["enum"] == "cloudy"

    made = cli("set", "-o", "-", "--expect", "weather=cloudy", str(folder / "park.labels"), "cash=100000",
               "weather=sunny", "title=My park", str(folder / "PARK.SV4"))
    assert made.returncode == 0, made.stderr
    ours = pkbrle.set_values(LABELS.decode(), packed, {"cash": 100000, "weather": "sunny", "title": "My park"},
                             expect={"weather": "cloudy"})
    assert ours == made.stdout
    assert pkbrle.labels(LABELS.decode(), pkbrle.decode(ours))[0]["value"] == 100000

    with pytest.raises(ValueError, match="weather is 1 \\(cloudy\\), not sunny"):
        pkbrle.set_values(LABELS.decode(), packed, {"cash": 1}, expect={"weather": "sunny"})
    with pytest.raises(ValueError, match="out of range"):
        pkbrle.set_values(LABELS.decode(), packed, {"weather": 300})
    with pytest.raises(KeyError, match="no label is called gold"):
        pkbrle.set_values(LABELS.decode(), packed, {"gold": 1})
    with pytest.raises(ValueError, match="line 1"):
        pkbrle.labels('{"pkbrle-labels": 1, "labels": [}', bytes(image))
