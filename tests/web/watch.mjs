// Watching through the core in WebAssembly: each version taken is shown
// beside the one before it, the page at their first change, as the window
// shows them.
//   node watch.mjs FACTORY.js
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const [factory] = process.argv.slice(2);
const core = await createRequire(import.meta.url)(factory)();
const workspace = new core.PageWorkspace(() => {});
const first = new Uint8Array(4096);
const second = first.slice();
second[0x9a5] = 0x22;

workspace.StartWatching("/saves/PARK.SV4");
workspace.TakeVersion(first);
const answer = workspace.TakeVersion(second);
assert.equal(answer.refresh, true);
const shown = workspace.Snapshot();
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
workspace.delete();
console.log("watch: a version taken is shown beside the one before, at its first change");
