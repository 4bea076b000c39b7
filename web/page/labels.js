// The page's labels panel, bundled after page.js into the same module.
// ---- the labels panel -----------------------------------------------------------
// Beside the page and not modal, as the window's labels window. The core reads
// the labels files, words every text and writes every value; the page asks only
// for the rows in view, reads and downloads the files, and keeps the last one
// of each kind in the browser's storage for the next visit.

const kLabelRowHeight = 19; // as the stylesheet's cells
const kLabelsStorage = (kind) => `pkbrle-labels-${kind}`;
const labelsWindow = $("LabelsWindow");
const labelBox = $("LabelTable");
const labels = { rows: 0, chosen: -1, merging: false };
const labelForm = { name: "LabelNameEdit", at: "LabelOffsetEdit", type: "LabelTypeEdit", size: "LabelSizeEdit", comment: "LabelCommentEdit" };

const askLabels = async (command, ...args) => (await send("Labels", [command, args])).result;
// A labels command whose answer also repaints the page: its marks and its bytes.
const runLabels = (command, ...args) => run("Labels", command, args);

async function openLabels() {
  labelsWindow.show();
  await paintLabelRows();
  labelBox.focus();
}

function labelsStatus(text) {
  $("LabelsStatus").textContent = text;
}

// The rows in view, read afresh after every command: the bytes or the labels may have changed.
async function paintLabelRows() {
  if (!labelsWindow.open) return;
  labels.rows = (await askLabels("shown")).rows;
  labelBox.querySelector(".sizer").style.height = `${(labels.rows + 1) * kLabelRowHeight}px`;
  const first = Math.floor(labelBox.scrollTop / kLabelRowHeight);
  const count = Math.ceil(labelBox.clientHeight / kLabelRowHeight) + 1;
  const rows = await askLabels("rows", first, count);
  labelBox.querySelector("table").style.top = `${first * kLabelRowHeight}px`;
  $("LabelRows").replaceChildren(...rows.map((row, n) => labelRow(row, first + n)));
}

// A text per column; the panes' values are inputs, a value typed there written when it changes.
function labelRow({ cells, differing, typed }, number) {
  const tr = document.createElement("tr");
  tr.dataset.row = number;
  tr.classList.toggle("chosen", number === labels.chosen);
  cells.forEach((text, column) => {
    const td = document.createElement("td");
    td.title = text;
    if (column === 3 || column === 4) {
      const value = Object.assign(document.createElement("input"), { value: typed[column - 3] });
      value.setAttribute("aria-label", `${cells[0]} ${column === 3 ? "left" : "right"}`);
      value.onchange = queued(() => writeLabel(number, column - 3, value.value));
      td.classList.toggle("y", differing);
      td.append(value);
    } else {
      td.textContent = text;
    }
    tr.append(td);
  });
  return tr;
}

async function writeLabel(row, pane, typed) {
  const result = await runLabels("write", row, pane, typed);
  if (result.labels) await selectShownCell(pane); // a value written: the selected cell, as a click on it
  const refused = result.labels ? result.labels.refused : result.refused;
  labelsStatus(refused || "");
}

function fillLabelForm(draft) {
  if (!draft) return;
  for (const [field, id] of Object.entries(labelForm)) $(id).value = draft[field];
}

// Blanks around the texts are left out, as the window leaves them out, but for the comment's.
const formDraft = () =>
  Object.fromEntries(Object.entries(labelForm).map(([field, id]) => [field, field === "comment" ? $(id).value : $(id).value.trim()]));

// After the labels changed: the page's marks and tooltips, and the rows.
function labelsChanged(result, done) {
  for (const cell of document.querySelectorAll(".grid span")) delete cell.dataset.tipFor;
  labelsStatus(result.fault || done);
}

// The shown labels into the browser's storage, to open again on the next visit.
function keepLabels(kind, name, text) {
  try {
    localStorage.setItem(kLabelsStorage(kind), JSON.stringify({ name, text }));
  } catch {
    // A browser that keeps nothing for files opened from disk: the labels are only not kept.
  }
}

async function readLabelsFile(file) {
  const text = await file.text();
  if (labels.merging) {
    const result = await runLabels("merge", text);
    return labelsChanged(result, [`Merged ${file.name}`, ...result.conflicts].join("\n"));
  }
  const result = await runLabels("open", text, file.name);
  if (!result.fault) keepLabels(result.kind, file.name, text);
  await labelsChanged(result, `Labels for ${result.kind} files: ${file.name}`);
}

function chooseLabelsFile(merging) {
  labels.merging = merging;
  $("LabelsFileInput").value = "";
  $("LabelsFileInput").click();
}

async function saveLabels() {
  const { text, kind, name } = await askLabels("save");
  if (!text) return labelsStatus("No labels to save");
  const fileName = name || `labels-${kind}.json`;
  keepLabels(kind, fileName, text);
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
  labelsStatus(`Saved ${fileName}`);
}

async function addLabel() {
  const draft = formDraft();
  await labelsChanged(await runLabels("add", draft), `Added ${draft.name}`);
}

async function changeLabel() {
  if (labels.chosen < 0) return;
  const draft = formDraft();
  await labelsChanged(await runLabels("change", labels.chosen, draft), `Changed ${draft.name}`);
}

async function removeLabel() {
  if (labels.chosen < 0) return;
  const row = labels.chosen;
  const name = (await askLabels("draft", row))?.name ?? "";
  labels.chosen = -1;
  await labelsChanged(await runLabels("remove", row), `Removed ${name}`);
}

$("LabelRows").addEventListener(
  "click",
  queued(async (event) => {
    const tr = event.target.closest("tr");
    if (!tr || event.target.closest("input")) return;
    labels.chosen = Number(tr.dataset.row);
    fillLabelForm(await askLabels("draft", labels.chosen));
    await paintLabelRows();
  }),
);
labelBox.addEventListener("scroll", queued(paintLabelRows));
$("LabelsFileInput").onchange = queued(async () => {
  const file = $("LabelsFileInput").files[0];
  if (file) await readLabelsFile(file);
});
$("LabelsOpenButton").onclick = () => chooseLabelsFile(false);
$("LabelsMergeButton").onclick = () => chooseLabelsFile(true);
$("LabelsSaveButton").onclick = queued(saveLabels);
$("LabelFromCellButton").onclick = queued(async () => fillLabelForm(await askLabels("fromCell")));
$("LabelAddButton").onclick = queued(addLabel);
$("LabelChangeButton").onclick = queued(changeLabel);
$("LabelRemoveButton").onclick = queued(removeLabel);
$("LabelsClose").onclick = () => labelsWindow.close();

// ---- a label from a Compare Map Elements row ------------------------------------
// The list's context menu, as the window's: the row chosen, its element's label
// (from the core) into the panel's form. A run of bytes has no label to offer.
const elementListMenu = $("ElementListMenu");
let elementDraft = null;

const closeElementListMenu = () => elementListMenu.classList.remove("open");
const showElementListMenu = queued(async (row, x, y) => {
  elementDraft = await askLabels("fromElement", row);
  $("AddLabelItem").disabled = !elementDraft;
  Object.assign(elementListMenu.style, { left: `${x}px`, top: `${y}px` });
  elementListMenu.classList.add("open");
  $("AddLabelItem").focus();
});
$("ElementList").addEventListener("contextmenu", (event) => {
  const tr = event.target.closest("tr");
  if (!tr) return;
  event.preventDefault();
  tr.click();
  showElementListMenu(tr.sectionRowIndex, event.clientX, event.clientY);
});
$("AddLabelItem").onclick = queued(async () => {
  closeElementListMenu();
  await openLabels();
  fillLabelForm(elementDraft);
});
document.addEventListener("pointerdown", (event) => {
  if (!event.target.closest("#ElementListMenu")) closeElementListMenu();
});
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape") closeElementListMenu();
});
$("MapCompareDlg").addEventListener("close", closeElementListMenu);

// The labels kept from the last visit, one file for each kind, opened once the page is up.
queued(async () => {
  for (const kind of ["sv4", "td4"]) {
    let kept = null;
    try {
      kept = JSON.parse(localStorage.getItem(kLabelsStorage(kind)));
    } catch {
      kept = null;
    }
    if (kept && kept.text) await runLabels("open", kept.text, kept.name);
  }
})();
