// Watching through the core in WebAssembly: each version taken is shown
// beside the one before it, the page at their first change, as the window
// shows them; a version kept while the user keeps the panes' edits is the
// one the next version is shown beside.
//   node watch.mjs FACTORY.js
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const [factory] = process.argv.slice(2);
const core = await createRequire(import.meta.url)(factory)();
const workspace = new core.PageWorkspace(() => {});
const first = new Uint8Array(4096);
const second = first.slice();
second[0x9a5] = 0x22;
const third = second.slice();
third[0x3c1] = 0x33;
const fourth = third.slice();
fourth[0x3c8] = 0x44;

workspace.StartWatching("/saves/PARK.SV4");
workspace.TakeVersion(first, true);
const answer = workspace.TakeVersion(second, true);
assert.equal(answer.refresh, true);
let shown = workspace.Snapshot();
assert.equal(shown.viewOffset, 0x9a0, "the page at the first change");
assert.deepEqual(
  shown.panes.map((pane) => [pane.name, pane.size, pane.edited]),
  [
    ["PARK.SV4", 4096, false],
    ["PARK.SV4", 4096, false],
  ],
);
const cells = (pane) => shown.panes[pane].cells.split(" ");
assert.equal(cells(0)[5], "00", "the version before on the left");
assert.equal(cells(1)[5], "22", "the new one on the right");
assert.equal(shown.yellow.indexOf("1"), 5, "the change is yellow");

// Kept, not shown: the panes and the page stay; the next version is shown beside it.
assert.equal(workspace.TakeVersion(third, false).refresh, false);
assert.equal(workspace.Snapshot().viewOffset, 0x9a0, "the page stays where it was");
workspace.TakeVersion(fourth, true);
shown = workspace.Snapshot();
assert.equal(shown.viewOffset, 0x3c0, "the page at the change since the kept version");
assert.deepEqual([cells(0)[1], cells(1)[1]], ["33", "33"], "the kept version on the left");
assert.deepEqual([cells(0)[8], cells(1)[8]], ["00", "44"]);
assert.equal(shown.yellow.indexOf("1"), 8, "only the change since the kept version is yellow");
workspace.delete();
console.log("watch: a version taken is shown beside the one before, at its first change");
