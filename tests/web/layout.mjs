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
