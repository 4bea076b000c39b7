// The worker: owns the Workspace, runs one command per message, answers with
// the command's result and what the page must paint. Progress goes to the
// page while a long command runs.
// The wasm is inlined: without fetch the loader reads it from the page's own
// text instead of asking for its data: URL, which the page's policy refuses.
self.fetch = undefined;
// The SIMD128 core where the engine has SIMD128 (a function of one SIMD128
// instruction validates), the portable one elsewhere: the same results.
const simd128 = WebAssembly.validate(
  new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]),
);
const ready = (simd128 ? PkbRleSimd128 : PkbRle)().then((core) => ({
  core,
  workspace: new core.PageWorkspace((percent) => postMessage({ progress: percent })),
}));

onmessage = async ({ data }) => {
  const { core, workspace } = await ready;
  const { id, command, args = [], snapshot, before = [] } = data;
  const started = performance.now();
  const call = (name, values) => (name in workspace ? workspace : core)[name](...values);
  // Commands sent ahead in the same message (the steps of one scroll) run first; only the last answers.
  for (const [name, values] of before) call(name, values);
  const answer = { id, result: call(command, args) };
  answer.workTime = performance.now() - started;
  if (snapshot) answer.snapshot = workspace.Snapshot();
  const transfer = answer.result && answer.result.bytes ? [answer.result.bytes.buffer] : [];
  postMessage(answer, transfer);
};
ready.then(() => postMessage({ ready: true }));
