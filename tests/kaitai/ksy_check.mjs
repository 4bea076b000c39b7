// The .ksy export of a labels file read back through the Kaitai Struct
// compiler and its JavaScript runtime: every value the generated parser reads
// must be the one `pkbrle-cli labels --json` prints, and a value past the end
// of the file must fail to read there as it is null here.
// Usage: node ksy_check.mjs PKBRLE_CLI
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const yaml = require('js-yaml');
const compiler = require('kaitai-struct-compiler');
const { KaitaiStream } = require('kaitai-struct');

const cli = process.argv[2];

// Every type in both byte orders, text with and without its NUL, bytes, bits,
// enums (of a signed type too), arrays of scalars, of text and of a type that
// holds another type, and a label past the end.
const labels = {
  'pkbrle-labels': 1,
  labels: [
    { name: 'a_u8', at: 0, type: 'u8' }, { name: 'a_u16', at: 1, type: 'u16' },
    { name: 'a_u32', at: 3, type: 'u32' }, { name: 'a_u64', at: 7, type: 'u64' },
    { name: 'a_s8', at: 15, type: 's8' }, { name: 'a_s16', at: 16, type: 's16' },
    { name: 'a_s32', at: 18, type: 's32' }, { name: 'a_s64', at: 22, type: 's64' },
    { name: 'b_u16', at: 30, type: 'u16be' }, { name: 'b_u32', at: 32, type: 'u32be' },
    { name: 'b_u64', at: 36, type: 'u64be' }, { name: 'b_s16', at: 44, type: 's16be' },
    { name: 'b_s32', at: 46, type: 's32be' }, { name: 'b_s64', at: 50, type: 's64be' },
    { name: 'a_f32', at: 58, type: 'f32' }, { name: 'a_f64', at: 62, type: 'f64' },
    { name: 'b_f32', at: 70, type: 'f32be' }, { name: 'b_f64', at: 78, type: 'f64be' },
    { name: 'full_text', at: 86, type: 'text', size: 6, comment: 'no NUL in it' },
    { name: 'short_text', at: 92, type: 'text', size: 8 },
    { name: 'raw', at: 100, type: 'bytes', size: 5 },
    { name: 'mode', at: 105, type: 'u8', bits: [3, 5] },
    { name: 'wide', at: 106, type: 'u16be', bits: [4, 11] },
    { name: 'top', at: 108, type: 'u32', bits: [28, 31] },
    { name: 'weather', at: 112, type: 'u8', enum: { 0: 'sunny', 1: 'cloudy', 2: 'rain' } },
    { name: 'sign', at: 113, type: 's8', enum: { '-1': 'none', 1: 'one' } },
    { name: 'counters', at: '0x72', type: 'u16', count: 5 },
    { name: 'names', at: '0x80', type: 'text', size: 4, count: 3 },
    { name: 'rides', at: '0x100', type: 'ride', count: 4 },
    { name: 'beyond', at: '0x10000', type: 'u32' },
  ],
  types: {
    ride: { size: 16, fields: [
      { name: 'kind', at: 0, type: 'u8', enum: { 1: 'coaster', 2: 'wheel' } },
      { name: 'price', at: 2, type: 'u16' },
      { name: 'stats', at: 4, type: 'stat' }] },
    stat: { size: 8, fields: [
      { name: 'speed', at: 0, type: 's16be' },
      { name: 'tag', at: 2, type: 'text', size: 4 },
      { name: 'flags', at: 6, type: 'u8', bits: [0, 1] }] },
  },
};

// Fixed bytes of a simple generator, then the values that need a shape.
function image() {
  const bytes = new Uint8Array(0x200);
  let state = 12345;
  for (let i = 0; i < bytes.length; ++i) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  const view = new DataView(bytes.buffer);
  view.setBigInt64(22, -5n, true);
  view.setBigInt64(50, 0x123456789ABCDn, false);
  view.setFloat32(58, 1.1, true);
  view.setFloat64(62, -2.5e-300, true);
  view.setFloat32(70, 3.4e38, false);
  view.setFloat64(78, NaN, false);
  bytes.set(new TextEncoder().encode('ABCDEF'), 86);
  bytes.set([0x50, 0x61, 0x72, 0xE9, 0, 0x41, 0x42, 0x43], 92);  // "Par\xE9" and what follows its NUL
  bytes[112] = 1;
  bytes[113] = 0xFF;
  for (let ride = 0; ride < 4; ++ride) bytes[0x100 + 16 * ride] = ride % 3;
  return bytes;
}

// The Kaitai object's member for a leaf name's part: lower camel case.
function member(part) {
  return part.replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());
}

// The value the generated parser reads for the leaf called `name`.
function kaitaiValue(root, name) {
  let value = root;
  for (const part of name.split('.')) {
    const [, id, index] = part.match(/^([a-z0-9_]+)(?:\[(\d+)\])?$/);
    value = value[member(id)];
    if (index !== undefined) value = value[Number(index)];
  }
  return value;
}

function hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');
}

// The enum of the leaf called `name`, as the generated parser holds it: the
// .ksy names it at the leaf's instance.
function kaitaiEnum(ksy, parser, name) {
  let instances = ksy.instances;
  let instance;
  for (const part of name.split('.')) {
    instance = instances[part.replace(/\[\d+\]$/, '')];
    instances = ksy.types?.[instance.type]?.instances;
  }
  const upperCamel = member(`_${instance.enum}`);
  return parser[upperCamel];
}

// One leaf of `labels --json` against the parser's value.
function check(root, leaf, enumOf) {
  const where = `${leaf.name} (${leaf.type})`;
  if (leaf.value === null) {
    assert.throws(() => kaitaiValue(root, leaf.name), `${where} lies past the end`);
    return 'past the end';
  }
  let value = kaitaiValue(root, leaf.name);
  if (leaf.bits) value = value.value;
  if (leaf.type === 'bytes') return assert.equal(hex(value), leaf.value, where);
  if (leaf.type.startsWith('f32')) return assert.equal(value, Math.fround(Number(leaf.value)), where);
  if (leaf.value === 'nan') return assert.ok(Number.isNaN(value), where);
  assert.equal(value, leaf.value, where);
  if (leaf.enum !== undefined) {
    assert.equal(enumOf(leaf.name)[value].toLowerCase(), leaf.enum, where);
  }
}

const folder = mkdtempSync(join(tmpdir(), 'pkbrle-ksy-'));
try {
  const labelsFile = join(folder, 'test.labels');
  const imageFile = join(folder, 'image');
  writeFileSync(labelsFile, JSON.stringify(labels, null, 1));
  writeFileSync(imageFile, image());
  const ksy = execFileSync(cli, ['labels', '--ksy', labelsFile], { encoding: 'utf8' });
  let listed;
  try {
    execFileSync(cli, ['labels', '--json', labelsFile, imageFile], { encoding: 'utf8', stdio: 'pipe' });
    assert.fail('a label past the end gives exit status 1');
  } catch (error) {
    assert.equal(error.status, 1, String(error.stderr));
    listed = error.stdout.trim().split('\n').map((line) => JSON.parse(line));
  }
  const layout = yaml.load(ksy);
  const files = await compiler.compile('javascript', layout, null, false);
  const source = files['PkbrleLabels.js'];
  assert.ok(source, `the compiler makes PkbrleLabels.js (it made ${Object.keys(files)})`);
  const module = { exports: {} };
  new Function('module', 'exports', 'require', source)(module, module.exports, require);
  const PkbrleLabels = module.exports.PkbrleLabels ?? module.exports;
  const root = new PkbrleLabels(new KaitaiStream(image()));
  const enumOf = (name) => kaitaiEnum(layout, PkbrleLabels, name);
  let pastTheEnd = 0;
  for (const leaf of listed) if (check(root, leaf, enumOf) === 'past the end') ++pastTheEnd;
  assert.equal(pastTheEnd, 1);
  // 27 labels of one value, 5 counters, 3 names, 4 rides of 5.
  assert.equal(listed.length, 27 + 5 + 3 + 4 * 5);
  console.log(`ksy export: ${listed.length} values read alike by the Kaitai Struct parser`);
} finally {
  rmSync(folder, { recursive: true, force: true });
}
