// Makes the ES module pkbrle.mjs of the core's factory (the wasm inlined):
// the factory's code, its start, then the functions over Uint8Arrays.
// Usage: node wrap.mjs FACTORY OUT
import { readFileSync, writeFileSync } from "node:fs";

const [factoryPath, outputPath] = process.argv.slice(2);
const head = `// pkbrle.mjs: packed track designs (TD4) and saved games (SV4) in JavaScript,
// the same core as pkbrle-cli's, compiled to WebAssembly and inlined here.
// Node's own modules are there for the factory only when it runs in Node.
const inNode = typeof process === "object" && typeof process.versions?.node === "string";
const require = inNode ? (await import("node:module")).createRequire(import.meta.url) : undefined;
const __dirname = inNode ? (await import("node:path")).dirname((await import("node:url")).fileURLToPath(import.meta.url)) : "";
`;
const tail = `
const core = await PkbRleCore();

/** The plain image of a packed file's bytes (the trailer is not checked: see verify). */
export function decode(data) { return core.decode(data); }
/** The packed file of a plain image, with the trailer of kind "sv4" (a saved game) or "td4" (a track design). */
export function encode(image, kind = "sv4") { return core.encode(image, kind); }
/** What a packed file's trailer says, as pkbrle-cli verify --json. */
export function verify(data) { return core.verify(data); }
/** Each map element of a decoded saved game, as pkbrle-cli elements --json. */
export function elements(image) { return core.elements(image); }
/** Writes one field of one map element into image (a Uint8Array): only the field's bits change. */
export function setField(image, index, field, value) { core.setField(image, index, field, value); }
/** The map-element check and its report, as pkbrle-cli inspect --json, with its report lines. */
export function inspect(image) { return core.inspect(image); }
/** The first match at or after start ({offset, file: 0 or 1}, the left one first), or null; every one with all. */
export function find(pattern, left, right = null, { start = 0, all = false } = {}) {
  return core.find(pattern, left, right, start, all);
}
/** The patch ("bps", "ips" or "text") that turns source into target; packed files are decoded first unless plain. */
export function patchCreate(source, target, { format = "bps", plain = false } = {}) {
  return core.patchCreate(source, target, format, plain);
}
/** data patched whole or not at all; a packed file comes back packed and checked. */
export function patchApply(patch, data, { plain = false } = {}) { return core.patchApply(patch, data, plain); }
/** Every value a labels file's text names in image, as pkbrle-cli labels --json. */
export function labels(text, image) { return core.labels(text, image); }
/** data with values ({name: value}) written by name where expect holds; a packed file comes back packed. */
export function setValues(text, data, values, expect = {}) { return core.setValues(text, data, values, expect); }
/** The runs of differing bytes over the shorter length, both ends included. */
export function diff(a, b) { return core.diff(a, b); }
`;
writeFileSync(outputPath, head + readFileSync(factoryPath, "utf8") + tail);
