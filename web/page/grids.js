// The page's grids and scroll bar, bundled after page.js and elements.js into the same module.
// ---- the grids: cells, typing, keys, wheel -------------------------------------

// A cell's text in `pane`: the editor's while it is open there.
const cellText = (pane, index) => (editor && editor.pane === pane ? editor.text : shown.panes[pane].cells[index]);

// After a typed character: the cell shows the editor's text, yellow as the core decides for texts.
async function typedIntoCell() {
  const { column, row } = shown.selected;
  const index = row * kColumns + column;
  const texts = [0, 1].map((pane) => cellText(pane, index));
  const { result } = await send("IsHighlighted", [texts[0], texts[1], column, row]);
  shown.yellow = shown.yellow.slice(0, index) + (result ? "1" : "0") + shown.yellow.slice(index + 1);
  paintCells();
}

// A cell chosen in a grid: the selected one, and the bytes selected from it (to it, when `extend`).
async function selectCell(pane, index, extend = false) {
  editor = null;
  shown.selected = { column: index % kColumns, row: Math.floor(index / kColumns) };
  shown.selection = (await send("SelectCell", [shown.selected.column, shown.selected.row, pane, extend])).result;
  paintCells();
  await followSelectedCell();
  await paintInspector();
}

// A typed key: Enter commits the cell's text; any other key goes through the
// core's key filter into its cell editor, opened on the cell's text first.
async function typeKey(pane, code) {
  const { column, row } = shown.selected;
  const index = row * kColumns + column;
  if (code === kEnter) {
    const answer = await send("Commit", [pane, cellText(pane, index)], true);
    const kept = editor;
    shown = answer.snapshot;
    editor = kept ? null : { pane, ...(await send("BeginCellEdit", [shown.panes[pane].cells[index]])).result };
    if (kept) shown.panes[pane].cells[index] = kept.text; // the cell keeps its typed text until the page moves
    paint(shown);
    await followSelectedCell();
    await paintInspector();
    return typedIntoCell();
  }
  const opening = !editor || editor.pane !== pane ? [["BeginCellEdit", [shown.panes[pane].cells[index]]]] : [];
  editor = { pane, ...(await send("TypeCellKey", [code], false, [], opening)).result };
  await typedIntoCell();
}

const kSpecialKeys = { Enter: kEnter, Backspace: 8, Escape: 27 };
const kGridKeys = { ArrowUp: 0, ArrowDown: 1, PageUp: 2, PageDown: 3, Home: 4, End: 5 }; // the core's GridKey
// The core's PageStep as the scroll bar's codes.
const kStepScroll = [kScroll.lineUp, kScroll.lineDown, kScroll.pageUp, kScroll.pageDown, kScroll.top, kScroll.bottom];

// A key in a grid: a page step where the core says so, else a move of the selected cell (the
// selection extended with Shift) or a typed key.
async function gridKey(pane, key, extend, control = false) {
  if (key in kGridKeys) {
    const step = (await send("PageStepOfKey", [kGridKeys[key], control, shown.selected.row])).result;
    if (step >= 0) return scroll(kStepScroll[step], kScroll.end);
  }
  const { column, row } = shown.selected;
  const move = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[key];
  if (move) {
    const [c, r] = [column + move[0], row + move[1]];
    if (c >= 0 && c < kColumns && r >= 0 && r < kRows) await selectCell(pane, r * kColumns + c, extend);
    return;
  }
  const code = kSpecialKeys[key] ?? (key.length === 1 ? key.codePointAt(0) : null);
  if (code !== null) await typeKey(pane, code);
}

grids.forEach((grid, pane) => {
  grid.addEventListener("focus", () => (lastGrid = grid));
  grid.addEventListener("mousedown", (event) => {
    const cell = event.target.closest("span[data-index]");
    if (cell) queued(selectCell)(pane, Number(cell.dataset.index), event.shiftKey);
  });
  grid.addEventListener("keydown", (event) => {
    // Ctrl+Home and Ctrl+End go to the core's key rule; the other Ctrl keys are the page's shortcuts.
    if (event.ctrlKey && !event.altKey && !event.metaKey && (event.key === "Home" || event.key === "End")) {
      event.preventDefault();
      return queued(gridKey)(pane, event.key, false, true);
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    queued(gridKey)(pane, event.key, event.shiftKey);
  });
  grid.addEventListener("mouseover", async (event) => {
    const cell = event.target.closest("span[data-index]");
    if (!cell || cell.dataset.tipFor === `${shown.viewOffset}`) return;
    const index = Number(cell.dataset.index);
    const tip = (await send("CellTooltip", [index % kColumns, Math.floor(index / kColumns)])).result;
    cell.title = tip;
    cell.dataset.tipFor = `${shown.viewOffset}`;
  });
});

// The name box's tooltip is asked for when the pointer comes to rest on it.
parts.forEach((part, pane) =>
  part.name.addEventListener("mouseenter", queued(async () => (part.name.title = (await send("NameBoxTooltip", [pane])).result))),
);

let wheelRemainder = 0;
$("client").addEventListener(
  "wheel",
  (event) => {
    if (!event.target.closest(".grid, #HexViewScrollBar")) return;
    event.preventDefault();
    wheelRemainder += event.deltaMode === 1 ? (event.deltaY * kWheelNotch) / kWheelLines : event.deltaY;
    const notches = Math.trunc(wheelRemainder / kWheelNotch);
    wheelRemainder -= notches * kWheelNotch;
    if (notches === 0) return;
    const code = notches < 0 ? kScroll.lineUp : kScroll.lineDown;
    queued(scroll)(...Array(Math.abs(notches) * kWheelLines).fill(code), kScroll.end);
  },
  { passive: false },
);

// ---- the scroll bar --------------------------------------------------------------

let dragging = null; // { thumb } while the thumb is dragged
const bar = $("HexViewScrollBar");
bar.querySelectorAll(".arrow").forEach((arrow) => (arrow.onclick = queued(() => scroll(Number(arrow.dataset.code), kScroll.end))));
function thumbAt(clientY) {
  const track = bar.querySelector(".track").getBoundingClientRect();
  const thumb = bar.querySelector(".thumb").getBoundingClientRect().height; // scaled, as the track's rect
  const fraction = (clientY - track.top - thumb / 2) / (track.height - thumb);
  return Math.max(0, Math.min(1000, Math.round(fraction * 1000)));
}
bar.querySelector(".track").addEventListener("pointerdown", (event) => {
  const thumb = bar.querySelector(".thumb");
  if (event.target === thumb) {
    dragging = { thumb: shown.thumb };
    thumb.setPointerCapture(event.pointerId);
    return;
  }
  const above = event.clientY < thumb.getBoundingClientRect().top;
  queued(scroll)(above ? kScroll.pageUp : kScroll.pageDown, kScroll.end);
});
bar.querySelector(".thumb").addEventListener("pointermove", (event) => {
  if (!dragging) return;
  dragging.thumb = thumbAt(event.clientY);
  paintScrollBar();
  queued(() => send("Scroll", [kScroll.track, dragging ? dragging.thumb : shown.thumb]))();
});
bar.querySelector(".thumb").addEventListener("pointerup", (event) => {
  if (!dragging) return;
  const dropped = thumbAt(event.clientY);
  dragging = null;
  queued(() => runAfter([["Scroll", [kScroll.position, dropped]]], "Scroll", kScroll.end, dropped))();
});
bar.addEventListener("keydown", (event) => {
  const code = {
    ArrowUp: kScroll.lineUp,
    ArrowLeft: kScroll.lineUp,
    ArrowDown: kScroll.lineDown,
    ArrowRight: kScroll.lineDown,
    PageUp: kScroll.pageUp,
    PageDown: kScroll.pageDown,
    Home: kScroll.top,
    End: kScroll.bottom,
  }[event.key];
  if (code === undefined) return;
  event.preventDefault();
  queued(scroll)(code, kScroll.end);
});
