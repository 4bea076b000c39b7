// The page: forwards every input to the Workspace in the worker and paints
// what it answers. It decides no rule of its own; it only keeps the order of
// the user's input and the state of the controls between answers. Its
// map-element table (elements.js), labels panel (labels.js), its grids and
// scroll bar (grids.js), its patch commands (patches.js) and its selection and
// copies (copy.js) follow it in the one module the bundler makes.
const $ = (id) => document.getElementById(id);
const kRows = 16;
const kColumns = 16;
const kPane = { left: 0, right: 1 };
const kScroll = { lineUp: 0, lineDown: 1, pageUp: 2, pageDown: 3, position: 4, track: 5, top: 6, bottom: 7, end: 8 };
const kWheelNotch = 100; // the pixels one notch of a mouse wheel scrolls in a browser
const kWheelLines = 3; // lines per notch, as the desktop's default
const kMarkColour = "rgb(208, 128, 0)";
const kMarkInset = 3;
const kHexLabel = "Hexadecimal code to search for.";
const kAsciiLabel = "ASCII string to search for.";
const kEnter = 13;

const grids = [$("LeftStringGrid"), $("RightStringGrid")];
const parts = [
  { name: $("EditLeftFileName"), save: [$("SaveLeftBtn"), $("SaveLeftItem")], decode: $("DecodeLeftBtn"), encode: $("EncodeLeftBtn") },
  { name: $("EditRightFileName"), save: [$("SaveRightBtn"), $("SaveRightItem")], decode: $("DecodeRightBtn"), encode: $("EncodeRightBtn") },
];

// ---- the worker ----------------------------------------------------------------

const worker = new Worker(URL.createObjectURL(new Blob([$("WorkerSource").textContent], { type: "text/javascript" })));
const pending = new Map();
let nextId = 1;
let shown = null; // the last snapshot painted
worker.onmessage = ({ data }) => {
  if ("progress" in data) {
    $("ProgressBar1").value = data.progress;
    return;
  }
  if (data.ready) return;
  if (data.snapshot) {
    // The texts come joined by spaces, one string each.
    data.snapshot.addresses = data.snapshot.addresses.split(" ");
    for (const pane of data.snapshot.panes) pane.cells = pane.cells.split(" ");
  }
  pending.get(data.id)(data);
  pending.delete(data.id);
};

// One command to the worker; the answer holds its result and, when asked, what
// to paint. `before` are [command, args] pairs run first, in the same message.
function send(command, args = [], snapshot = false, transfer = [], before = []) {
  const id = nextId++;
  return new Promise((resolve) => {
    pending.set(id, resolve);
    worker.postMessage({ id, command, args, snapshot, before }, transfer);
  });
}

// Input is handled strictly in order: each handler waits for the one before.
let chain = Promise.resolve();
function queued(handler) {
  return (...args) => {
    chain = chain.then(() => handler(...args)).catch((error) => console.error(error));
    return chain;
  };
}

let busy = 0;
// A command that changes the view: its messages first, then its error, then the page.
async function run(command, ...args) {
  return runAfter([], command, ...args);
}

async function runAfter(before, command, ...args) {
  busy++;
  document.body.classList.add("busy");
  $("StatusLine").textContent = ""; // it tells of the command before
  try {
    const answer = await send(command, args, true, [], before);
    const result = answer.result;
    for (const text of result.messages || []) await messageBox(text);
    if (result.error) await messageBox(result.error, "error");
    paint(answer.snapshot, result);
    await followSelectedCell();
    await paintLabelRows();
    await paintInspector();
    return result;
  } finally {
    if (--busy === 0) document.body.classList.remove("busy");
  }
}

// ---- message boxes -----------------------------------------------------------

function messageBox(text, kind = "message", buttons = ["OK"]) {
  const dialog = $("MessageDlg");
  $("MessageText").textContent = text;
  dialog.dataset.kind = kind;
  const row = $("MessageButtons");
  row.replaceChildren(
    ...buttons.map((caption) => {
      const button = document.createElement("button");
      button.textContent = caption;
      button.onclick = () => dialog.close(caption);
      return button;
    }),
  );
  return new Promise((resolve) => {
    dialog.onclose = () => resolve(dialog.returnValue || buttons[buttons.length - 1]);
    dialog.returnValue = "";
    dialog.showModal();
    row.firstChild.focus();
  });
}

// The question before a pane's unsaved edits are lost; false when the user keeps them.
async function mayDiscardEdits(panes) {
  for (const pane of panes) {
    if (!shown.panes[pane].edited) continue;
    const question = (await send("SaveQuestion", [pane])).result;
    const choice = await messageBox(question, "question", ["Save", "Discard", "Cancel"]);
    if (choice === "Cancel") return false;
    if (choice === "Save") {
      await savePane(pane);
      if (shown.panes[pane].edited) return false;
    }
  }
  return true;
}

// ---- painting ------------------------------------------------------------------

function buildGrids() {
  const strip = (id) => $(id).replaceChildren(...Array.from({ length: kColumns }, (_, c) => span(c.toString(16).toUpperCase().padStart(2, "0"))));
  strip("LeftColumnsStringGrid");
  strip("RightColumnsStringGrid");
  $("RowAddressStringGrid").replaceChildren(...Array.from({ length: kRows }, () => span("")));
  for (const grid of grids) {
    grid.replaceChildren(
      ...Array.from({ length: kRows * kColumns }, (_, index) => {
        const cell = span("");
        cell.setAttribute("role", "gridcell");
        cell.dataset.index = index;
        return cell;
      }),
    );
  }
}

function span(text) {
  const element = document.createElement("span");
  element.textContent = text;
  return element;
}

let frame = null; // the match framed on the page: { pane, first, length }
let editor = null; // the cell being typed into: { pane, text, shown } as the core's cell editor has them

function paint(snapshot, result = {}) {
  performance.mark("painting");
  const moved = !shown || snapshot.viewOffset !== shown.viewOffset;
  if (result.refresh || moved) {
    editor = null;
    frame = null;
  }
  if (result.match) frame = result.match;
  shown = snapshot;
  snapshot.panes.forEach(paintPane);
  const addresses = $("RowAddressStringGrid").children;
  snapshot.addresses.forEach((text, row) => setText(addresses[row], text));
  paintCells();
  $("UndoItem").disabled = !snapshot.canUndo;
  $("RedoItem").disabled = !snapshot.canRedo;
  paintScrollBar();
  performance.mark("painted");
}

function paintPane(pane, index) {
  const part = parts[index];
  if (part.name.value !== pane.name) part.name.value = pane.name;
  part.name.classList.toggle("edited", pane.edited);
  for (const save of part.save) save.disabled = !pane.save;
  part.decode.disabled = !pane.decode;
  part.encode.disabled = !pane.encode;
}

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

// The cells: the page's bytes, a typed text over its cell, yellow as the core decides.
function paintCells() {
  const { column, row } = shown.selected;
  const selected = row * kColumns + column;
  grids.forEach((grid, pane) => {
    const cells = grid.children;
    for (let index = 0; index < cells.length; index++) {
      const cell = cells[index];
      const typed = editor && editor.pane === pane && index === selected;
      setText(cell, typed ? editor.shown : shown.panes[pane].cells[index]);
      const framed = frame && frame.pane === pane && index >= frame.first && index < frame.first + frame.length;
      const labelled = shown.labelled[index] === "1" && shown.panes[pane].cells[index] !== "" ? "lab " : "";
      const barred = selectionLooks(pane, index); // copy.js
      const looks = `${shown.yellow[index] === "1" ? "y " : ""}${labelled}${index === selected ? "sel " : ""}${barred}${typed ? "edit " : ""}${framed ? "match" : ""}`.trim();
      if (cell.className !== looks) cell.className = looks;
    }
  });
}

// The track's size is fixed: measured once, so painting forces no layout.
const track = { height: 0, width: 0, room: 0 };

function paintScrollBar() {
  const bar = $("HexViewScrollBar");
  const thumb = bar.querySelector(".thumb");
  const room = track.room;
  const position = dragging ? dragging.thumb : shown.thumb;
  thumb.style.top = `${Math.round((room * position) / 1000)}px`;
  bar.setAttribute("aria-valuenow", position);
  const canvas = bar.querySelector(".marks");
  if (canvas.dataset.marks === shown.marks) return;
  canvas.dataset.marks = shown.marks;
  canvas.width = track.width;
  canvas.height = shown.marks.length;
  const context = canvas.getContext("2d");
  context.fillStyle = kMarkColour;
  for (let row = 0; row < shown.marks.length; row++)
    if (shown.marks[row] === "1") context.fillRect(kMarkInset, row, canvas.width - 2 * kMarkInset, 1);
}

// ---- files ---------------------------------------------------------------------

async function openFile(pane, file, entry) {
  if (!(await mayDiscardEdits([pane]))) return;
  await readIntoPane(pane, file, entry);
}

// A file the browser fails to read shows the error box, however it was given.
async function readIntoPane(pane, file, entry) {
  let bytes;
  try {
    if (entry && entry.isDirectory) throw new Error("Is a directory");
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    // The error box ends the reason with its own full stop.
    return run("OpenFailed", file.name, error.message.replace(/\.$/, ""));
  }
  await run("Load", pane, bytes, file.name);
}

let choosingFor = 0;
const openPane = queued(async (pane) => {
  if (!(await mayDiscardEdits([pane]))) return;
  choosingFor = pane;
  $("FileInput").value = "";
  $("FileInput").click();
});
$("FileInput").onchange = queued(async () => {
  const file = $("FileInput").files[0];
  if (file) await readIntoPane(choosingFor, file);
});

async function savePane(pane) {
  const result = await run("Save", pane);
  if (result.bytes) download(result.bytes, shown.panes[pane].name);
}

function download(bytes, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// A drop on a pane's grid or name box: the core says which file opens where.
function dropPane(target) {
  const grid = target.closest && target.closest(".grid, .name");
  if (!grid) return null;
  return grid === grids[1] || grid === parts[1].name ? kPane.right : kPane.left;
}
document.addEventListener("dragover", (event) => {
  if (dropPane(event.target) === null || !event.dataTransfer.types.includes("Files")) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = "copy";
});
document.addEventListener("drop", (event) => {
  const pane = dropPane(event.target);
  if (pane === null) return;
  event.preventDefault();
  const items = Array.from(event.dataTransfer.items).filter((item) => item.kind === "file");
  const dropped = items.map((item) => ({ file: item.getAsFile(), entry: item.webkitGetAsEntry && item.webkitGetAsEntry() }));
  if (dropped.length === 0) return;
  queued(async () => {
    for (const target of (await send("DroppedFileTargets", [pane, dropped.length])).result)
      await openFile(target.pane, dropped[target.file].file, dropped[target.file].entry);
  })();
});

window.addEventListener("beforeunload", (event) => {
  if (shown && shown.panes.some((pane) => pane.edited)) event.preventDefault();
});

// ---- commands ------------------------------------------------------------------

// The scroll bar's events of one user action, in one message to the worker.
const scroll = (...codes) =>
  runAfter(
    codes.slice(0, -1).map((code) => ["Scroll", [code, shown.thumb]]),
    "Scroll",
    codes[codes.length - 1],
    shown.thumb,
  );

async function find() {
  const typed = await searchDialog();
  if (typed === null) return;
  await run("Find", typed.text, typed.hex);
  $("ProgressBar1").value = 0;
}

const commands = {
  open: openPane,
  save: queued((pane) => savePane(pane)),
  clear: queued(async (pane) => {
    if (!(await mayDiscardEdits([pane]))) return;
    document.title = "PKB RLE";
    await run("Clear", pane);
  }),
  decode: queued(async (pane) => {
    const { note } = await run("Decode", pane);
    if (note) $("StatusLine").textContent = note;
  }),
  encode: queued((pane) => run("Encode", pane)),
  jumpUp: queued(() => run("JumpUp")),
  jumpDown: queued(() => run("JumpDown")),
  scanUp: queued(() => run("ScanUp")),
  scanDown: queued(() => run("ScanDown")),
  skip: queued(() => run("SkipOverZeros")),
  undo: queued(() => run("Undo")),
  redo: queued(() => run("Redo")),
  find: queued(find),
  findNext: queued(async () => (await run("FindNext")).runFind && find()),
  findPrevious: queued(async () => (await run("FindPrevious")).runFind && find()),
  goto: queued(goTo),
  inspect: queued(inspectMap),
  compare: queued(compareMapElements),
  elements: queued(openElements),
  labels: queued(openLabels),
  about: queued(async () => {
    const { result } = await send("AboutTexts");
    $("ProductName").textContent = result.product;
    $("Version").textContent = result.version;
    $("AboutMemo").value = result.notice.join("\n");
    $("AboutBox").showModal();
    $("AboutBox").querySelector("button").focus(); // as the window's OK button takes the focus
    $("AboutMemo").scrollTop = 0;
  }),
};

document.addEventListener("click", (event) => {
  const control = event.target.closest("[data-command]");
  document.querySelectorAll(".menu.open").forEach((menu) => menu.classList.remove("open"));
  if (control) {
    if (!control.disabled) commands[control.dataset.command](Number(control.dataset.pane));
    return;
  }
  const menu = event.target.closest(".menu");
  if (menu) menu.classList.add("open");
});

document.addEventListener("keydown", (event) => {
  if (document.querySelector("dialog:modal")) return;
  const key = `${event.ctrlKey ? "Ctrl+" : ""}${event.shiftKey ? "Shift+" : ""}${event.key.length === 1 ? event.key.toUpperCase() : event.key}`;
  const shortcut = {
    "Ctrl+Z": "undo",
    "Ctrl+Y": "redo",
    "Ctrl+Shift+Z": "redo",
    "Ctrl+G": "goto",
    F3: "findNext",
    "Shift+F3": "findPrevious",
  }[key];
  if (!shortcut) return;
  event.preventDefault();
  const item = $({ undo: "UndoItem", redo: "RedoItem" }[shortcut] || "FindItem");
  if (!item.disabled) commands[shortcut]();
});

// ---- dialogs -------------------------------------------------------------------

// A dialog with a line to type into: OK takes the text when `valid` says so,
// otherwise the error line shows and the dialog stays. The text, or null.
function inputDialog(dialog, edit, error, valid, focused = () => edit) {
  return new Promise((resolve) => {
    const form = dialog.querySelector("form");
    form.onsubmit = async (event) => {
      if (event.submitter && event.submitter.value === "cancel") return;
      event.preventDefault();
      if (!(await valid(edit.value))) {
        error.hidden = false;
        return;
      }
      error.hidden = true;
      dialog.close("ok");
    };
    edit.onfocus = () => (error.hidden = true);
    dialog.onclose = () => resolve(dialog.returnValue === "ok" ? edit.value : null);
    dialog.returnValue = "";
    const first = focused(); // asked before the dialog gives its first control the focus
    dialog.showModal();
    first.focus();
  });
}

// The search dialog opens with OK focused, as the window's does; after that
// with the control that had the focus when it closed.
let searchFocus = $("SearchOKBtn");
$("SearchDlg").addEventListener("focusin", (event) => (searchFocus = event.target));

async function searchDialog() {
  const hex = () => $("HexRadioBtn").checked;
  const text = await inputDialog(
    $("SearchDlg"),
    $("SearchStringEdit"),
    $("SearchError"),
    async (typed) => (await send("IsValidPattern", [typed, hex()])).result,
    () => searchFocus,
  );
  return text === null ? null : { text, hex: hex() };
}
$("HexRadioBtn").onclick = () => ($("SearchLabel").textContent = kHexLabel);
$("ASCIIRadioBtn").onclick = () => ($("SearchLabel").textContent = kAsciiLabel);

let lastGrid = grids[0];
async function goTo() {
  const typed = await inputDialog($("GoToDlg"), $("OffsetEdit"), $("GoToError"), async (text) => (await send("IsValidOffset", [text])).result);
  if (typed === null) return;
  await run("GoTo", typed);
  await selectShownCell(grids.indexOf(lastGrid)); // the offset's byte, as a click on it
  lastGrid.focus();
}

async function inspectMap() {
  const result = await run("InspectMap");
  if (!result.report) return;
  $("ReportMemo").value = result.report.join("\n");
  $("MapInspectionReportDlg").showModal();
}

async function compareMapElements() {
  const { result } = await send("CompareMapElements");
  const rows = result.rows.map((columns, index) => {
    const row = document.createElement("tr");
    row.tabIndex = 0;
    row.replaceChildren(...columns.map((text) => Object.assign(document.createElement("td"), { textContent: text })));
    row.onclick = row.onkeydown = queued((event) => {
      if (event.type === "keydown" && event.key !== "Enter") return;
      document.querySelectorAll("#ElementList tr").forEach((other) => other.classList.toggle("chosen", other === row));
      return run("ShowMapElement", index);
    });
    return row;
  });
  $("ElementList").replaceChildren(...rows);
  $("CountsMemo").value = result.counts.join("\n");
  $("MapCompareDlg").show();
  fitToWindow();
  if (rows.length) rows[0].classList.add("chosen");
}

// ---- start -----------------------------------------------------------------------

buildGrids();
// Queued: it runs once the whole module, the table and the grids with it, has loaded.
queued(async () => {
  const element = bar.querySelector(".track");
  Object.assign(track, { height: element.clientHeight, width: element.clientWidth });
  track.room = track.height - bar.querySelector(".thumb").offsetHeight;
  await send("SetTrackRows", [track.height]);
  const kinds = (await send("MapElementKindWords")).result;
  $("KindBox").append(...kinds.map((word) => Object.assign(document.createElement("option"), { textContent: word })));
  await run("MoveTo", 0);
  document.body.dataset.ready = "true";
  performance.mark("first-page");
})();
