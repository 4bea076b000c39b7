// File > Watch File... and Stop Watching: a file chosen through the browser's
// file handles is looked at every half second, and each new version goes to
// the core, which shows it in the right pane beside the one before it, at
// their first change, as the window's watch does. A browser without file
// handles cannot read a file again once it was given to the page: it says so.
const kWatchLook = 500; // milliseconds from the end of one look to the next
const kNoFileHandles =
  "This browser does not let a page read a file again after it was chosen, so watching a file needs a Chromium-based browser or the desktop program.";

// The watch that runs: { handle, seen, taken, failed, timer }, or null.
let watching = null;

function stopWatching() {
  if (watching) clearTimeout(watching.timer);
  watching = null;
  $("StopWatchingItem").disabled = true;
}

commands.stopWatching = stopWatching;
commands.watchFile = () => {
  if (!("showOpenFilePicker" in window)) return queued(() => messageBox(kNoFileHandles))();
  // Asked during the click: the browser shows its chooser only while handling one.
  const chosen = window.showOpenFilePicker().then(
    ([handle]) => ({ handle }),
    (error) => ({ error }),
  );
  return queued(async () => {
    const { handle, error } = await chosen;
    if (error) {
      if (error.name !== "AbortError") await messageBox(error.message, "error"); // AbortError: the user cancelled
      return;
    }
    stopWatching();
    await send("StartWatching", [handle.name]);
    watching = { handle, seen: null, taken: null, failed: null, timer: 0 };
    $("StopWatchingItem").disabled = false;
    look(watching);
  })();
};

// What one look saw: the file's time and size, or why there is no file to read.
async function fileState(handle) {
  try {
    const file = await handle.getFile();
    return { key: `${file.lastModified} ${file.size}`, file };
  } catch (error) {
    return { key: error.name, error };
  }
}

// One look; the next starts only when this one is done, so reads never overlap.
// The first look reads the file at once; after that a state is acted on when
// two looks in a row see it, so a file being written or replaced is not read
// halfway and one that is gone only between two writes does not end the watch.
async function look(watch) {
  const state = await fileState(watch.handle);
  if (watching !== watch) return;
  const settled = watch.seen === null || state.key === watch.seen;
  watch.seen = state.key;
  if (settled) await act(watch, state);
  if (watching === watch) watch.timer = setTimeout(() => look(watch), kWatchLook);
}

async function act(watch, state) {
  if (state.error) return end(watch, state.error);
  if (state.key === watch.taken) return;
  let bytes;
  try {
    bytes = new Uint8Array(await state.file.arrayBuffer());
  } catch (error) {
    // A write during the read shows as a new state at the next look; the same state failing twice is refused.
    if (state.key === watch.failed) return end(watch, error);
    watch.failed = state.key;
    return;
  }
  watch.taken = state.key;
  await queued(async () => {
    if (watching !== watch) return;
    // The panes' unsaved edits are offered for saving first; when kept, the version is still kept.
    const show = await mayDiscardEdits([kPane.left, kPane.right]);
    await run("TakeVersion", bytes, show);
  })();
}

// A file gone ends the watch with the window's message; one the browser no
// longer lets the page read, with the error box of a file that cannot be opened.
async function end(watch, error) {
  stopWatching();
  const name = watch.handle.name;
  await queued(() =>
    error.name === "NotFoundError"
      ? send("WatchDeletedText", [name]).then(({ result }) => messageBox(result))
      : run("OpenFailed", name, error.message.replace(/\.$/, "")),
  )();
}
