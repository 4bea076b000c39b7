// The page's labels panel in headless Debian chromium, driven as a user would:
// a label added from a cell, a value typed into a pane's column written as one
// edit and undone, the labelled bytes marked, the file saved as a download and
// opened again from the browser's storage on the next visit; a label added
// from a Compare Map Elements row.
// Run: node --test labels.test.mjs with PKBRLE_PAGE (the built page) set.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { idle, launch, openPage, until } from "./browser.mjs";

const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-labels-"));
let browser;

// Two plain saved-game images of a page: 50000 at 0x12 on the left, 50256 on the right.
before(async () => {
  const image = new Uint8Array(0x100);
  image[0x12] = 0x50;
  image[0x13] = 0xc3;
  const edited = image.slice();
  edited[0x13] = 0xc4;
  writeFileSync(join(work, "OLD.SV4DECODED"), image);
  writeFileSync(join(work, "NEW.SV4DECODED"), edited);
  browser = await launch(join(work, "profile"));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});



async function openInto(page, button, file) {
  const chooser = page.waitForEvent("filechooser");
  await page.click(button);
  await (await chooser).setFiles(file);
}

async function openPair(page) {
  await page.setViewportSize({ width: 1560, height: 600 }); // room for the panel beside the page
  await openInto(page, "#OpenLeftBtn", join(work, "OLD.SV4DECODED"));
  await openInto(page, "#OpenRightBtn", join(work, "NEW.SV4DECODED"));
  await until(page, () => document.querySelector("#EditRightFileName").value === "NEW.SV4DECODED");
  await page.click("text=Tools");
  await page.click("#LabelsItem");
  await until(page, () => document.querySelector("#LabelsWindow").open);
}

const rowTexts = (page) =>
  page.$$eval("#LabelRows tr", (rows) => rows.map((row) => Array.from(row.cells, (cell) => cell.querySelector("input")?.value ?? cell.textContent)));
const labelled = (page, grid) => page.$$eval(`#${grid} span.lab`, (cells) => cells.map((cell) => Number(cell.dataset.index)));

test("Labels: a label added from a cell, a value written as one edit and undone, kept for the next visit", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await openPair(page);
  assert.deepEqual(await labelled(page, "LeftStringGrid"), [], "no marks without labels");

  await page.click("#LeftStringGrid span >> nth=18");
  await page.click("#LabelFromCellButton");
  await until(page, () => document.querySelector("#LabelNameEdit").value === "at_000012");
  assert.equal(await page.inputValue("#LabelOffsetEdit"), "0x000012");
  assert.equal(await page.inputValue("#LabelTypeEdit"), "u8");
  await page.fill("#LabelNameEdit", "cash");
  await page.fill("#LabelTypeEdit", "u16");
  await page.fill("#LabelCommentEdit", "money");
  await page.click("#LabelAddButton");
  await until(page, () => document.querySelectorAll("#LabelRows tr").length === 1 && !document.body.classList.contains("busy"));
  assert.deepEqual(await rowTexts(page), [["cash", "000012", "u16", "50000", "50256", "money"]]);
  assert.equal(await page.locator("#LabelRows td.y").count(), 2, "the two panes' values differ");
  assert.deepEqual(await labelled(page, "LeftStringGrid"), [18, 19]);
  assert.deepEqual(await labelled(page, "RightStringGrid"), [18, 19]);
  assert.ok(await page.locator("#LeftStringGrid span >> nth=19").evaluate((cell) => cell.classList.contains("y")), "the yellow stays");
  await page.hover("#LeftStringGrid span >> nth=19");
  await until(page, () => document.querySelectorAll("#LeftStringGrid span")[19].title.includes("\nLabel: cash (u16)"));

  // A value the type cannot hold is refused; one it can is one edit, which one Undo takes back.
  const left = page.locator("#LabelRows input[aria-label='cash left']");
  await left.fill("70000");
  await left.press("Enter");
  await until(page, () => /out of range/.test(document.querySelector("#LabelsStatus").textContent));
  await page.locator("#LabelRows input[aria-label='cash left']").fill("0x1234");
  await page.locator("#LabelRows input[aria-label='cash left']").press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited"));
  const texts = () => page.$$eval("#LeftStringGrid span", (cells) => cells.slice(18, 20).map((cell) => cell.textContent));
  assert.deepEqual(await texts(), ["34", "12"]);
  await until(page, () => document.querySelector("#LabelRows input[aria-label='cash left']").value === "4660");
  await page.keyboard.press("Control+z");
  await until(page, () => !document.querySelector("#EditLeftFileName").classList.contains("edited"));
  assert.deepEqual(await texts(), ["50", "C3"]);
  await until(page, () => document.querySelector("#LabelRows input[aria-label='cash left']").value === "50000");
  assert.ok(await page.locator("#UndoItem").isDisabled(), "one edit, one Undo");

  // Save downloads the labels file; the browser keeps it for the next visit.
  const download = page.waitForEvent("download");
  await page.click("#LabelsSaveButton");
  const saved = join(work, "saved.json");
  await (await download).saveAs(saved);
  const file = JSON.parse(readFileSync(saved, "utf8"));
  assert.equal(file.kind, "sv4");
  assert.deepEqual(file.labels.map((label) => [label.name, label.at, label.type, label.comment]), [["cash", "0x12", "u16", "money"]]);
  assert.deepEqual(problems, []);
  await page.close();

  const again = await openPage(browser, pageUrl);
  await openPair(again.page);
  await until(again.page, () => document.querySelectorAll("#LabelRows tr").length === 1);
  assert.deepEqual((await rowTexts(again.page))[0].slice(0, 3), ["cash", "000012", "u16"]);
  assert.deepEqual(await labelled(again.page, "LeftStringGrid"), [18, 19]);
  assert.deepEqual(again.problems, []);
  await again.page.close();
});

test("Labels: a bad file is refused with its line and leaves the labels as they were", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await openPair(page);
  writeFileSync(join(work, "bad.json"), '{"pkbrle-labels": 1,\n "labels": [{"name": "x", "at": 0, "type": "u7"}]}');
  // The labels the first test left in the browser's storage.
  await until(page, () => document.querySelectorAll("#LabelRows tr").length === 1);
  await openInto(page, "#LabelsOpenButton", join(work, "bad.json"));
  await until(page, () => /^line 2: /.test(document.querySelector("#LabelsStatus").textContent));
  assert.equal(await page.locator("#LabelRows tr").count(), 1);
  assert.deepEqual(await labelled(page, "LeftStringGrid"), [18, 19]);
  assert.deepEqual(problems, []);
  await page.close();
});

test("Labels: an element's label from a Compare Map Elements row, none from a run of bytes", async () => {
  // Forty elements after a 16-byte header: the two saves differ in a header byte and in element 25.
  const image = new Uint8Array(16 + 40 * 8 + 10).fill(0xab, 0, 16);
  for (let element = 0; element < 40; element++) image.set([[4, 8, 0x14, 0x1c][element % 4], 0, element], 16 + element * 8);
  const changed = image.slice();
  changed[5] = 0x01;
  changed[16 + 25 * 8 + 4] = 0x12;
  writeFileSync(join(work, "MAPA.SV4DECODED"), image);
  writeFileSync(join(work, "MAPB.SV4DECODED"), changed);
  const { page, problems } = await openPage(browser, pageUrl);
  await page.setViewportSize({ width: 1560, height: 600 });
  await openInto(page, "#OpenLeftBtn", join(work, "MAPA.SV4DECODED"));
  await openInto(page, "#OpenRightBtn", join(work, "MAPB.SV4DECODED"));
  await until(page, () => document.querySelector("#EditRightFileName").value === "MAPB.SV4DECODED");
  await page.click("text=Tools");
  await page.click("#CompareMapElementsItem");
  await until(page, () => document.querySelector("#MapCompareDlg").open);
  const menuOpen = () => document.querySelector("#ElementListMenu").classList.contains("open");

  await page.click("#ElementList tr >> nth=0", { button: "right" });
  await until(page, menuOpen);
  assert.ok(await page.locator("#AddLabelItem").isDisabled(), "the header's run of bytes is no element");
  await page.keyboard.press("Escape");
  await until(page, () => !document.querySelector("#ElementListMenu").classList.contains("open"));

  await page.click("#ElementList tr >> nth=1", { button: "right" });
  await until(page, () => !document.querySelector("#AddLabelItem").disabled && document.querySelector("#ElementListMenu").classList.contains("open"));
  await page.click("#AddLabelItem");
  await until(page, () => document.querySelector("#LabelsWindow").open && document.querySelector("#LabelNameEdit").value === "element_0000D8");
  const form = await page.$$eval("#LabelOffsetEdit, #LabelTypeEdit, #LabelSizeEdit, #LabelCommentEdit", (inputs) => inputs.map((input) => input.value));
  assert.deepEqual(form, ["0x0000D8", "bytes", "8", "track"]);
  await page.click("#LabelAddButton");
  await until(page, () => Array.from(document.querySelectorAll("#LabelRows tr")).some((tr) => tr.cells[0].textContent === "element_0000D8") && !document.body.classList.contains("busy"));
  const row = (await rowTexts(page)).find((cells) => cells[0] === "element_0000D8");
  assert.deepEqual(row, ["element_0000D8", "0000D8", "bytes 8", "0800190000000000", "0800190012000000", "track"]);
  assert.equal(await page.locator("#LabelRows tr", { hasText: "element_0000D8" }).locator("td.y").count(), 2, "the panes' values differ");
  assert.deepEqual(problems, []);
  await page.close();
});
