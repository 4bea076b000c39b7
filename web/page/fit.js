// The page's fit to the browser's window, bundled last into the same module.
// ---- the page in the browser's window --------------------------------------------

// The window's layout fills the browser's window, scaled as one, so every place
// and size keeps its proportions; the open panels take their places by
// placePanels, afresh whenever one opens or closes and whenever the browser's
// window changes size.
const kClientWidth = 783;
const kClientHeight = 492; // with the etched line above it and the status line under it
const compareWindow = $("MapCompareDlg");
// Each panel's own size and the least it shrinks to (its lists then scroll);
// the inspector and Compare Map Elements as tall as their contents.
const panelSizes = new Map([
  [elementWindow, { wanted: { width: 900, height: 560 }, least: { width: 480, height: 260 } }],
  [labelsWindow, { wanted: { width: 700, height: 520 }, least: { width: 420, height: 260 } }],
  [inspectorWindow, { wanted: { width: 420, height: 503 }, least: { width: 300, height: 200 } }],
  [compareWindow, { wanted: { width: 536, height: 392 }, least: { width: 320, height: 220 } }],
]);
// The panels' repaints when their lists' room changes: only the rows in view are drawn.
const panelRepaints = new Map([[elementWindow, queued(() => elementWindow.open && paintElementRows())], [labelsWindow, queued(paintLabelRows)]]);
let openPanels = []; // in the order they opened: the first takes the first place

// The grids' cells in the window's own pixels, the menu above them included.
function gridsBox() {
  const box = $("window").getBoundingClientRect();
  const scale = box.width / kClientWidth;
  const [left, right] = [$("LeftStringGrid"), $("RightStringGrid")].map((grid) => grid.getBoundingClientRect());
  return { left: (left.left - box.left) / scale, top: (left.top - box.top) / scale, width: (right.right - left.left) / scale,
    height: (left.bottom - left.top) / scale };
}

function fitToWindow() {
  openPanels = openPanels.filter((panel) => panel.open);
  for (const panel of panelSizes.keys()) if (panel.open && !openPanels.includes(panel)) openPanels.push(panel);
  const height = $("MainMenu").offsetHeight + kClientHeight;
  const { scale, left, places } = placePanels({ width: innerWidth, height: innerHeight }, { width: kClientWidth, height }, gridsBox(),
    openPanels.map((panel) => panelSizes.get(panel)));
  const box = $("window");
  box.style.transform = `scale(${scale})`;
  box.style.left = `${left}px`;
  document.documentElement.style.setProperty("--scale", scale);
  places.forEach((place, n) => {
    const panel = openPanels[n];
    const before = panel.style.height;
    Object.assign(panel.style, { left: `${place.left}px`, top: `${place.top}px`, width: `${place.width}px`, height: `${place.height}px` });
    if (panel.style.height !== before) panelRepaints.get(panel)?.();
  });
}
addEventListener("resize", fitToWindow);
// Every way a panel opens or closes (its menu item, its x button, its OK, Esc) re-places them all.
const panelWatch = new MutationObserver(fitToWindow);
for (const panel of panelSizes.keys()) panelWatch.observe(panel, { attributes: true, attributeFilter: ["open"] });
fitToWindow();
