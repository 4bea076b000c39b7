// Tools > Find Value... and the Data Inspector panel of the page, in headless
// Debian chromium (playwright-core) and firefox (puppeteer-core), driven as a
// user would: a planted u16 found in both panes in pkbrle-cli's order and
// stepped through with F3 and Shift+F3, a range, values refused with their
// reason; the inspector's readings at a cell of both panes, an s32 typed into
// the right pane as one edit and undone.
// Run: node --test values.test.mjs with PKBRLE_PAGE and PKBRLE_CLI set
// (PKBRLE_SHOTS, a folder, keeps screenshots of the dialog and the panel).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { isDeepStrictEqual } from "node:util";
import { launch, openPage, until } from "./browser.mjs";

const puppeteer = createRequire(new URL("../../web/package.json", import.meta.url))("puppeteer-core");
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-values-"));
const shots = process.env.PKBRLE_SHOTS;
const file = (name) => join(work, name);

// 1000 as u16 at 0x20 (left), 0x130 (right) and 0x500 (both); 1001 at the odd
// 0x41 (right) and 1050 at 0x2A0 (left), for a range with and without Aligned.
// For the inspector, the bytes of the core's own inspector test: at offset 1 the
// left holds FE FF FF FF 00 00 C0 3F 42, the right FE FF 7F FF and ends there.
before(() => {
  const left = new Uint8Array(0x600);
  const right = new Uint8Array(0x600);
  for (const [image, at, value] of [[left, 0x20, 1000], [right, 0x130, 1000], [left, 0x500, 1000], [right, 0x500, 1000], [right, 0x41, 1001], [left, 0x2a0, 1050]])
    image.set([value & 0xff, value >> 8], at);
  writeFileSync(file("OLD.SV4DECODED"), left);
  writeFileSync(file("NEW.SV4DECODED"), right);
  writeFileSync(file("INL.SV4DECODED"), Uint8Array.of(0x41, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0xc0, 0x3f, 0x42));
  writeFileSync(file("INR.SV4DECODED"), Uint8Array.of(0x41, 0xfe, 0xff, 0x7f, 0xff));
});
after(() => rmSync(work, { recursive: true, force: true }));

// What each browser's driver does differently; everything else both speak alike.
const browsers = {
  chromium: {
    start: () => launch(file("chromium")),
    open: async (page, button, path) => {
      const chooser = page.waitForEvent("filechooser");
      await page.click(button);
      await (await chooser).setFiles(path);
    },
    size: (page, size) => page.setViewportSize(size),
  },
  firefox: {
    start: () =>
      puppeteer.launch({ browser: "firefox", executablePath: process.env.PKBRLE_FIREFOX || "/usr/bin/firefox-esr", headless: true, userDataDir: file("firefox") }),
    open: async (page, button, path) => {
      await page.click(button);
      await (await page.$("#FileInput")).uploadFile(path);
    },
    size: (page, size) => page.setViewport(size),
  },
};


// No command running and no dialog open, a task after the last dialog closed (its close event runs the command).
async function idle(page) {
  await until(page, () => !document.querySelector("dialog:modal"));
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  await until(page, () => !document.body.classList.contains("busy"));
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// Types over the whole text of the input `selector`.
async function typeInto(page, selector, text) {
  await page.$eval(selector, (input) => {
    input.focus();
    input.select();
  });
  await page.keyboard.type(text);
}

async function tool(page, item) {
  await page.click("#MainMenu .menu:nth-child(3) > button");
  await page.click(`#${item}`);
}

for (const [name, driver] of Object.entries(browsers)) {
  describe(`in ${name}`, () => {
    let browser;
    before(async () => (browser = await driver.start()));
    after(async () => browser?.close());

    async function openPair(leftName, rightName) {
      const opened = await openPage(browser, pageUrl);
      await driver.size(opened.page, { width: 1280, height: 800 });
      await driver.open(opened.page, "#OpenLeftBtn", file(leftName));
      await until(opened.page, (n) => document.querySelector("#EditLeftFileName").value === n, leftName);
      await driver.open(opened.page, "#OpenRightBtn", file(rightName));
      await until(opened.page, (n) => document.querySelector("#EditRightFileName").value === n, rightName);
      return opened;
    }

    // Where the page stands: its first address, the framed cells of each pane.
    const seen = (page) =>
      page.evaluate(() => [
        document.querySelector("#RowAddressStringGrid span").textContent,
        ...["#LeftStringGrid", "#RightStringGrid"].map((grid) =>
          Array.from(document.querySelectorAll(`${grid} span.match`), (cell) => Number(cell.dataset.index))),
      ]);

    // Where the page stands once it shows `expected` (the command ran), or after waiting for it.
    async function settled(page, expected) {
      const end = Date.now() + 10_000;
      let now = await seen(page);
      while (!isDeepStrictEqual(now, expected) && Date.now() < end) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        now = await seen(page);
      }
      return now;
    }

    // Find Value with `typed`, the boxes in `checked` ticked and the others not; Enter in the value,
    // or in the last box ticked (Enter is OK from any control, as in the window).
    async function findValue(page, typed, checked = []) {
      await tool(page, "FindValueItem");
      await until(page, () => document.querySelector("#FindValueDlg").open);
      await typeInto(page, "#ValueEdit", typed);
      for (const box of ["SignedBox", "BigEndianBox", "FloatBox", "AlignedBox"])
        if ((await page.$eval(`#${box}`, (input) => input.checked)) !== checked.includes(box)) await page.click(`#${box}`);
      if (checked.length) await page.$eval(`#${checked[checked.length - 1]}`, (box) => box.focus());
      await press(page, "Enter");
    }

    // Find Next or Find Previous; a "not found" box is answered and its text given back.
    async function step(page, modifier) {
      await press(page, "F3", modifier);
      await until(page, () => !document.body.classList.contains("busy") || document.querySelector("#MessageDlg").open);
      if (!(await page.evaluate(() => document.querySelector("#MessageDlg").open))) return seen(page);
      const text = await page.$eval("#MessageText", (p) => p.textContent);
      await press(page, "Enter");
      await idle(page);
      return [text, ...(await seen(page)).slice(1)];
    }

    test("Find Value: a u16 in both panes in pkbrle-cli's order, stepped with F3 and Shift+F3, framed", async () => {
      const { page, problems } = await openPair("OLD.SV4DECODED", "NEW.SV4DECODED");
      await tool(page, "FindValueItem");
      await until(page, () => document.querySelector("#FindValueDlg").open);
      assert.equal(await page.evaluate(() => document.activeElement.id), "ValueEdit", "the value takes the focus first");
      const widths = await page.$eval("#WidthBox", (box) => [Array.from(box.options, (option) => option.textContent), box.selectedIndex]);
      assert.deepEqual(widths, [["1 (8 bits)", "2 (16 bits)", "4 (32 bits)", "8 (64 bits)"], 1]);

      // A float takes 4 or 8 bytes and no sign; the other boxes come back with it off.
      const choices = () =>
        page.evaluate(() => [document.querySelector("#WidthBox").selectedIndex, Array.from(document.querySelector("#WidthBox").options, (o) => o.disabled), document.querySelector("#SignedBox").disabled]);
      await page.click("#FloatBox");
      await until(page, () => document.querySelector("#SignedBox").disabled);
      assert.deepEqual(await choices(), [2, [true, true, false, false], true]);
      await page.click("#FloatBox");
      await until(page, () => !document.querySelector("#SignedBox").disabled);
      assert.deepEqual(await choices(), [2, [false, false, false, false], false]);
      await page.$eval("#WidthBox", (box) => {
        box.selectedIndex = 1;
        box.dispatchEvent(new Event("change"));
      });

      // A value that does not fit: the reason under the value, the dialog stays; typing hides it.
      await typeInto(page, "#ValueEdit", "70000");
      await press(page, "Enter");
      await until(page, () => !document.querySelector("#FindValueReasonLabel").hidden);
      assert.equal(await page.$eval("#FindValueReasonLabel", (p) => p.textContent), "'70000' does not fit in u16");
      assert.ok(await page.evaluate(() => document.querySelector("#FindValueDlg").open));
      if (shots) await page.screenshot({ path: join(shots, `find-value-${name}.png`) });
      await typeInto(page, "#ValueEdit", "1000");
      assert.ok(await page.$eval("#FindValueReasonLabel", (p) => p.hidden));
      await page.click("#FindValueOKBtn");
      assert.deepEqual(await settled(page, ["000020", [0, 1], []]), ["000020", [0, 1], []]);

      // Find Next goes on from the match by offset, the left pane first at one offset, as pkbrle-cli lists them.
      const listed = execFileSync(process.env.PKBRLE_CLI, ["find", "--value", "1000", "--width", "2", "--all", file("OLD.SV4DECODED"), file("NEW.SV4DECODED")], { encoding: "utf8" });
      assert.deepEqual(listed.trim().split("\n").map((line) => line.replace(/ .*\//, " ")), ["000020 OLD.SV4DECODED", "000130 NEW.SV4DECODED", "000500 OLD.SV4DECODED", "000500 NEW.SV4DECODED"]);
      const steps = [];
      for (const modifier of [null, null, null, "Shift", "Shift", "Shift"]) steps.push(await step(page, modifier));
      assert.deepEqual(steps, [
        ["000130", [], [0, 1]],
        ["000500", [0, 1], []],
        ["Search string not found.", [0, 1], []],
        ["000130", [], [0, 1]],
        ["000020", [0, 1], []],
        ["Search string not found.", [0, 1], []],
      ]);

      // A row down and back, which ends the frame, then the same value again: the same match, framed again.
      await page.click('#HexViewScrollBar .arrow[data-code="1"]');
      assert.deepEqual(await settled(page, ["000030", [], []]), ["000030", [], []]);
      await page.click('#HexViewScrollBar .arrow[data-code="0"]');
      assert.deepEqual(await settled(page, ["000020", [], []]), ["000020", [], []]);
      await findValue(page, "1000");
      assert.deepEqual(await settled(page, ["000020", [0, 1], []]), ["000020", [0, 1], []]);

      // A range, every offset or aligned ones only, as pkbrle-cli finds it first; one upside down is refused.
      for (const [checked, args, expected] of [
        [[], [], ["000040", [], [1, 2]]],
        [["AlignedBox"], ["--aligned"], ["0002A0", [0, 1], []]],
      ]) {
        const cli = ["find", "--value", "1001..1100", "--width", "2", ...args, file("OLD.SV4DECODED"), file("NEW.SV4DECODED")];
        const [offset, path] = execFileSync(process.env.PKBRLE_CLI, cli, { encoding: "utf8" }).trim().split(" ");
        await findValue(page, "1001..1100", checked);
        const [address, left, right] = await settled(page, expected);
        assert.deepEqual([address, left, right], expected, checked.join());
        const framed = left.length ? ["OLD", left[0]] : ["NEW", right[0]];
        assert.deepEqual([Number.parseInt(offset, 16), path.endsWith(`${framed[0]}.SV4DECODED`)], [Number.parseInt(address, 16) + framed[1], true]);
      }
      await findValue(page, "1100..1001");
      await until(page, () => !document.querySelector("#FindValueReasonLabel").hidden);
      assert.equal(await page.$eval("#FindValueReasonLabel", (p) => p.textContent), "the range's first value is above its last");
      await press(page, "Escape");
      await idle(page);
      assert.deepEqual(await seen(page), ["0002A0", [0, 1], []], "nothing moves");
      assert.deepEqual(problems, []);
      await page.close();
    });

    test("Data Inspector: both panes' readings at the cell, differences yellow, an s32 written as one edit and undone", async () => {
      const { page, problems } = await openPair("INL.SV4DECODED", "INR.SV4DECODED");
      await tool(page, "DataInspectorItem");
      await until(page, () => document.querySelectorAll("#InspectorRows tr").length > 0);
      await page.click('#LeftStringGrid span[data-index="1"]');
      await until(page, () => document.querySelector("#AddressLabel").textContent === "Offset 000001");
      const rows = () =>
        page.$$eval("#InspectorRows tr", (trs) => trs.map((tr) => [tr.cells[0].textContent, tr.cells[1].firstChild.value, tr.cells[2].firstChild.value, tr.cells[1].classList.contains("y")]));
      // As the core's inspector test reads the same bytes (a reading the pane cannot hold is empty).
      const expected = [
        ["u8", "254", "254", false], ["s8", "-2", "-2", false],
        ["u16", "65534", "65534", false], ["s16", "-2", "-2", false],
        ["u16be", "65279", "65279", false], ["s16be", "-257", "-257", false],
        ["u32", "4294967294", "4286578686", true], ["s32", "-2", "-8388610", true],
        ["u32be", "4278190079", "4278157311", true], ["s32be", "-16777217", "-16809985", true],
        ["u64", "4593671624212873214", "", false], ["s64", "4593671624212873214", "", false],
        ["u64be", "18374686475376705599", "", false], ["s64be", "-72057598332846017", "", false],
        ["f32", "-nan", "-3.4028233e+38", true], ["f32be", "-1.7014117e+38", "-1.6980887e+38", true],
        ["f64", "0.1250001192092895", "", false], ["f64be", "-5.486121452835854e+303", "", false],
        ["bits", "11111110", "11111110", false], ["text", ".......?B", "....", true],
      ];
      assert.deepEqual(await rows(), expected);
      const looks = (row, pane) =>
        page.$eval(`#InspectorRows tr:nth-child(${row + 1}) td:nth-child(${pane + 2})`, (td) => [getComputedStyle(td).backgroundColor, td.firstChild.readOnly]);
      assert.deepEqual(await looks(7, 1), ["rgb(255, 255, 0)", false], "s32 differs, and can be typed over");
      assert.deepEqual(await looks(11, 1), ["rgba(0, 0, 0, 0)", true], "no s64 in the right pane");
      assert.deepEqual(await looks(19, 0), ["rgb(255, 255, 0)", true], "the text is read only");

      // -2 typed as the right pane's s32: its four bytes, one edit; one Undo takes it back.
      const rightCells = () => page.$$eval("#RightStringGrid span", (cells) => cells.slice(1, 5).map((cell) => cell.textContent));
      await typeInto(page, "input[aria-label='s32 right']", "-2");
      if (shots) await page.screenshot({ path: join(shots, `data-inspector-typed-${name}.png`) });
      await press(page, "Enter");
      await until(page, () => document.querySelector("#EditRightFileName").classList.contains("edited") && !document.body.classList.contains("busy"));
      assert.deepEqual(await rightCells(), ["FE", "FF", "FF", "FF"]);
      await until(page, () => document.querySelector("input[aria-label='s32 right']").value === "-2");
      assert.deepEqual((await rows())[7], ["s32", "-2", "-2", false]);
      assert.equal(await page.$eval("#InspectorReasonLabel", (p) => p.textContent), "");
      if (shots) await page.screenshot({ path: join(shots, `data-inspector-written-${name}.png`) });
      await press(page, "z", "Control");
      await until(page, () => !document.querySelector("#EditRightFileName").classList.contains("edited") && !document.body.classList.contains("busy"));
      assert.deepEqual(await rightCells(), ["FE", "FF", "7F", "FF"]);
      assert.deepEqual(await rows(), expected);
      assert.ok(await page.$eval("#UndoItem", (item) => item.disabled), "one edit, one Undo");

      // A value that does not fit is refused with the reason; the reading stays as it is.
      await typeInto(page, "input[aria-label='u8 right']", "300");
      await press(page, "Enter");
      await until(page, () => document.querySelector("#InspectorReasonLabel").textContent === "'300' does not fit in u8");
      await until(page, () => document.querySelector("input[aria-label='u8 right']").value === "254");
      assert.ok(!(await page.$eval("#EditRightFileName", (box) => box.classList.contains("edited"))));

      // It follows the selected cell: the next one, a key away.
      await page.click('#LeftStringGrid span[data-index="1"]');
      await press(page, "ArrowRight");
      await until(page, () => document.querySelector("#AddressLabel").textContent === "Offset 000002");
      assert.deepEqual((await rows())[0], ["u8", "255", "255", false]);
      assert.deepEqual(problems, []);
      await page.close();
    });
  });
}
