// The page in headless Debian firefox, opened from disk, driven over WebDriver
// BiDi by puppeteer-core (it downloads no browser): the modder's loop once.
// Run: node --test firefox.test.mjs with PKBRLE_PAGE and PKBRLE_CLI set.
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { downloaded, idle, launchFirefox, openPage, until } from "./browser.mjs";
import { addressRowOffsets, filledShare, kWindowSizes } from "./layout.mjs";
import { checkPanelPlaces } from "./panels.mjs";

const cli = process.env.PKBRLE_CLI;
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-firefox-"));
const downloads = join(work, "downloads");
let browser;

before(async () => {
  mkdirSync(downloads);
  const image = new Uint8Array(40_000);
  for (let i = 0; i < image.length; i++) image[i] = (i * 7) % 251 < 200 ? 0 : i % 256;
  const edited = image.slice();
  edited[0x1234] ^= 0x5a;
  writeFileSync(join(work, "left.img"), image);
  writeFileSync(join(work, "right.img"), edited);
  for (const name of ["left", "right"])
    execFileSync(cli, ["encode", "--kind", "sv4", join(work, `${name}.img`), "-o", join(work, `${name}.sv4`)]);
  browser = await launchFirefox(join(work, "profile"), downloads);
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});


const cellTexts = (page, grid) => page.$$eval(`#${grid} span`, (cells) => cells.map((cell) => cell.textContent));

// The Open button, then the chosen file given to the page's file input.
async function openInto(page, button, file) {
  await page.click(button);
  await (await page.$("#FileInput")).uploadFile(file);
  await until(page, idle);
}

test("from disk in firefox: open two saves, decode, a yellow difference, edit and undo, save", async () => {
  // puppeteer's page speaks as playwright's does for what openPage watches.
  const { page, problems, requests } = await openPage(browser, pageUrl);

  await openInto(page, "#OpenLeftBtn", join(work, "left.sv4"));
  await until(page, () => /^left\./.test(document.querySelector("#EditLeftFileName").value));
  await openInto(page, "#OpenRightBtn", join(work, "right.sv4"));
  await until(page, () => /^right\./.test(document.querySelector("#EditRightFileName").value));
  await page.click("#DecodeLeftBtn");
  await page.click("#DecodeRightBtn");
  await until(page, () => document.querySelector("#DecodeRightBtn").disabled && !document.body.classList.contains("busy"));

  // Scan Down stops at the difference: yellow exactly where the texts differ.
  await page.click("#ScanDownBtn");
  await until(page, () => document.querySelectorAll("#LeftStringGrid span.y").length > 0);
  const [left, right] = [await cellTexts(page, "LeftStringGrid"), await cellTexts(page, "RightStringGrid")];
  const yellow = await page.$$eval("#LeftStringGrid span.y", (cells) => cells.map((cell) => Number(cell.dataset.index)));
  assert.deepEqual(yellow, left.map((text, index) => (text !== right[index] ? index : -1)).filter((index) => index >= 0));
  const colour = await page.$eval(`#LeftStringGrid span[data-index="${yellow[0]}"]`, (cell) => getComputedStyle(cell).backgroundColor);
  assert.equal(colour, "rgb(255, 255, 0)");

  // A byte typed and committed, then taken back with Ctrl+Z.
  const before = left[17];
  await page.click('#LeftStringGrid span[data-index="17"]');
  await page.keyboard.type(before === "AB" ? "CD" : "ab");
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited") && !document.body.classList.contains("busy"));
  assert.notEqual((await cellTexts(page, "LeftStringGrid"))[17], before);
  await page.keyboard.down("Control");
  await page.keyboard.press("z");
  await page.keyboard.up("Control");
  await until(page, () => !document.querySelector("#EditLeftFileName").classList.contains("edited"));
  assert.equal((await cellTexts(page, "LeftStringGrid"))[17], before);

  // Encode, then Save downloads what pkbrle-cli encode makes of the image.
  await page.click("#EncodeLeftBtn");
  await until(page, () => !document.querySelector("#DecodeLeftBtn").disabled && !document.body.classList.contains("busy"));
  const name = await page.$eval("#EditLeftFileName", (box) => box.value);
  await page.click("#SaveLeftBtn");
  const saved = await downloaded(downloads, name);
  const expected = join(work, "expected.sv4");
  execFileSync(cli, ["encode", "--kind", "sv4", join(work, "left.img"), "-o", expected]);
  assert.deepEqual(readFileSync(saved), readFileSync(expected));

  assert.deepEqual(problems, []);
  assert.deepEqual(requests.filter((url) => !/^(file|blob|data):/.test(url)), []);
  // The watch on requests sees one when there is one: the tab sent to a local server.
  const server = createServer((request, response) => response.end("ok"));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const local = `http://127.0.0.1:${server.address().port}/`;
  await page.goto(local);
  server.close();
  assert.ok(requests.includes(local), `requests seen: ${requests}`);
  await page.close();
});

test("in firefox the page fills the browser's window, every address level with its row", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  for (const size of kWindowSizes) {
    await page.setViewport(size);
    // The page fits itself to the window when the browser tells it the new size.
    await until(page, () => Math.abs(document.querySelector("#window").getBoundingClientRect().right - innerWidth) < 2 ||
      Math.abs(document.querySelector("#window").getBoundingClientRect().bottom - innerHeight) < 2);
    const rows = await page.evaluate(addressRowOffsets);
    const off = rows.filter((row) => row.top > 0.5 || row.bottom > 0.5);
    assert.deepEqual(off, [], `at ${size.width}x${size.height}`);
    const share = await page.evaluate(filledShare);
    assert.ok(Math.max(share.width, share.height) > 0.99, `fills ${JSON.stringify(share)} of ${size.width}x${size.height}`);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test("in firefox Watch File... says why it cannot watch, and no watch starts", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await page.click("#MainMenu .menu > button");
  await page.click("#WatchFileItem");
  await until(page, () => document.querySelector("#MessageDlg").open);
  const text = await page.$eval("#MessageText", (box) => box.textContent);
  assert.match(text, /^This browser does not let a page read a file again after it was chosen, so watching a file needs a Chromium-based browser or the desktop program\.$/);
  assert.equal(await page.$eval("#StopWatchingItem", (item) => item.disabled), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test("in firefox the page's panels open inside the browser's window, beside or below the page, clear of each other, and of the grids where there is room", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await checkPanelPlaces(page, async (tab, size) => {
    await tab.setViewport(size);
    await until(tab, ({ width, height }) => innerWidth === width && innerHeight === height, size);
  });
  assert.deepEqual(problems, []);
  await page.close();
});
