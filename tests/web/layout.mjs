// What the page's layout looks like, measured from the DOM in the browser:
// run with page.evaluate in chromium (playwright) and firefox (puppeteer).

// The browser window sizes the page is measured at: a small window, a laptop,
// a large screen, and one whose scale is no round number.
export const kWindowSizes = [
  { width: 800, height: 520 },
  { width: 1280, height: 800 },
  { width: 1920, height: 1080 },
  { width: 1013, height: 611 },
];

// For each of the 16 rows: how far its address stands from the row's cells,
// top and bottom, in CSS pixels.
export function addressRowOffsets() {
  const addresses = Array.from(document.querySelector("#RowAddressStringGrid").children, (span) => span.getBoundingClientRect());
  const cells = Array.from(document.querySelector("#LeftStringGrid").children);
  return addresses.map((address, row) => {
    const cell = cells[row * 16].getBoundingClientRect();
    return {
      row,
      top: Math.abs(address.top - cell.top),
      bottom: Math.abs(address.bottom - cell.bottom),
    };
  });
}

// How much of the browser's window the window's layout fills, each way.
export function filledShare() {
  const box = document.querySelector("#window").getBoundingClientRect();
  return { width: box.width / innerWidth, height: box.height / innerHeight, left: box.left, top: box.top };
}

// The panels that stay open beside the page, the menu items that open them and
// the buttons that close them.
export const kPanels = [
  { id: "LabelsWindow", item: "LabelsItem", close: "#LabelsClose" },
  { id: "MapElementsWindow", item: "MapElementsItem", close: "#MapElementsClose" },
  { id: "DataInspectorWindow", item: "DataInspectorItem", close: "#DataInspectorClose" },
  { id: "MapCompareDlg", item: "CompareMapElementsItem", close: "#MapCompareDlg .buttons button" },
];

// The browser's window, the grids' cells and each open panel of `ids`, as
// { left, top, right, bottom } in CSS pixels, once the page has drawn a frame
// since the last resize.
export async function panelLayout(ids) {
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const edges = (rect) => ({ left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom });
  const cells = ["LeftStringGrid", "RightStringGrid"].map((id) => {
    const spans = document.getElementById(id).children;
    const [first, last] = [spans[0], spans[spans.length - 1]].map((span) => span.getBoundingClientRect());
    return { id, left: first.left, top: first.top, right: last.right, bottom: last.bottom };
  });
  const panels = ids.map((id) => document.getElementById(id)).filter((panel) => panel.open)
    .map((panel) => ({ id: panel.id, ...edges(panel.getBoundingClientRect()) }));
  return { view: { width: innerWidth, height: innerHeight }, cells, panels };
}
