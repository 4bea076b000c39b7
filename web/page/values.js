// Tools > Find Value... and the Data Inspector panel, bundled after page.js into the same module.
// ---- Find Value -----------------------------------------------------------------
// A number, or a range of numbers, searched for in both panes; Find Next and
// Find Previous then go through its matches as through a pattern's. The core
// reads the value, says what a float leaves to choose and searches; the page
// only asks and paints.

const valueDialog = $("FindValueDlg");
const valueBoxes = { signed: "SignedBox", bigEndian: "BigEndianBox", float: "FloatBox", aligned: "AlignedBox" };
const askValues = async (command, ...args) => (await send("Values", [command, args])).result;

// The dialog's controls as the core reads them.
const valueForm = () => ({
  width: $("WidthBox").selectedIndex,
  ...Object.fromEntries(Object.entries(valueBoxes).map(([field, id]) => [field, $(id).checked])),
});

// A float is 4 or 8 bytes and never signed: the controls that do not fit are off.
async function showValueChoices() {
  const choices = await askValues("choices", valueForm());
  Array.from($("WidthBox").options).forEach((option, row) => (option.disabled = !choices.widths[row]));
  $("WidthBox").selectedIndex = choices.width;
  $("SignedBox").disabled = !choices.signed;
}

// The value's text first, as in the window; after that the control that had the focus when it closed.
let valueFocus = $("ValueEdit");
valueDialog.addEventListener("focusin", (event) => (valueFocus = event.target));

// OK closes only on a value that fits the type; otherwise the reason shows under the value and the dialog stays.
function findValueDialog() {
  return new Promise((resolve) => {
    valueDialog.querySelector("form").onsubmit = async (event) => {
      if (event.submitter && event.submitter.value === "cancel") return;
      event.preventDefault();
      const { fault } = await askValues("check", $("ValueEdit").value, valueForm());
      $("FindValueReasonLabel").textContent = fault;
      $("FindValueReasonLabel").hidden = !fault;
      if (!fault) valueDialog.close("ok");
    };
    valueDialog.onclose = () => resolve(valueDialog.returnValue === "ok");
    valueDialog.returnValue = "";
    const first = valueFocus;
    valueDialog.showModal();
    first.focus();
  });
}
$("ValueEdit").addEventListener("input", () => ($("FindValueReasonLabel").hidden = true));
// Enter is OK from any of the controls, as the window's default button is.
valueDialog.addEventListener("keydown", (event) => {
  if (event.key !== "Enter" || !event.target.matches("select, input[type=checkbox]")) return;
  event.preventDefault();
  valueDialog.querySelector("form").requestSubmit($("FindValueOKBtn"));
});
$("FloatBox").addEventListener("change", showValueChoices);
$("WidthBox").addEventListener("change", showValueChoices);

commands.findValue = queued(async () => {
  if (!(await findValueDialog())) return;
  await run("Values", "find", [$("ValueEdit").value, valueForm()]);
});

// ---- the Data Inspector -----------------------------------------------------------
// Beside the page and not modal, as the window's. At the selected cell, both
// panes side by side: the core reads every row and writes a typed value as one
// edit, or says why it does not.

const inspectorWindow = $("DataInspectorWindow");

commands.inspector = queued(async () => {
  inspectorWindow.show();
  fitToWindow();
  await paintInspector();
});

// The readings afresh, after every command and every move of the selected cell: one question to the core.
async function paintInspector() {
  if (!inspectorWindow.open) return;
  const { address, rows } = await askValues("inspect");
  $("AddressLabel").textContent = address;
  const body = $("InspectorRows");
  if (body.rows.length !== rows.length) body.replaceChildren(...rows.map(inspectorRow));
  rows.forEach(({ name, texts, differ, writable }, number) => {
    const tr = body.rows[number];
    tr.cells[0].textContent = name;
    texts.forEach((text, pane) => {
      const cell = tr.cells[pane + 1];
      const input = cell.firstChild;
      cell.classList.toggle("y", differ);
      input.value = input.defaultValue = text ?? "";
      input.readOnly = !writable || text === null;
      input.setAttribute("aria-label", `${name} ${pane === 0 ? "left" : "right"}`);
    });
  });
}

// A row: its name, then a reading for each pane to type over.
function inspectorRow(_, number) {
  const tr = document.createElement("tr");
  tr.append(document.createElement("th"));
  for (const pane of [0, 1]) {
    const input = document.createElement("input");
    input.onchange = queued(() => writeReading(number, pane, input.value));
    input.onfocus = () => input.select(); // typing replaces the reading, as in the window's table
    input.onkeydown = (event) => {
      if (event.key === "Escape") input.value = input.defaultValue; // the reading as it is, as the window's editor
    };
    const td = document.createElement("td");
    td.append(input);
    tr.append(td);
  }
  return tr;
}

async function writeReading(row, pane, typed) {
  const result = await run("Values", "write", [row, pane, typed]);
  $("InspectorReasonLabel").textContent = (result.values || result).refused;
}

$("DataInspectorClose").onclick = () => {
  inspectorWindow.close();
  fitToWindow();
};

// The width box's rows as the core words them, once the page is up.
queued(async () => {
  const { texts, first } = await askValues("widths");
  $("WidthBox").replaceChildren(...texts.map((text) => Object.assign(document.createElement("option"), { textContent: text })));
  $("WidthBox").selectedIndex = first;
})();
