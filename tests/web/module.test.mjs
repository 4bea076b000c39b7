// The JavaScript module under Node against pkbrle-cli on the same generated
// files: bytes equal, the objects equal to the command line's --json.
// Run: node --test module.test.mjs with PKBRLE_MODULE (the built pkbrle.mjs)
// and PKBRLE_CLI (a native pkbrle-cli) set.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";

const pkbrle = await import(pathToFileURL(process.env.PKBRLE_MODULE).href);
const cli = process.env.PKBRLE_CLI;
const work = mkdtempSync(join(tmpdir(), "pkbrle-module-"));
after(() => rmSync(work, { recursive: true, force: true }));

const run = (...args) => spawnSync(cli, args, { cwd: work, maxBuffer: 1 << 28 });
const file = (name, bytes) => {
  writeFileSync(join(work, name), bytes);
  return name;
};
const jsonLines = (out) => out.toString().split("\n").filter(Boolean).map((line) => JSON.parse(line));

// A small generator of its own, so the images are the same on every run.
function randomBytes(count, seed) {
  const bytes = new Uint8Array(count);
  let state = seed;
  for (let i = 0; i < count; i++) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

const element = (...bytes) => Uint8Array.from([...bytes, 0, 0, 0, 0, 0, 0, 0, 0].slice(0, 8));
function savedGameImage(elements) {
  const parts = [new Uint8Array(16).fill(0x48), ...elements, new Uint8Array(64), new TextEncoder().encode("PARK")];
  return Uint8Array.from(parts.flatMap((part) => [...part]));
}

test("encode and decode give the command line's bytes", () => {
  const shortRuns = new Uint8Array(3 << 20).map((_, i) => [0, 0, 7][i % 3]);
  const images = [new Uint8Array(0), new Uint8Array(300).fill(0x41), randomBytes(5000, 1), shortRuns,
                  savedGameImage([element(0, 0, 0, 0, 5), element(0x80, 1)])];
  images.forEach((image, number) => {
    for (const kind of ["sv4", "td4"]) {
      const packed = run("encode", "--kind", kind, "-o", "-", file(`IMAGE${number}`, image)).stdout;
      assert.deepEqual(pkbrle.encode(image, kind), new Uint8Array(packed));
      const decoded = run("decode", "-o", "-", file(`IMAGE${number}.${kind.toUpperCase()}`, packed)).stdout;
      assert.deepEqual(pkbrle.decode(new Uint8Array(packed)), new Uint8Array(decoded));
      assert.deepEqual(new Uint8Array(decoded), image);
    }
  });
  const any = randomBytes(4000, 9);
  assert.deepEqual(pkbrle.decode(any), new Uint8Array(run("decode", "-o", "-", file("ANY.SV4", any)).stdout));
});

test("verify, elements and inspect give the keys of their JSON", () => {
  const good = pkbrle.encode(Uint8Array.of(1, 2, 3), "td4");
  const bad = good.slice();
  bad[bad.length - 1] ^= 1;
  [good, bad, Uint8Array.of(0x7c, 0xa6, 0x01), new Uint8Array(0)].forEach((data, number) => {
    const [expected] = JSON.parse(run("verify", "--json", file(`F${number}`, data)).stdout);
    delete expected.file;
    assert.deepEqual(pkbrle.verify(data), expected);
  });
  const clean = savedGameImage([element(0, 0, 0, 0, 5), element(0x80, 1)]);
  const faulty = savedGameImage([element(0, 0, 0, 0, 5), element(0, 0x1f, 9, 9, 0xff)]);
  [clean, faulty].forEach((image, number) => {
    const name = file(`MAP${number}`, image);
    assert.deepEqual(pkbrle.elements(image), jsonLines(run("elements", "--json", name).stdout));
    const { report, ...rest } = pkbrle.inspect(image);
    assert.deepEqual(rest, JSON.parse(run("inspect", "--json", name).stdout));
    assert.deepEqual(report, run("inspect", name).stdout.toString().trimEnd().split("\n").slice(-12));
  });
  assert.equal(pkbrle.inspect(faulty).ok, false);
});

test("setField writes only the field's bits and refuses what does not fit", () => {
  const image = savedGameImage([element(0, 0, 0, 0, 5), element(0x80, 1)]);
  const before = image.slice();
  pkbrle.setField(image, 0, "owner", 9);
  assert.equal(pkbrle.elements(image)[0].fields.owner, 9);
  const changed = [...image.keys()].filter((at) => image[at] !== before[at]);
  assert.equal(changed.length, 1);
  assert.throws(() => pkbrle.setField(image, 0, "owner", 1 << 12), { name: "RangeError", message: /owner/ });
  assert.throws(() => pkbrle.setField(image, 0, "track_element", 1), { name: "TypeError" });
  assert.throws(() => pkbrle.setField(image, 9999, "owner", 1), { name: "RangeError", message: "no map element 9999" });
});

test("find and diff order their results as the command line does", () => {
  const left = new TextEncoder().encode("ABABAB--AB");
  const right = new TextEncoder().encode("xxABxABAB");
  file("L", left);
  file("R", right);
  const pattern = new TextEncoder().encode("AB");
  for (const start of [0, 1, 3, 9]) {
    const out = run("find", "--hex", "41 42", "--from", String(start), "--all", "--json", "L", "R").stdout;
    const expected = jsonLines(out).map((m) => ({ offset: m.offset, file: m.file === "L" ? 0 : 1 }));
    assert.deepEqual(pkbrle.find(pattern, left, right, { start, all: true }), expected);
    assert.deepEqual(pkbrle.find(pattern, left, right, { start }), expected[0] ?? null);
  }
  assert.throws(() => pkbrle.find(new Uint8Array(0), left), { message: "the pattern is empty" });
  const a = randomBytes(600, 4);
  const b = a.slice(0, 595);
  for (const at of [0, 1, 2, 77, 300]) b[at] ^= 0xff;
  const runs = jsonLines(run("diff", "--json", file("A", a), file("B", b)).stdout).filter((line) => "start" in line && !("right_start" in line));
  assert.deepEqual(pkbrle.diff(a, b), runs);
  assert.deepEqual(runs, [{ start: 0, end: 2 }, { start: 77, end: 77 }, { start: 300, end: 300 }]);
});

test("errors carry the command line's words", () => {
  const message = run("encode", "--kind", "zip", "-o", "-", file("ONE", Uint8Array.of(1))).stderr.toString().split("\n")[0];
  assert.throws(() => pkbrle.encode(Uint8Array.of(1), "zip"), (error) => `pkbrle-cli: ${error.message}` === message);
  assert.throws(() => pkbrle.decode("not bytes"), { name: "TypeError" });
});

test("npm pack makes a package of the module and its types", () => {
  const folder = join(process.env.PKBRLE_MODULE, "..");
  const [packed] = JSON.parse(execFileSync("npm", ["pack", "--dry-run", "--json"], { cwd: folder }).toString());
  assert.deepEqual(packed.files.map((f) => f.path).sort(), ["package.json", "pkbrle.d.ts", "pkbrle.mjs"]);
  assert.equal(packed.name, "pkbrle");
});

test("patches are made and applied as the command line does", () => {
  const old = savedGameImage([element(0, 0, 0, 0, 5), element(0x80, 1), ...Array(40).fill(element(0, 0, 0, 0, 5))]);
  const next = Uint8Array.from([...old.slice(0, 40), ...element(0x80, 1), ...old.slice(40)]);
  next[300] ^= 0x55;
  const oldPacked = pkbrle.encode(old);
  const nextPacked = pkbrle.encode(next);
  file("OLD.SV4", oldPacked);
  file("NEW.SV4", nextPacked);
  const made = run("patch", "create", "--format", "text", "-o", "-", "OLD.SV4", "NEW.SV4").stdout;
  assert.deepEqual(pkbrle.patchCreate(oldPacked, nextPacked, { format: "text" }), new Uint8Array(made));
  const patch = pkbrle.patchCreate(oldPacked, nextPacked);
  file("P.bps", patch);
  const applied = run("patch", "apply", "-o", "-", "P.bps", "OLD.SV4");
  assert.equal(applied.status, 0);
  assert.deepEqual(pkbrle.patchApply(patch, oldPacked), new Uint8Array(applied.stdout));
  assert.deepEqual(pkbrle.decode(pkbrle.patchApply(patch, oldPacked)), next);
  const wrong = pkbrle.encode(old.slice(0, -1));
  file("WRONG.SV4", wrong);
  const refused = run("patch", "apply", "-o", "-", "P.bps", "WRONG.SV4").stderr.toString();
  assert.throws(() => pkbrle.patchApply(patch, wrong), (error) => refused.includes(error.message));
});

test("labels and setValues give the command line's values and bytes", () => {
  const text = '{"pkbrle-labels": 1, "kind": "sv4", "labels": [{"name": "cash", "at": "0x20", "type": "u32"},' +
    ' {"name": "weather", "at": 36, "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}}]}';
  const image = new Uint8Array(64);
  image.set([0x50, 0xc3, 0, 0], 0x20);
  image[36] = 1;
  const packed = pkbrle.encode(image);
  file("park.labels", new TextEncoder().encode(text));
  file("PARK.SV4", packed);
  assert.deepEqual(pkbrle.labels(text, image), jsonLines(run("labels", "--decode", "--json", "park.labels", "PARK.SV4").stdout));
  const made = run("set", "-o", "-", "--expect", "weather=cloudy", "park.labels", "cash=100000", "weather=sunny", "PARK.SV4");
  assert.equal(made.status, 0);
  assert.deepEqual(pkbrle.setValues(text, packed, { cash: 100000, weather: "sunny" }, { weather: "cloudy" }),
                   new Uint8Array(made.stdout));
  assert.throws(() => pkbrle.setValues(text, packed, { cash: 1 }, { weather: "sunny" }), { message: /not sunny/ });
  assert.throws(() => pkbrle.setValues(text, packed, { gold: 1 }), { message: "no label is called gold" });
  assert.throws(() => pkbrle.labels("{", image), { name: "SyntaxError" });
});
