// The page's patch commands in headless Debian chromium: Export Patch of two
// decoded saves as a download, Apply Patch from the file chooser to a third
// packed save (one Undo) and to a wrong one (the error box, nothing changed).
// Run: node --test patches.test.mjs with PKBRLE_PAGE and PKBRLE_CLI set.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { launch, openPage, until } from "./browser.mjs";

const cli = process.env.PKBRLE_CLI;
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-patches-"));
const file = (name) => join(work, name);
let browser;

// A saved game, an edited copy (bytes changed, an element inserted) and
// another game, each packed by the command line.
function makeSaves() {
  const image = new Uint8Array(40_000);
  for (let i = 0; i < image.length; i++) image[i] = (i * 7) % 251 < 200 ? 0 : i % 256;
  const edited = new Uint8Array([...image.subarray(0, 0x2000), 1, 2, 3, 4, 5, 6, 7, 8, ...image.subarray(0x2000)]);
  edited[0x1234] ^= 0x5a;
  const other = image.slice();
  other[3] ^= 1;
  for (const [name, bytes] of [["park", image], ["edited", edited], ["other", other]]) {
    writeFileSync(file(`${name}.img`), bytes);
    execFileSync(cli, ["encode", "--kind", "sv4", file(`${name}.img`), "-o", file(`${name}.sv4`)]);
  }
}

before(async () => {
  makeSaves();
  browser = await launch(file("profile"));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

const idle = (page) => until(page, () => !document.body.classList.contains("busy"));

async function choose(page, selector, path, menu = null) {
  const chooser = page.waitForEvent("filechooser");
  if (menu) await page.click(`text=${menu}`);
  await page.click(selector);
  await (await chooser).setFiles(path);
  await idle(page);
}

async function download(page, click, path) {
  const started = page.waitForEvent("download");
  await click();
  const done = await started;
  await done.saveAs(path);
  return done.suggestedFilename();
}

const edited = (page, name) => page.$eval(name, (box) => box.classList.contains("edited"));

test("Export Patch of two decoded saves, applied to a third packed save with one Undo and refused on a wrong one", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await choose(page, "#OpenLeftBtn", file("park.sv4"));
  await choose(page, "#OpenRightBtn", file("edited.sv4"));
  await page.click("#DecodeLeftBtn");
  await idle(page);
  await page.click("#DecodeRightBtn");
  await until(page, () => document.querySelector("#DecodeRightBtn").disabled && !document.body.classList.contains("busy"));

  // The format dialog; the patch applies with the command line's own applier.
  for (const [format, extension] of [["ips", ".ips"], ["bps", ".bps"]]) {
    const name = await download(page, async () => {
      await page.click("text=File");
      await page.click("#ExportPatchItem");
      await page.check(`#ExportPatchDlg input[value=${format}]`);
      await page.click("#ExportPatchOKBtn");
    }, file(`patch${extension}`));
    assert.equal(name, `edited.sv4DECODED${extension}`);
    execFileSync(cli, ["patch", "apply", "-o", file(`out${extension}`), file(`patch${extension}`), file("park.img")]);
    assert.deepEqual(readFileSync(file(`out${extension}`)), readFileSync(file("edited.img")), format);
  }
  const info = JSON.parse(execFileSync(cli, ["patch", "info", "--json", file("patch.bps")], { encoding: "utf8" }).split("\n")[0]);
  assert.match(JSON.stringify(info), /"kind":\\?"sv4/);

  // A third save, packed: patched as its image and packed again; one Undo takes it back.
  await choose(page, "#OpenRightBtn", file("park.sv4"));
  await choose(page, "#ApplyPatchRightItem", file("patch.bps"), "File");
  await until(page, () => document.querySelector("#EditRightFileName").classList.contains("edited"));
  assert.equal(await page.locator("#DecodeRightBtn").isEnabled(), true, "still packed");
  await page.click("#client", { position: { x: 700, y: 460 } });
  await page.keyboard.press("Control+z");
  await until(page, () => !document.querySelector("#EditRightFileName").classList.contains("edited"));
  assert.equal(await page.locator("#UndoItem").isEnabled(), false, "one Undo");
  await page.keyboard.press("Control+y");
  await until(page, () => document.querySelector("#EditRightFileName").classList.contains("edited"));
  await download(page, () => page.click("#SaveRightBtn"), file("patched.sv4"));
  execFileSync(cli, ["decode", file("patched.sv4"), "-o", file("patched.img")]);
  assert.deepEqual(readFileSync(file("patched.img")), readFileSync(file("edited.img")));

  // A wrong save: the error box names both CRC32s, and the pane is as it was.
  await choose(page, "#OpenLeftBtn", file("other.sv4"));
  await until(page, () => document.querySelector("#EditLeftFileName").value === "other.sv4");
  const cellsBefore = await page.$$eval("#LeftStringGrid span", (cells) => cells.map((cell) => cell.textContent));
  const chooser = page.waitForEvent("filechooser");
  await page.click("text=File");
  await page.click("#ApplyPatchLeftItem");
  await (await chooser).setFiles(file("patch.bps"));
  const box = page.locator("#MessageDlg[open] #MessageText");
  await box.waitFor();
  const text = await box.textContent();
  assert.equal(await page.getAttribute("#MessageDlg", "data-kind"), "error");
  assert.match(text, /the left pane: found 40000 bytes with CRC32 [0-9A-F]{8}, the patch expects 40000 bytes with CRC32 [0-9A-F]{8}/);
  assert.ok(text.includes(info.source.crc32), `${text} names ${info.source.crc32}`);
  await page.click("#MessageButtons button");
  await idle(page);
  assert.equal(await edited(page, "#EditLeftFileName"), false);
  assert.deepEqual(await page.$$eval("#LeftStringGrid span", (cells) => cells.map((cell) => cell.textContent)), cellsBefore);
  assert.deepEqual(problems, []);
  await page.close();
});
