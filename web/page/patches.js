// File > Export Patch... and Left/Right Apply Patch...: the patch from the
// left pane to the right one as a download in the format the dialog chose,
// and a patch from the file chooser applied to a pane as one edit. The core
// makes, checks and applies them; this only asks and paints.

// Export Patch: the format dialog keeps its choice for the next showing.
function patchFormatDialog() {
  const dialog = $("ExportPatchDlg");
  return new Promise((resolve) => {
    dialog.onclose = () => resolve(dialog.returnValue === "ok" ? dialog.querySelector("input[name=format]:checked").value : null);
    dialog.returnValue = "";
    dialog.showModal();
    $("ExportPatchOKBtn").focus();
  });
}

let patchingPane = 0;
commands.exportPatch = queued(async () => {
  const format = await patchFormatDialog();
  if (format === null) return;
  const result = await run("ExportPatch", format);
  if (result.bytes) download(result.bytes, result.name);
});
commands.applyPatch = queued(async (pane) => {
  patchingPane = pane;
  $("PatchInput").value = "";
  $("PatchInput").click();
});
$("PatchInput").onchange = queued(async () => {
  const file = $("PatchInput").files[0];
  if (!file) return;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return run("OpenFailed", file.name, error.message);
  }
  await run("ApplyPatch", patchingPane, bytes);
});
