// The real page in headless Debian chromium, driven as a user would: open,
// decode, compare, edit, undo, find, save, and bad input on purpose.
// Run: node --test page.test.mjs with PKBRLE_PAGE (the built page) and
// PKBRLE_CLI (a native pkbrle-cli) set.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { launch, openPage, until } from "./browser.mjs";
import { addressRowOffsets, filledShare, kWindowSizes } from "./layout.mjs";
import { checkPanelPlaces } from "./panels.mjs";

const cli = process.env.PKBRLE_CLI;
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-page-"));
let browser;

// Two saved games that differ in a few bytes, packed by the command line.
function makeSaves() {
  const image = new Uint8Array(40_000);
  for (let i = 0; i < image.length; i++) image[i] = (i * 7) % 251 < 200 ? 0 : i % 256;
  const edited = image.slice();
  edited[0x1234] ^= 0x5a;
  edited[0x1235] ^= 0x01;
  writeFileSync(join(work, "left.img"), image);
  writeFileSync(join(work, "right.img"), edited);
  for (const name of ["left", "right"])
    execFileSync(cli, ["encode", "--kind", "sv4", join(work, `${name}.img`), "-o", join(work, `${name}.sv4`)]);
}

before(async () => {
  makeSaves();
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

async function decodedPair(page) {
  await openInto(page, "#OpenLeftBtn", join(work, "left.sv4"));
  await openInto(page, "#OpenRightBtn", join(work, "right.sv4"));
  await page.getByRole("button", { name: "Decode" }).first().click();
  await page.getByRole("button", { name: "Decode" }).last().click();
  await until(page, () => document.querySelector("#DecodeRightBtn").disabled && !document.body.classList.contains("busy"));
}

// Waits until `condition` holds in the page. (Playwright's own waiting
// evaluates strings, which the page's Content-Security-Policy forbids.)

const cellTexts = (page, grid) => page.$$eval(`#${grid} span`, (cells) => cells.map((cell) => cell.textContent));
const yellowCells = (page) => page.$$eval("#LeftStringGrid span.y", (cells) => cells.map((cell) => Number(cell.dataset.index)));
const messageShown = (page) => page.locator("#MessageDlg[open] #MessageText");

test("the page loads with no console error and makes no request beyond itself", async () => {
  const { page, problems, requests } = await openPage(browser, pageUrl);
  assert.equal(await page.locator("#SkipBtn").textContent(), "Skip Over Zero's");
  for (const name of ["Open", "Save", "Decode", "Encode", "Scan Up", "Scan Down", "Search", "Inspect Map Layout"])
    assert.ok((await page.getByRole("button", { name, exact: true }).count()) >= 1, name);
  await page.close();
  assert.deepEqual(problems, []);
  // The page itself and its worker's blob; nothing goes out.
  assert.deepEqual(requests.filter((url) => !url.startsWith("file:") && !url.startsWith("blob:")), []);
});

test("two decoded saves: yellow exactly where the bytes differ, found by Scan Down", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await decodedPair(page);
  assert.match(await page.inputValue("#EditLeftFileName"), /^left\./);
  assert.equal(await page.locator("#EncodeLeftBtn").isEnabled(), true);
  await page.click("#ScanDownBtn");
  await until(page, () => document.querySelectorAll("#LeftStringGrid span.y").length > 0);
  const [left, right, yellow] = [await cellTexts(page, "LeftStringGrid"), await cellTexts(page, "RightStringGrid"), await yellowCells(page)];
  const differing = left.map((text, index) => (text !== right[index] ? index : -1)).filter((index) => index >= 0);
  assert.deepEqual(yellow, differing);
  assert.ok(yellow.length >= 1);
  const colour = await page.locator(`#LeftStringGrid span >> nth=${yellow[0]}`).evaluate((cell) => getComputedStyle(cell).backgroundColor);
  assert.equal(colour, "rgb(255, 255, 0)");
  // The mark in the scroll track says where.
  assert.match(await page.locator(".marks").getAttribute("data-marks"), /1/);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a byte edit marks the name, Undo takes it back", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await decodedPair(page);
  const before = (await cellTexts(page, "LeftStringGrid"))[17];
  // The scroll bar's marks: one character a pixel row, "1" where the panes differ.
  const marks = () => page.$eval("#HexViewScrollBar .marks", (canvas) => canvas.dataset.marks);
  await until(page, () => document.querySelector("#HexViewScrollBar .marks").dataset.marks?.includes("1"));
  const marksBefore = await marks();
  assert.equal(marksBefore[0], "0", "the first bytes are the same in both panes");
  await page.click("#LeftStringGrid span >> nth=17");
  await page.keyboard.type("ab");
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited"));
  await until(page, () => document.querySelector("#HexViewScrollBar .marks").dataset.marks[0] === "1");
  await page.hover("#EditLeftFileName");
  await until(page, () => document.querySelector("#EditLeftFileName").title !== "");
  assert.match(await page.getAttribute("#EditLeftFileName", "title"), /edited, not saved$/);
  assert.equal(await page.locator("#UndoItem").isEnabled(), true);
  await page.click("#client", { position: { x: 700, y: 460 } });
  await page.keyboard.press("Control+z");
  await until(page, () => !document.querySelector("#EditLeftFileName").classList.contains("edited"));
  assert.equal((await cellTexts(page, "LeftStringGrid"))[17], before);
  await until(page, () => document.querySelector("#HexViewScrollBar .marks").dataset.marks[0] === "0");
  assert.equal(await marks(), marksBefore, "the undone byte is compared again");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the core's grid rules: two files dropped, the cell editor, the page keys, Find Next before Find, the save question", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  // Two files dropped on the right grid: the first opens left, the second right.
  await page.evaluate(() => {
    const files = [new File([new Uint8Array(600)], "first.img"), new File([new Uint8Array(600).fill(0x11)], "second.img")];
    const items = files.map((file) => ({ kind: "file", getAsFile: () => file, webkitGetAsEntry: () => ({ isDirectory: false }) }));
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"], items } });
    document.querySelector("#RightStringGrid").dispatchEvent(drop);
  });
  await until(page, () => document.querySelector("#EditRightFileName").value === "second.img");
  assert.equal(await page.inputValue("#EditLeftFileName"), "first.img");

  // One typed digit: the untyped position shows as the blank, and Enter commits
  // nothing (no byte); two digits are the byte.
  const cell = (index) => page.$eval(`#LeftStringGrid span[data-index="${index}"]`, (span) => span.textContent);
  await page.click("#LeftStringGrid span >> nth=17");
  await page.keyboard.type("7");
  await until(page, () => document.querySelector('#LeftStringGrid span[data-index="17"]').textContent === "7_");
  await page.keyboard.press("Enter");
  await until(page, () => !document.querySelector('#LeftStringGrid span[data-index="17"]').classList.contains("edit"));
  assert.equal(await page.locator("#EditLeftFileName.edited").count(), 0);
  await page.keyboard.type("3cz");  // z: the key filter makes it 0, past the last position it is dropped
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited"));
  assert.equal(await cell(17), "3C");

  // Down in the last row moves the page a row; Up there moves the cell; PageDown a page.
  const firstAddress = () => page.locator("#RowAddressStringGrid span").first().textContent();
  await page.click("#LeftStringGrid span >> nth=241");
  await page.keyboard.press("ArrowDown");
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "000010");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("PageDown");
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "000110");
  assert.equal(await firstAddress(), "000110");

  // Find Next before any Find opens Find.
  await page.keyboard.press("F3");
  await page.locator("#SearchDlg[open]").waitFor();
  await page.click("#SearchDlg button[value=cancel]");

  // Clear of the edited pane asks in the window's words.
  await page.click("text=File");
  await page.click("#ClearLeftItem");
  await messageShown(page).waitFor();
  assert.equal(await messageShown(page).textContent(), "Save changes to first.img?");
  await page.click("#MessageButtons button >> text=Cancel");
  assert.equal(await page.inputValue("#EditLeftFileName"), "first.img");
  assert.deepEqual(problems, []);
  await page.close();
});

test("Find shows the search dialog's texts and moves to the match", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await decodedPair(page);
  await page.click("#SpeedButton1");
  await page.fill("#SearchStringEdit", "4 1");
  await page.click("#SearchOKBtn");
  // The worker checks the pattern, so the error shows once it answers.
  await page.locator("#SearchError").waitFor({ state: "visible" });
  assert.equal(await page.locator("#SearchError").textContent(), "Invalid search string, please try again.");
  const right = readFileSync(join(work, "right.img"));
  const pattern = Array.from(right.subarray(0x1234, 0x1238), (b) => b.toString(16).padStart(2, "0")).join(" ");
  await page.fill("#SearchStringEdit", pattern);
  await page.click("#SearchOKBtn");
  await messageShown(page).waitFor();
  assert.match(await messageShown(page).textContent(), /^Search string found staring at /);
  await page.click("#MessageButtons button");
  await until(page, () => document.querySelectorAll("span.match").length > 0);
  assert.equal(await page.locator("#RowAddressStringGrid span").first().textContent(), "001230");
  // A row down and back ends the frame; the same Find again frames the same match again.
  await page.click('#HexViewScrollBar .arrow[data-code="1"]');
  await until(page, () => document.querySelectorAll("span.match").length === 0);
  await page.click('#HexViewScrollBar .arrow[data-code="0"]');
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "001230");
  await page.click("#SpeedButton1");
  await page.fill("#SearchStringEdit", pattern);
  await page.click("#SearchOKBtn");
  await messageShown(page).waitFor();
  await page.click("#MessageButtons button");
  await until(page, () => document.querySelectorAll("span.match").length > 0);
  assert.equal(await page.locator("#RowAddressStringGrid span").first().textContent(), "001230");
  assert.deepEqual(problems, []);
  await page.close();
});

test("Save downloads what pkbrle-cli encode makes of the same image", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await openInto(page, "#OpenLeftBtn", join(work, "left.img"));
  await page.click("#DecodeLeftBtn");
  await until(page, () => !document.body.classList.contains("busy") && document.querySelector("#EncodeLeftBtn").disabled === false);
  // The plain image again, as a decoded file, so Encode is offered.
  const decoded = join(work, "left.SV4DECODED");
  writeFileSync(decoded, readFileSync(join(work, "left.img")));
  await openInto(page, "#OpenLeftBtn", decoded);
  await page.click("#EncodeLeftBtn");
  await until(page, () => !document.body.classList.contains("busy") && !document.querySelector("#DecodeLeftBtn").disabled);
  const download = page.waitForEvent("download");
  await page.click("#SaveLeftBtn");
  const saved = join(work, "saved.bin");
  await (await download).saveAs(saved);
  const expected = join(work, "expected.sv4");
  execFileSync(cli, ["encode", "--kind", "sv4", join(work, "left.img"), "-o", expected]);
  assert.deepEqual(readFileSync(saved), readFileSync(expected));
  assert.match((await download).suggestedFilename(), /^left\./);
  assert.deepEqual(problems, []);
  await page.close();
});

// The page says what the command line says of the same file, under the
// window; the next command empties the line.
test("Decode of a damaged file shows what is wrong in the status line", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  const packed = readFileSync(join(work, "left.sv4"));
  const files = { "wrong.sv4": packed.map((byte, i) => (i === packed.length - 1 ? byte ^ 1 : byte)), "cut.sv4": packed.subarray(0, 1000) };
  for (const [name, bytes] of Object.entries(files)) {
    const path = join(work, name);
    writeFileSync(path, bytes);
    const decoded = spawnSync(cli, ["decode", "-o", "/dev/null", path], { encoding: "utf8" });
    assert.equal(decoded.status, 0);
    const words = decoded.stderr.replace(`pkbrle-cli: ${path}: `, `${name}: `).trim();
    assert.notEqual(words, "", `pkbrle-cli said nothing of ${name}`);
    await openInto(page, "#OpenLeftBtn", path);
    await until(page, () => !document.querySelector("#DecodeLeftBtn").disabled);
    await page.click("#DecodeLeftBtn");
    await until(page, () => !document.body.classList.contains("busy") && !document.querySelector("#EncodeLeftBtn").disabled);
    assert.equal(await page.locator("#StatusLine").textContent(), words);
  }
  await page.click("#ScanDownBtn");
  await until(page, () => document.querySelector("#StatusLine").textContent === "");
  // A sound file leaves the line empty.
  await openInto(page, "#OpenLeftBtn", join(work, "left.sv4"));
  await until(page, () => !document.querySelector("#DecodeLeftBtn").disabled);
  await page.click("#DecodeLeftBtn");
  await until(page, () => !document.body.classList.contains("busy") && !document.querySelector("#EncodeLeftBtn").disabled);
  assert.equal(await page.locator("#StatusLine").textContent(), "");
  assert.deepEqual(problems, []);
  await page.close();
});

test("bad input: an empty file, a folder, a file that is not packed", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  writeFileSync(join(work, "empty.sv4"), new Uint8Array(0));
  await openInto(page, "#OpenLeftBtn", join(work, "empty.sv4"));
  await page.click("#DecodeLeftBtn");
  await until(page, () => !document.body.classList.contains("busy"));
  assert.equal(await page.inputValue("#EditLeftFileName") !== "", true);
  assert.deepEqual((await cellTexts(page, "LeftStringGrid")).filter(Boolean), []);

  // A folder dropped on the right pane: the browser gives a file it cannot read.
  await page.evaluate(() => {
    const folder = new File([], "saves");
    const item = { kind: "file", getAsFile: () => folder, webkitGetAsEntry: () => ({ isDirectory: true }) };
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"], items: [item] } });
    document.querySelector("#RightStringGrid").dispatchEvent(drop);
  });
  await messageShown(page).waitFor();
  assert.equal(await messageShown(page).textContent(), "Cannot open file saves.\nIs a directory.");
  await page.click("#MessageButtons button");

  await openInto(page, "#OpenRightBtn", join(work, "left.img"));
  await until(page, () => !document.querySelector("#DecodeRightBtn").disabled);
  await page.hover("#EditRightFileName");
  await until(page, () => document.querySelector("#EditRightFileName").title !== "");
  assert.match(await page.getAttribute("#EditRightFileName", "title"), /checksum mismatch/);
  await page.click("#DecodeRightBtn");
  await until(page, () => !document.body.classList.contains("busy") && !document.querySelector("#EncodeRightBtn").disabled);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a 200 MiB file: the page keeps answering while the worker decodes it", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  const big = join(work, "big.sv4");
  writeFileSync(big, new Uint8Array(200 * 1024 * 1024).fill(0x7f));
  await openInto(page, "#OpenLeftBtn", big);
  await until(page, () => !document.querySelector("#DecodeLeftBtn").disabled, undefined, 120_000);
  await page.click("#DecodeLeftBtn");
  // While the decode runs, the page's own thread paints frames and moves the bar.
  const seen = await page.evaluate(async () => {
    let frames = 0;
    let progress = 0;
    while (document.body.classList.contains("busy")) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      frames++;
      progress = Math.max(progress, document.querySelector("#ProgressBar1").value);
    }
    return { frames, progress };
  });
  assert.ok(seen.frames > 1, `frames painted during the decode: ${seen.frames}`);
  assert.ok(seen.progress > 0, "the progress bar moved");
  assert.equal(await page.locator("#EncodeLeftBtn").isEnabled(), true);
  assert.deepEqual(problems, []);
  await page.close();
  rmSync(big);
});

test("Map Elements: the core's rows, following the page both ways, a field written as one edit", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await page.setViewportSize({ width: 1720, height: 600 }); // room for the table beside the page
  await decodedPair(page);
  await page.click("text=Tools");
  await page.click("#MapElementsItem");
  await until(page, () => document.querySelectorAll("#ElementRows tr").length > 0 && !document.body.classList.contains("busy"));
  // Drawn small in a small browser's window, then grown with it, the table's rows fill the room it gets back.
  const full = await page.evaluate(() => document.querySelector("#ElementTable").clientHeight);
  const scrollTable = (top) => page.evaluate((rows) => { document.querySelector("#ElementTable").scrollTop = rows * 19; }, top);
  const firstRow = (number) => until(page, (row) => document.querySelector("#ElementRows tr")?.dataset.row === String(row), number);
  await page.setViewportSize({ width: 800, height: 520 });
  await until(page, (height) => document.querySelector("#ElementTable").clientHeight < height, full);
  await scrollTable(1);
  await firstRow(1);
  await page.setViewportSize({ width: 1720, height: 600 });
  await until(page, (height) => document.querySelector("#ElementTable").clientHeight === height, full);
  await until(page, () => document.querySelectorAll("#ElementRows tr").length >= Math.ceil(document.querySelector("#ElementTable").clientHeight / 19));
  await scrollTable(0);
  await firstRow(0);
  const headers = await page.$$eval("#ElementTable th", (cells) => cells.map((cell) => cell.textContent));
  assert.deepEqual(headers, ["#", "Offset", "Kind", "Field 1", "Field 2", "Field 3", "Field 4", "Field 5", "Field 6", "Verdict"]);
  // Row 0 is the listing's first line: the same fields (byte 1 aside), the same verdict.
  const row = (await page.$$eval("#ElementRows tr:first-child td", (cells) => cells.map((cell) => cell.textContent))).filter(Boolean);
  const listing = execFileSync(cli, ["elements", join(work, "left.img")], { encoding: "utf8" }).split("\n");
  const verdict = row.pop();
  // "Track element: 7" is the listing's "track_element=7".
  const listed = (cell) => cell.replace(/^(.+): /, (_, heading) => `${heading.toLowerCase().replace(/ (?=\d)/g, "").replaceAll(" ", "_")}=`);
  const line = [row[1], `#${row[0]}`, row[2], ...row.slice(3).map(listed).filter((cell) => !cell.startsWith("byte1="))].join(" ");
  assert.equal(line + (verdict === "OK" ? "" : ` | ${verdict}`), listing[0]);

  // The bytes at 0x1234 differ: element #580 (at 0x1230) is the row the filter keeps.
  await page.check("#DifferingOnlyBox");
  await until(page, () => document.querySelector("#ElementRows tr td")?.textContent === "580");
  assert.equal(await page.locator("#ElementRows tr").count(), 1);
  await page.click("#ElementRows tr");
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "001230");
  // The status line follows the page from the worker's next answer.
  await until(page, () => /^Element #580 at 001230: /.test(document.querySelector("#StatusLabel").textContent));
  assert.match(await page.textContent("#StatusLabel"), /^Element #580 at 001230: /);

  // A cell of the page chooses the element under it: 0x1241 is in #582, a surface element.
  await page.uncheck("#DifferingOnlyBox");
  await page.click("#LeftStringGrid span >> nth=17");
  await until(page, () => document.querySelector("#ElementRows tr.chosen td")?.textContent === "582");

  // Its owner: a value too large is refused; one that fits is one edit of the
  // left pane, yellow in the table against the right pane's #582, and one Undo.
  const owner = page.locator("#FieldEditor input[aria-label^='owner ']");
  const element = async () => (await cellTexts(page, "LeftStringGrid")).slice(16, 24);
  const before = await element();
  await owner.fill("99999");
  await owner.press("Enter");
  await until(page, () => /^owner takes a value from 0 to \d+\.$/.test(document.querySelector("#StatusLabel").textContent));
  assert.deepEqual(await element(), before);
  await owner.fill("3");
  await owner.press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited"));
  await until(page, () => document.querySelector("#ElementRows tr.chosen td.y")?.textContent === "Owner: 3");
  // The field editor marks the differing field too.
  const yellowEditorRows = () => page.$$eval("#FieldEditor tbody tr", (rows) => rows.filter((row) => row.querySelector("td.y")).map((row) => row.cells[0].textContent));
  assert.deepEqual((await yellowEditorRows()).map((title) => title.split(" ")[0]), ["owner"]);
  // One kind shown: its fields title the columns, the cells hold the values.
  await page.selectOption("#KindBox", "surface");
  await until(page, () => document.querySelectorAll("#ElementTable th")[5].textContent === "Owner");
  await until(page, () => document.querySelector("#ElementRows tr.chosen td.y")?.textContent === "3");
  await page.selectOption("#KindBox", { index: 0 });
  await until(page, () => document.querySelectorAll("#ElementTable th")[5].textContent === "Field 3");
  const changed = (await element()).filter((text, n) => text !== before[n]);
  assert.equal(changed.length, 1, "only the byte that holds the owner");
  await page.keyboard.press("Control+z");
  await until(page, () => !document.querySelector("#EditLeftFileName").classList.contains("edited"));
  assert.deepEqual(await element(), before);
  await until(page, () => document.querySelector("#FieldEditor input[aria-label^='owner ']").value !== "3");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the page fills the browser's window, every address level with its row", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  for (const size of kWindowSizes) {
    await page.setViewportSize(size);
    // The page fits itself to the window when the browser tells it the new size.
    await until(page, () => Math.abs(document.querySelector("#window").getBoundingClientRect().right - innerWidth) < 2 ||
      Math.abs(document.querySelector("#window").getBoundingClientRect().bottom - innerHeight) < 2);
    const rows = await page.evaluate(addressRowOffsets);
    const off = rows.filter((row) => row.top > 0.5 || row.bottom > 0.5);
    assert.deepEqual(off, [], `at ${size.width}x${size.height}`);
    const share = await page.evaluate(filledShare);
    assert.ok(Math.max(share.width, share.height) > 0.99, `fills ${JSON.stringify(share)} of ${size.width}x${size.height}`);
    assert.ok(share.width <= 1.001 && share.height <= 1.001 && share.top === 0, JSON.stringify(share));
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test("dialogs: the window's captions, Find's first focus on OK, Compare Map Elements modeless with the runs outside the lists", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  const caption = (id) => page.$eval(`#${id} > .caption`, (element) => element.textContent);
  assert.equal(await caption("MessageDlg"), "PKB RLE decoder");
  assert.equal(await caption("SearchDlg"), "Search");
  assert.equal(await caption("MapCompareDlg"), "Compare Map Elements");

  await page.click("#SpeedButton1");
  await until(page, () => document.querySelector("#SearchDlg").open);
  assert.equal(await page.evaluate(() => document.activeElement.id), "SearchOKBtn");
  await page.click("#SearchStringEdit");
  await page.keyboard.press("Escape");
  await page.click("#SpeedButton1");
  await until(page, () => document.querySelector("#SearchDlg").open);
  assert.equal(await page.evaluate(() => document.activeElement.id), "SearchStringEdit", "the control that had the focus");
  await page.keyboard.press("Escape");

  // Forty elements after a 16-byte header, then ten bytes of which eight make one
  // more element: the two images differ in a header byte, an element and the last byte.
  const image = new Uint8Array(16 + 40 * 8 + 10).fill(0xab, 0, 16);
  for (let element = 0; element < 40; element++) image.set([[4, 8, 0x14, 0x1c][element % 4], 0, element], 16 + element * 8);
  const changed = image.slice();
  changed[5] = 0x01;
  changed[16 + 25 * 8 + 4] = 0x12;
  changed[changed.length - 1] = 0xee;
  writeFileSync(join(work, "old.img"), image);
  writeFileSync(join(work, "new.img"), changed);
  await openInto(page, "#OpenLeftBtn", join(work, "old.img"));
  await openInto(page, "#OpenRightBtn", join(work, "new.img"));
  await until(page, () => document.querySelector("#EditRightFileName").value === "new.img");
  await page.getByRole("menuitem", { name: "Tools" }).click();
  await page.click("#CompareMapElementsItem");
  await until(page, () => document.querySelector("#MapCompareDlg").open);
  assert.equal(await page.evaluate(() => document.querySelector("#MapCompareDlg").matches(":modal")), false);
  const rows = await page.$$eval("#ElementList tr", (trs) => trs.map((tr) => Array.from(tr.cells, (td) => td.textContent)));
  assert.equal(rows.length, 3);
  assert.deepEqual(rows[0], ["000005 - 000005", "header", "", "1 byte"]);
  assert.equal(rows[1][0], "0000D8");
  assert.deepEqual(rows[2], ["000159 - 000159", "after list", "", "1 byte"]);
  await page.click("#ElementList tr:last-child");
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "000150");
  // Modeless: the page still takes input while the list is open.
  await page.click("#ScanUpBtn");
  await until(page, () => !document.body.classList.contains("busy"));
  assert.ok(await page.evaluate(() => document.querySelector("#MapCompareDlg").open));
  assert.deepEqual(problems, []);
  await page.close();
});

test("Ctrl+End and Ctrl+Home in a grid show the last page and the first", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await decodedPair(page);
  await page.click('#LeftStringGrid span[data-index="0"]');
  await page.keyboard.press("Control+End");
  // 40,000 bytes: the last page starts at 0x9C40 - 0x100.
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "009B40");
  await page.keyboard.press("Control+Home");
  await until(page, () => document.querySelector("#RowAddressStringGrid span").textContent === "000000");
  assert.deepEqual(problems, []);
  await page.close();
});

test("a file that cannot be read after Open chose it shows the error box", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await page.evaluate(() => {
    const input = document.querySelector("#FileInput");
    const file = new File([], "PARK.SV4");
    file.arrayBuffer = () => Promise.reject(new DOMException("The file could not be read.", "NotReadableError"));
    Object.defineProperty(input, "files", { value: [file], configurable: true });
    input.dispatchEvent(new Event("change"));
  });
  await messageShown(page).waitFor();
  assert.equal(await messageShown(page).textContent(), "Cannot open file PARK.SV4.\nThe file could not be read.");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the page's panels open inside the browser's window, beside or below the page, clear of each other, and of the grids where there is room", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await checkPanelPlaces(page, async (tab, size) => {
    await tab.setViewportSize(size);
    await until(tab, ({ width, height }) => innerWidth === width && innerHeight === height, size);
  });
  assert.deepEqual(problems, []);
  await page.close();
});
