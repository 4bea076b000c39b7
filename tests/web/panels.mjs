// Where the page's panels go, checked the same way in chromium (playwright) and
// firefox (puppeteer): `resize(page, size)` is the one call the two drive differently.
import assert from "node:assert/strict";
import { until } from "./browser.mjs";
import { addressRowOffsets, kPanels, kWindowSizes, panelLayout } from "./layout.mjs";

const ids = kPanels.map((panel) => panel.id);
const overlap = (a, b) => Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
  Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));

// What is wrong with a layout: a panel outside the browser's window, two
// panels over each other, and, where `clearOfCells`, a panel over a grid's cells.
export function panelFaults({ view, cells, panels }, clearOfCells) {
  const faults = [];
  const slack = 0.5;
  for (const panel of panels) {
    if (panel.left < -slack || panel.top < -slack || panel.right > view.width + slack || panel.bottom > view.height + slack)
      faults.push(`${panel.id} outside ${view.width}x${view.height}: ${JSON.stringify(panel)}`);
    for (const other of panels) if (other.id > panel.id && overlap(panel, other) > 0) faults.push(`${panel.id} over ${other.id}`);
    if (!clearOfCells) continue;
    for (const grid of cells) if (overlap(panel, grid) > 0) faults.push(`${panel.id} over the cells of ${grid.id}`);
  }
  return faults;
}

const sizeName = ({ width, height }) => `${width}x${height}`;
// The panels keep clear of each other in every window. They have room clear of
// the grids too, each one alone in every window but the smallest, and all four
// in the laptop's and the large screen's: in the two smaller windows four panels
// do not fit beside a page still readable, and they cover the least of the grids they can.
const clearAlone = (size) => size.width >= 1000;
const clearAll = (size) => size.width >= 1280;

async function openPanel(page, panel) {
  await page.evaluate((item) => document.getElementById(item).click(), panel.item);
  await until(page, (id) => document.getElementById(id).open, panel.id);
}
async function closePanel(page, panel) {
  await page.click(panel.close);
  await until(page, (id) => !document.getElementById(id).open, panel.id);
}

export async function checkPanelPlaces(page, resize) {
  for (const panel of kPanels) {
    await openPanel(page, panel);
    for (const size of kWindowSizes) {
      await resize(page, size);
      const layout = await page.evaluate(panelLayout, ids);
      assert.deepEqual(layout.panels.map((open) => open.id), [panel.id]);
      assert.deepEqual(panelFaults(layout, clearAlone(size)), [], `${panel.id} alone at ${sizeName(size)}`);
    }
    await closePanel(page, panel);
  }

  for (const panel of kPanels) await openPanel(page, panel);
  for (const size of kWindowSizes) {
    await resize(page, size);
    const layout = await page.evaluate(panelLayout, ids);
    assert.equal(layout.panels.length, 4);
    assert.deepEqual(panelFaults(layout, clearAll(size)), [], `all four at ${sizeName(size)}`);
    const off = (await page.evaluate(addressRowOffsets)).filter((row) => row.top > 0.5 || row.bottom > 0.5);
    assert.deepEqual(off, [], `addresses with all four panels at ${sizeName(size)}`);
  }

  // Closing panels gives their room back to the window: larger with one panel
  // than with four, and filling the browser's window again with none.
  const windowWidth = () => page.evaluate(() => document.querySelector("#window").getBoundingClientRect().width);
  await resize(page, { width: 1280, height: 800 });
  const withFour = await windowWidth();
  for (const panel of kPanels.slice(1)) await closePanel(page, panel);
  await page.evaluate(panelLayout, ids);
  const withOne = await windowWidth();
  assert.ok(withOne > withFour, `${withOne} with one panel, ${withFour} with four`);
  assert.deepEqual(panelFaults(await page.evaluate(panelLayout, ids), true), []);
  await closePanel(page, kPanels[0]);
  await page.evaluate(panelLayout, ids);
  const share = await page.evaluate(() => document.querySelector("#window").getBoundingClientRect().height / innerHeight);
  assert.ok(share > 0.99, `the window fills ${share} of the height with no panel open`);
}
