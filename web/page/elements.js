// The page's map-element table, bundled after page.js into the same module.
// ---- the map-element table ----------------------------------------------------
// Beside the page and not modal. The core filters the rows and words every
// text; the page asks only for the rows in view, so the longest list opens at once.

const kElementRowHeight = 19; // as the stylesheet's cells
const elementWindow = $("MapElementsWindow");
const elementBox = $("ElementTable");
const elements = { version: -1, rows: 0, chosen: -1 };

async function openElements() {
  elementWindow.show();
  fitToWindow();
  await filterElements();
  elementBox.focus();
}

// The rows afresh: after a filter changed or the panes' bytes did.
async function filterElements() {
  const filter = [$("PaneBox").selectedIndex, $("KindBox").selectedIndex - 1, $("FaultyOnlyBox").checked, $("DifferingOnlyBox").checked];
  elements.rows = (await send("FilterElements", filter)).result;
  elements.version = shown.bytesVersion;
  const columns = (await send("ElementColumns")).result;
  elementBox.querySelectorAll("th").forEach((th, column) => {
    const { title, characters } = columns[column];
    th.textContent = title;
    // As wide as the core says the column's texts need; the verdict keeps the stylesheet's width.
    th.style.width = characters ? `calc(${characters + 1}ch + 8px)` : "";
  });
  elementBox.querySelector(".sizer").style.height = `${(elements.rows + 1) * kElementRowHeight}px`;
  await followSelectedCell();
}

// The element under the page's selected cell: its row chosen and in view, its fields in the editor.
async function followSelectedCell() {
  if (!elementWindow.open) return;
  if (shown.bytesVersion !== elements.version) return filterElements();
  const { result } = await send("SelectedElement");
  elements.chosen = result.row;
  if (result.row >= 0) {
    const top = result.row * kElementRowHeight;
    const room = elementBox.clientHeight - 2 * kElementRowHeight; // below the header row
    // Whole rows in view: the new position is a multiple of the row's height.
    if (top < elementBox.scrollTop || top > elementBox.scrollTop + room)
      elementBox.scrollTop = Math.max(0, Math.round((top - room / 2) / kElementRowHeight) * kElementRowHeight);
  }
  await paintElementRows();
  paintFieldEditor(result);
}

async function paintElementRows() {
  const first = Math.floor(elementBox.scrollTop / kElementRowHeight);
  const count = Math.ceil(elementBox.clientHeight / kElementRowHeight) + 1;
  const rows = (await send("ElementRows", [first, count])).result;
  elementBox.querySelector("table").style.top = `${first * kElementRowHeight}px`;
  $("ElementRows").replaceChildren(...rows.map((row, n) => elementRow(row, first + n)));
}

// A text per column, as the core fills them.
function elementRow({ cells, rejected, yellow }, number) {
  const tr = document.createElement("tr");
  tr.dataset.row = number;
  tr.classList.toggle("chosen", number === elements.chosen);
  cells.forEach((text, column) => {
    const td = document.createElement("td");
    if (text) {
      td.textContent = td.title = text;
      td.classList.toggle("rejected", rejected[column] === "1");
      td.classList.toggle("y", yellow[column] === "1");
    }
    tr.append(td);
  });
  return tr;
}

function paintFieldEditor({ fields, status }) {
  $("FieldEditor").tBodies[0].replaceChildren(
    ...fields.map((field, number) => {
      const tr = document.createElement("tr");
      tr.classList.toggle("rejected", field.rejected);
      const value = Object.assign(document.createElement("input"), { type: "number", min: 0, step: 1, value: field.value });
      value.setAttribute("aria-label", field.title);
      value.onchange = queued(() => writeField(number, value.valueAsNumber));
      const texts = [field.title, field.place, null, field.verdict];
      tr.append(...texts.map((text) => Object.assign(document.createElement("td"), text === null ? {} : { textContent: text })));
      for (const td of tr.children) td.classList.toggle("y", field.differing);
      tr.children[2].append(value);
      return tr;
    }),
  );
  $("StatusLabel").textContent = status;
}

async function writeField(field, value) {
  if (!Number.isFinite(value)) return followSelectedCell(); // nothing a number: the editor shows the field again
  const result = await run("WriteElementField", field, Math.max(-1, Math.min(2 ** 31 - 1, Math.trunc(value))));
  if (result.refused) $("StatusLabel").textContent = result.refused;
  else await selectShownCell($("PaneBox").selectedIndex); // the selected cell, as a click on it
}

const chooseElementRow = queued(async (row) => {
  if (row < 0 || row >= elements.rows) return;
  await run("ShowElementRow", row);
  await selectShownCell($("PaneBox").selectedIndex); // the selected cell, as a click on it
});
$("ElementRows").addEventListener("click", (event) => {
  const tr = event.target.closest("tr");
  if (tr) chooseElementRow(Number(tr.dataset.row));
});
elementBox.addEventListener("keydown", (event) => {
  const step = { ArrowUp: -1, ArrowDown: 1 }[event.key];
  if (step === undefined) return;
  event.preventDefault();
  chooseElementRow(elements.chosen < 0 ? 0 : elements.chosen + step);
});
elementBox.addEventListener("scroll", queued(paintElementRows));
for (const box of ["PaneBox", "KindBox", "FaultyOnlyBox", "DifferingOnlyBox"]) $(box).onchange = queued(filterElements);
$("MapElementsClose").onclick = () => elementWindow.close();
elementWindow.addEventListener("close", () => fitToWindow());
