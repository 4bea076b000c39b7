// Which core the page's worker loads: the SIMD128 one where the engine
// validates SIMD128 (Node's does), the portable one where it does not, so the
// page opens in a browser without SIMD128 too. The worker's own script runs
// with stand-ins for the two factories and for the engine's answer.
// Run: node --test worker_choice.test.mjs
import { readFileSync } from "node:fs";
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";

const source = readFileSync(new URL("../../web/page/worker.js", import.meta.url), "utf8");

function loadedCores(validate) {
  const loaded = [];
  const factory = (core) => () => {
    loaded.push(core);
    return new Promise(() => {});
  };
  const context = { self: {}, postMessage() {}, performance, WebAssembly: { validate } };
  context.PkbRle = factory("portable");
  context.PkbRleSimd128 = factory("simd128");
  vm.runInNewContext(source, context);
  return loaded;
}

test("the worker loads the SIMD128 core where the engine validates SIMD128, else the portable one", () => {
  assert.deepEqual(loadedCores((bytes) => WebAssembly.validate(bytes)), ["simd128"]);
  assert.deepEqual(loadedCores(() => false), ["portable"]);
});

test("the module the worker validates holds a SIMD128 function the engine checks", () => {
  let asked;
  loadedCores((bytes) => {
    asked = bytes;
    return false;
  });
  assert.equal(WebAssembly.validate(asked), true);
  // The function's result typed i32 instead of v128: the same body no longer checks.
  const typed = Uint8Array.from(asked);
  assert.equal(typed[14], 0x7b);
  typed[14] = 0x7f;
  assert.equal(WebAssembly.validate(typed), false);
});
