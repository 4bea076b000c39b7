// The page's selection of several bytes, Edit > Copy As and the lists' Copy
// and Export..., bundled after the grids into the same module. The core keeps
// the selection and makes every text; the page paints the selection's bar,
// writes the clipboard and downloads the file.

// ---- the selection: Shift+click, Shift+arrows, a drag --------------------------

// The class of a cell under the selection's bar: "bar", and "end" where the bar stops in a row.
function selectionLooks(pane, index) {
  const { pane: selected, first, count } = shown.selection;
  if (pane !== selected || index < first || index >= first + count) return "";
  return index === first + count - 1 || index % kColumns === kColumns - 1 ? "bar end " : "bar ";
}

// The selected cell, after a command chose it, as the one byte selected in `pane`'s grid.
const selectShownCell = (pane) => selectCell(pane, shown.selected.row * kColumns + shown.selected.column);

// A drag takes the current cell along, the selection reaching to it, in the grid it started in.
let dragged = null; // { pane, index } of the cell reached last
grids.forEach((grid, pane) => {
  grid.addEventListener("mousedown", (event) => {
    const cell = event.button === 0 && event.target.closest("span[data-index]");
    dragged = cell ? { pane, index: Number(cell.dataset.index) } : null;
  });
  grid.addEventListener("mousemove", (event) => {
    const cell = event.target.closest("span[data-index]");
    if (!dragged || dragged.pane !== pane || !(event.buttons & 1) || !cell) return;
    const index = Number(cell.dataset.index);
    if (index === dragged.index) return;
    dragged.index = index;
    queued(selectCell)(pane, index, true);
  });
});
document.addEventListener("mouseup", () => (dragged = null));

// ---- the clipboard ----------------------------------------------------------------

// Where the browser refuses the clipboard, the message box says so.
async function writeClipboard(text) {
  try {
    if (!navigator.clipboard) throw new Error("this browser gives the page no clipboard");
    await navigator.clipboard.writeText(text);
  } catch (error) {
    await messageBox(`The browser did not put the text on the clipboard: ${error.message || error.name}`, "error");
  }
}

// ---- Edit > Copy As ---------------------------------------------------------------

const askCopy = async (command, ...args) => (await send("Copy", [command, args])).result;

// The items as the core names them, in its order: "C Array" is CopyAsCArrayItem, its command copyAsCArray.
async function buildCopyAsMenu() {
  const captions = await askCopy("kinds");
  $("CopyAsMenu").replaceChildren(
    ...captions.map((caption, kind) => {
      const word = caption.replaceAll(" ", "");
      commands[`copyAs${word}`] = queued(async () => writeClipboard(await askCopy("as", kind)));
      const item = Object.assign(document.createElement("button"), { id: `CopyAs${word}Item`, textContent: caption });
      item.setAttribute("role", "menuitem");
      item.dataset.command = `copyAs${word}`;
      return item;
    }),
  );
}

// Nothing to copy where the selection lies past its pane's end: the menu offers Copy As then.
$("CopyAsItem").closest(".menu").firstElementChild.addEventListener("click", () => {
  $("CopyAsItem").disabled = !shown.selection.copyable;
});

// ---- Copy and Export... of a list --------------------------------------------------

// The list's rows on the clipboard as CSV.
const copyList = queued(async (list) => writeClipboard(await askCopy("copy", list)));

// Export...: the name the window proposes, the format the name asks for, as the window's save dialog.
const exportList = queued(async (list) => {
  $("ExportNameEdit").value = await askCopy("proposed", list);
  const name = await inputDialog($("ExportListDlg"), $("ExportNameEdit"), $("ExportNameError"), (typed) => typed.trim() !== "");
  if (name === null) return;
  download(await askCopy("export", list, name.trim()), name.trim());
});

// A list's context menu at the pointer, closed by a click elsewhere or Escape.
function showListMenu(menu, x, y) {
  Object.assign(menu.style, { left: `${x}px`, top: `${y}px` });
  menu.classList.add("open");
  menu.querySelector("button:enabled").focus();
}

// Ctrl+C in a list copies it, as the window's shortcut does while the list has the focus.
function copyOnCtrlC(element, list) {
  element.addEventListener("keydown", (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey || event.key.toLowerCase() !== "c" || event.target.closest("input")) return;
    event.preventDefault();
    copyList(list);
  });
}

// Compare Map Elements: Copy and Export... after Add Label... in its rows' menu (labels.js opens it).
$("CopyDifferencesItem").onclick = () => {
  closeElementListMenu();
  copyList("differences");
};
$("ExportDifferencesItem").onclick = () => {
  closeElementListMenu();
  exportList("differences");
};
copyOnCtrlC($("ElementList"), "differences");

// A panel's table with Copy and Export... in its context menu: Map Elements', the labels panel's.
function tableMenu(table, menu, window, list) {
  const close = () => menu.classList.remove("open");
  table.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    showListMenu(menu, event.clientX, event.clientY);
  });
  const [copyItem, exportItem] = menu.querySelectorAll("button");
  copyItem.onclick = () => {
    close();
    copyList(list);
  };
  exportItem.onclick = () => {
    close();
    exportList(list);
  };
  copyOnCtrlC(table, list);
  document.addEventListener("pointerdown", (event) => {
    if (!menu.contains(event.target)) close();
  });
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") close();
  });
  window.addEventListener("close", close);
}
tableMenu($("ElementTable"), $("ElementTableMenu"), elementWindow, "elements");
tableMenu($("LabelTable"), $("LabelTableMenu"), labelsWindow, "labels");

// Asked before the page's first commands, so the menu is there when the page is ready.
buildCopyAsMenu();
