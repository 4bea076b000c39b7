// The page's selection of several bytes, Edit > Copy As and the lists' Copy
// and Export..., driven as a user would in headless chromium (playwright) and
// headless firefox (puppeteer over WebDriver BiDi): the selection painted and
// kept as the window keeps it, the copied texts those of the bytes selected,
// the exported lists what pkbrle-cli prints for the same files.
// Run: node --test copy.test.mjs with PKBRLE_PAGE and PKBRLE_CLI set.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { downloaded, idle, launch, launchFirefox, openPage, until } from "./browser.mjs";

const cli = process.env.PKBRLE_CLI;
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-copy-"));
const downloads = join(work, "downloads");
let chromium;
let firefox;

// Each byte its address's low byte; the right pane differs at 0x16 and ends at 0x300.
const kLeft = Uint8Array.from({ length: 0x400 }, (_, at) => at & 0xff);
const kRight = kLeft.slice(0, 0x300);
kRight[0x16] = 0xaa;

// A surface, a fence/wall with a rejected West code, a path with a bad edge
// accessory and an unknown element after a 16-byte header; the other save
// differs in the header, in element 1 and in element 3's kind.
const kSave = Uint8Array.from([
  ...Array(16).fill(0xee),
  ...[0x00, 0x00, 1, 2, 0x00, 0, 0, 0x50],
  ...[0x14, 0x00, 0, 0, 0x00, 0x1b, 0x4a, 0x52],
  ...[0x04, 0x00, 0, 0, 0x04, 0x04, 0, 0],
  ...[0x20, 0, 0, 0, 0, 0, 0, 0],
]);
const kChangedSave = kSave.slice();
kChangedSave[3] = 0x00;
kChangedSave[16 + 8 + 2] = 9;
kChangedSave[16 + 24] = 0x00;

before(async () => {
  mkdirSync(downloads);
  writeFileSync(join(work, "LEFT.SV4DECODED"), kSave);
  writeFileSync(join(work, "RIGHT.SV4DECODED"), kChangedSave);
  chromium = await launch(join(work, "chromium"));
  await chromium.grantPermissions(["clipboard-read", "clipboard-write"]);
  firefox = await launchFirefox(join(work, "firefox"), downloads);
});
after(async () => {
  await chromium?.close();
  await firefox?.close();
  rmSync(work, { recursive: true, force: true });
});

// The command line's output; diff exits 1 when the files differ.
function cliOutput(...args) {
  try {
    return execFileSync(cli, args, { cwd: work, encoding: "utf8" });
  } catch (error) {
    if (error.status !== 1) throw error;
    return error.stdout;
  }
}

// ---- what both drivers speak: evaluate, the mouse, the keyboard, click and hover by selector ----


// Two files dropped on the left grid: the first opens left, the second right.
async function dropFiles(page, files) {
  await page.evaluate((given) => {
    const items = given.map(({ name, bytes }) => {
      const file = new File([new Uint8Array(bytes)], name);
      return { kind: "file", getAsFile: () => file, webkitGetAsEntry: () => ({ isDirectory: false }) };
    });
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"], items } });
    document.querySelector("#LeftStringGrid").dispatchEvent(drop);
  }, files.map(([name, bytes]) => ({ name, bytes: Array.from(bytes) })));
  await until(page, (name) => document.querySelector("#EditRightFileName").value === name, files[1][0]);
  await until(page, idle);
}

async function cellCentre(page, grid, index) {
  return page.evaluate(
    ([id, n]) => {
      const box = document.querySelectorAll(`#${id} span`)[n].getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    },
    [grid, index],
  );
}

// With Shift held or not; done when the page shows `index` as the selected cell.
async function withShift(page, shift, index, action) {
  if (shift) await page.keyboard.down("Shift");
  await action();
  if (shift) await page.keyboard.up("Shift");
  await until(page, (n) => document.querySelector("#LeftStringGrid span.sel")?.dataset.index === `${n}`, index);
  await until(page, idle);
}

async function clickCell(page, grid, index, shift = false) {
  const { x, y } = await cellCentre(page, grid, index);
  await withShift(page, shift, index, () => page.mouse.click(x, y));
}

const pressShifted = (page, key, index) => withShift(page, true, index, () => page.keyboard.press(key));

// The cells under the selection's bar, and those where it stops in a row.
const bars = (page, grid) =>
  page.evaluate((id) => {
    const cells = Array.from(document.querySelectorAll(`#${id} span`));
    const index = (filter) => cells.filter(filter).map((cell) => Number(cell.dataset.index));
    return { cells: index((cell) => cell.classList.contains("bar")), ends: index((cell) => cell.classList.contains("end")) };
  }, grid);
const range = (first, last) => Array.from({ length: last - first + 1 }, (_, n) => first + n);

// Every text the page writes to the clipboard, kept in the page with what
// became of the write: the real write still happens.
async function watchClipboard(page) {
  await page.evaluate(() => {
    window.copied = [];
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    navigator.clipboard.writeText = (text) => {
      const entry = { text, outcome: null };
      window.copied.push(entry);
      return write(text).then(
        () => (entry.outcome = "written"),
        (error) => {
          entry.outcome = error.message;
          throw error;
        },
      );
    };
  });
}

const openEditMenu = (page) => page.click("#MainMenu .menu:nth-child(2) > button");

// Edit > Copy As > `kind`: the text the page wrote to the clipboard.
async function copyAs(page, kind) {
  const count = await page.evaluate(() => window.copied.length);
  await openEditMenu(page);
  await page.hover("#CopyAsItem");
  await page.click(`#CopyAs${kind}Item`);
  await until(page, (n) => window.copied.length > n && window.copied[n].outcome !== null, count);
  const { text, outcome } = await page.evaluate(() => window.copied.at(-1));
  assert.equal(outcome, "written", `Copy As ${kind}`);
  return text;
}

// Whether the Edit menu offers Copy As; a click elsewhere closes it again.
async function copyAsOffered(page) {
  await openEditMenu(page);
  const offered = await page.evaluate(() => !document.querySelector("#CopyAsItem").disabled);
  await page.click("#StatusLine");
  return offered;
}

const hex = (byte) => byte.toString(16).padStart(2, "0");

// The texts of the bytes, made here from the bytes themselves.
function expectedTexts(bytes) {
  const list = Array.from(bytes);
  const lines = [];
  for (let at = 0; at < list.length; at += 12) lines.push(list.slice(at, at + 12).map((byte) => `0x${hex(byte).toUpperCase()}`).join(", "));
  return {
    HexString: list.map((byte) => hex(byte).toUpperCase()).join(" "),
    CArray: `const unsigned char data[${list.length}] = {\n    ${lines.join(",\n    ")}\n};\n`,
    PythonBytes: `b'${list.map((byte) => `\\x${hex(byte)}`).join("")}'`,
    Base64: Buffer.from(list).toString("base64"),
  };
}

// The selection and Copy As, the same in both browsers; `clipboard` reads the real clipboard where the browser lets it.
async function selectAndCopy(page, clipboard) {
  await dropFiles(page, [["left.bin", kLeft], ["right.bin", kRight]]);
  await watchClipboard(page);

  // A plain click selects one cell, which looks as it always did.
  await clickCell(page, "RightStringGrid", 14);
  assert.deepEqual(await bars(page, "RightStringGrid"), { cells: [], ends: [] });
  // Shift+Down and Shift+Right reach over the row's end; the bar stops at the row's end and at the last byte.
  await pressShifted(page, "ArrowDown", 30);
  assert.deepEqual(await bars(page, "RightStringGrid"), { cells: range(14, 30), ends: [15, 30] });
  await pressShifted(page, "ArrowRight", 31);
  assert.deepEqual(await bars(page, "RightStringGrid"), { cells: range(14, 31), ends: [15, 31] });
  assert.deepEqual(await bars(page, "LeftStringGrid"), { cells: [], ends: [] }, "the selection lies in one pane");
  // The differing byte under the bar stays yellow; the bar is the window's blue.
  const looks = await page.evaluate(() => {
    const cell = document.querySelectorAll("#RightStringGrid span")[0x16];
    return [getComputedStyle(cell).backgroundColor, getComputedStyle(cell, "::after").backgroundColor, getComputedStyle(cell, "::after").height];
  });
  assert.deepEqual(looks, ["rgb(255, 255, 0)", "rgb(0, 96, 208)", "3px"]);

  // Copy As of the right pane's bytes 0x0E..0x1F, each kind in the core's words.
  const selected = kRight.slice(0x0e, 0x20);
  for (const [kind, text] of Object.entries(expectedTexts(selected))) {
    assert.equal(await copyAs(page, kind), text, kind);
    if (clipboard) assert.equal(await clipboard(), text, `${kind} on the clipboard`);
  }
  assert.equal((await copyAs(page, "ValueReadings")).slice(0, 21), "u8\t14\ns8\t14\nu16\t3854\n");
  // The selection stays on its bytes when the page moves.
  const pageAt = (address) => document.querySelector("#RowAddressStringGrid span").textContent === address && !document.body.classList.contains("busy");
  await page.click('#HexViewScrollBar .arrow[data-code="1"]');
  await until(page, pageAt, "000010");
  assert.deepEqual(await bars(page, "RightStringGrid"), { cells: range(0, 15), ends: [15] });
  await page.click('#HexViewScrollBar .arrow[data-code="0"]');
  await until(page, pageAt, "000000");

  // A plain click starts afresh; Shift+click in the other pane starts afresh there, then reaches back over a row's end.
  await clickCell(page, "RightStringGrid", 40);
  assert.deepEqual(await bars(page, "RightStringGrid"), { cells: [], ends: [] });
  assert.equal(await copyAs(page, "HexString"), "28");
  await clickCell(page, "LeftStringGrid", 49, true);
  assert.equal(await copyAs(page, "HexString"), "31");
  await clickCell(page, "LeftStringGrid", 37, true);
  assert.deepEqual(await bars(page, "LeftStringGrid"), { cells: range(37, 49), ends: [47, 49] });
  assert.equal(await copyAs(page, "HexString"), expectedTexts(kLeft.slice(37, 50)).HexString);

  // A drag takes the selection along with the pointer.
  const [from, to] = [await cellCentre(page, "LeftStringGrid", 100), await cellCentre(page, "LeftStringGrid", 120)];
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 6 });
  await page.mouse.up();
  await until(page, () => document.querySelector("#LeftStringGrid span.sel")?.dataset.index === "120");
  assert.deepEqual(await bars(page, "LeftStringGrid"), { cells: range(100, 120), ends: [111, 120] });
  assert.equal(await copyAs(page, "Base64"), Buffer.from(kLeft.slice(100, 121)).toString("base64"));

  // Go To Offset selects the offset's byte alone, as a click on it; past the right pane's end Copy As is off.
  await page.keyboard.down("Control");
  await page.keyboard.press("g");
  await page.keyboard.up("Control");
  await until(page, () => document.querySelector("#GoToDlg").open);
  await page.keyboard.type("301");
  await page.keyboard.press("Enter");
  await until(page, pageAt, "000300");
  assert.deepEqual(await bars(page, "LeftStringGrid"), { cells: [], ends: [] });
  assert.equal(await copyAs(page, "HexString"), "01");
  assert.equal(await copyAsOffered(page), true);
  await clickCell(page, "RightStringGrid", 5);
  assert.equal(await copyAsOffered(page), false, "no byte of the right pane is selected");
}

test("chromium: Shift+click, Shift+arrows and a drag select bytes; Copy As puts the core's texts on the clipboard", async () => {
  const { page, problems } = await openPage(chromium, pageUrl);
  await selectAndCopy(page, () => page.evaluate(() => navigator.clipboard.readText()));

  // Where the browser refuses the clipboard, the message box says so.
  await clickCell(page, "LeftStringGrid", 3);
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
  });
  await openEditMenu(page);
  await page.hover("#CopyAsItem");
  await page.click("#CopyAsHexStringItem");
  await until(page, () => document.querySelector("#MessageDlg").open);
  assert.equal(await page.textContent("#MessageText"), "The browser did not put the text on the clipboard: Write permission denied.");
  assert.deepEqual(problems, []);
  await page.close();
});

test("firefox: Shift+click, Shift+arrows and a drag select bytes; Copy As writes the core's texts", async () => {
  const { page, problems } = await openPage(firefox, pageUrl);
  await selectAndCopy(page, null);
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- the lists ------------------------------------------------------------------------

// Export... of the list whose menu `item` is in: the name proposed, then the file downloaded under `name`.
async function exported(page, openMenu, item, name, proposed) {
  await openMenu();
  await page.click(item);
  await until(page, () => document.querySelector("#ExportListDlg").open);
  assert.equal(await page.inputValue("#ExportNameEdit"), proposed);
  await page.fill("#ExportNameEdit", name);
  const download = page.waitForEvent("download");
  await page.click("#ExportListOKBtn");
  const file = await download;
  assert.equal(file.suggestedFilename(), name);
  const saved = join(work, `chromium-${name}`);
  await file.saveAs(saved);
  return readFileSync(saved, "utf8");
}

async function copied(page, action) {
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await action();
  await until(page, () => navigator.clipboard.readText().then((text) => text !== ""));
  return page.evaluate(() => navigator.clipboard.readText());
}

async function openSaves(page) {
  await page.setViewportSize({ width: 1560, height: 700 });
  for (const [button, name] of [["#OpenLeftBtn", "LEFT.SV4DECODED"], ["#OpenRightBtn", "RIGHT.SV4DECODED"]]) {
    const chooser = page.waitForEvent("filechooser");
    await page.click(button);
    await (await chooser).setFiles(join(work, name));
  }
  await until(page, () => document.querySelector("#EditRightFileName").value === "RIGHT.SV4DECODED");
}

test("chromium: Copy and Export... of Compare Map Elements and Map Elements write what pkbrle-cli prints", async () => {
  const { page, problems } = await openPage(chromium, pageUrl);
  await openSaves(page);
  const [left, right] = ["LEFT.SV4DECODED", "RIGHT.SV4DECODED"];

  await page.click("text=Tools");
  await page.click("#CompareMapElementsItem");
  await until(page, () => document.querySelector("#MapCompareDlg").open);
  const differencesMenu = async () => {
    await page.click("#ElementList tr >> nth=1", { button: "right" });
    await until(page, () => document.querySelector("#ElementListMenu").classList.contains("open"));
  };
  const markdown = cliOutput("diff", "--elements", left, right, "--format", "markdown");
  assert.match(markdown, /\| changed \| 40 \| 3 \| unknown \| 40 \| 3 \| surface \| 0 \|/);
  assert.equal(await exported(page, differencesMenu, "#ExportDifferencesItem", "differences.md", "element-differences.csv"), markdown);
  assert.equal(await exported(page, differencesMenu, "#ExportDifferencesItem", "differences.JSON", "element-differences.csv"),
    cliOutput("diff", "--elements", left, right, "--json"));
  const csv = cliOutput("diff", "--elements", left, right, "--format", "csv");
  assert.equal(await copied(page, async () => {
    await differencesMenu();
    await page.click("#CopyDifferencesItem");
  }), csv);
  assert.equal(await copied(page, () => page.locator("#ElementList tr >> nth=0").press("Control+c")), csv, "Ctrl+C in the list");
  await page.click("#MapCompareDlg .buttons button");

  await page.click("text=Tools");
  await page.click("#MapElementsItem");
  await until(page, () => document.querySelectorAll("#ElementRows tr").length === 4);
  const tableMenu = async () => {
    await page.click("#ElementRows tr >> nth=0", { button: "right" });
    await until(page, () => document.querySelector("#ElementTableMenu").classList.contains("open"));
  };
  assert.equal(await exported(page, tableMenu, "#ExportElementsItem", "elements.csv", "elements.csv"), cliOutput("elements", left, "--format", "csv"));
  assert.equal(await exported(page, tableMenu, "#ExportElementsItem", "rows.jsonl", "elements.csv"), cliOutput("elements", left, "--json"));
  // The rows shown are the rows written: the faulty ones, as --faulty has them.
  await page.check("#FaultyOnlyBox");
  await until(page, () => document.querySelectorAll("#ElementRows tr").length === 3);
  assert.equal(await exported(page, tableMenu, "#ExportElementsItem", "faulty.markdown", "elements.csv"),
    cliOutput("elements", "--faulty", left, "--format", "markdown"));
  assert.equal(await copied(page, () => page.locator("#ElementTable").press("Control+c")), cliOutput("elements", "--faulty", left, "--format", "csv"));
  assert.deepEqual(problems, []);
  await page.close();
});

test("chromium: Copy and Export... of the labels panel write what pkbrle-cli labels prints", async () => {
  const { page, problems } = await openPage(chromium, pageUrl);
  await openSaves(page);
  const labels = join(work, "park.json");
  writeFileSync(labels, JSON.stringify({ "pkbrle-labels": 1, labels: [
    { name: "cash", at: 18, type: "u16", comment: "a | b, \"quoted\"" },
    { name: "flags", at: 40, type: "u8" },
  ] }));
  await page.click("text=Tools");
  await page.click("#LabelsItem");
  const chooser = page.waitForEvent("filechooser");
  await page.click("#LabelsOpenButton");
  await (await chooser).setFiles(labels);
  await until(page, () => document.querySelectorAll("#LabelRows tr").length === 2 && !document.body.classList.contains("busy"));
  const labelsMenu = async () => {
    await page.click("#LabelRows tr >> nth=0", { button: "right" });
    await until(page, () => document.querySelector("#LabelTableMenu").classList.contains("open"));
  };
  const left = "LEFT.SV4DECODED";
  assert.equal(await exported(page, labelsMenu, "#ExportLabelsItem", "labels.md", "labels.csv"),
    cliOutput("labels", "--format", "markdown", labels, left));
  assert.equal(await exported(page, labelsMenu, "#ExportLabelsItem", "labels.json", "labels.csv"), cliOutput("labels", "--json", labels, left));
  const csv = cliOutput("labels", "--format", "csv", labels, left);
  assert.match(csv, /cash/);
  assert.equal(await copied(page, async () => {
    await labelsMenu();
    await page.click("#CopyLabelsItem");
  }), csv);
  assert.equal(await copied(page, () => page.locator("#LabelTable").press("Control+c")), csv, "Ctrl+C in the table");
  assert.deepEqual(problems, []);
  await page.close();
});

test("firefox: Export... of Compare Map Elements downloads what pkbrle-cli prints as Markdown", async () => {
  const { page, problems } = await openPage(firefox, pageUrl);
  await dropFiles(page, [["LEFT.SV4DECODED", kSave], ["RIGHT.SV4DECODED", kChangedSave]]);
  await page.click("#MainMenu .menu:nth-child(3) > button");
  await page.click("#CompareMapElementsItem");
  await until(page, () => document.querySelectorAll("#ElementList tr").length === 3);
  await page.click("#ElementList tr:nth-child(2)", { button: "right" });
  await until(page, () => document.querySelector("#ElementListMenu").classList.contains("open"));
  await page.click("#ExportDifferencesItem");
  await until(page, () => document.querySelector("#ExportListDlg").open);
  await page.evaluate(() => (document.querySelector("#ExportNameEdit").value = "firefox.md"));
  await page.click("#ExportListOKBtn");
  const saved = await downloaded(downloads, "firefox.md");
  assert.equal(readFileSync(saved, "utf8"), cliOutput("diff", "--elements", "LEFT.SV4DECODED", "RIGHT.SV4DECODED", "--format", "markdown"));
  assert.deepEqual(problems, []);
  await page.close();
});
