// File > Watch File... in headless Debian chromium, through a stand-in for the
// browser's file handles: the chooser answers a handle whose getFile() gives
// whatever version of a packed save the test put there last, or fails as the
// browser does for a file gone or no longer allowed.
// Run: node --test watch.test.mjs with PKBRLE_PAGE and PKBRLE_CLI set.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { idle, launch, openPage, until } from "./browser.mjs";

const cli = process.env.PKBRLE_CLI;
const pageUrl = pathToFileURL(process.env.PKBRLE_PAGE).href;
const work = mkdtempSync(join(tmpdir(), "pkbrle-watch-"));
let browser;

// Three versions of a saved game, each packed by the command line: the second
// changes the byte at 0x1234, the third also the one at 0x1236.
const images = [];
const packed = [];
before(async () => {
  const image = new Uint8Array(40_000);
  for (let i = 0; i < image.length; i++) image[i] = (i * 7) % 251 < 200 ? 0 : i % 256;
  images.push(image, image.slice());
  images[1][0x1234] ^= 0x5a;
  images.push(images[1].slice());
  images[2][0x1236] ^= 0x0f;
  images.forEach((bytes, version) => {
    const name = join(work, `v${version}`);
    writeFileSync(`${name}.img`, bytes);
    execFileSync(cli, ["encode", "--kind", "sv4", `${name}.img`, "-o", `${name}.sv4`]);
    packed.push(Array.from(readFileSync(`${name}.sv4`)));
  });
  browser = await launch(join(work, "profile"));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const messageShown = (page) => page.locator("#MessageDlg[open] #MessageText");
const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, "0");
const cells = (page, grid) => page.$$eval(`#${grid} span`, (spans) => spans.map((span) => span.textContent));
const yellow = (page) => page.$$eval("#LeftStringGrid span.y", (spans) => spans.map((span) => Number(span.dataset.index)));
const firstAddress = (page) => page.locator("#RowAddressStringGrid span").first().textContent();

// The browser's chooser and file handle, stood in for. window.watched counts
// the looks (getFile calls) and the most of them at once; `delay` makes each
// look last that long; `failing` makes the next `failLooks` looks (every look
// when 0) fail with that DOMException; `cancel` makes the next chooser end as
// the user's Cancel does.
async function standIn(page) {
  await page.evaluate(() => {
    const watched = { file: null, looks: 0, inFlight: 0, most: 0, delay: 0, failing: null, failLooks: 0 };
    window.watched = watched;
    const handle = {
      kind: "file",
      name: "PARK.SV4",
      async getFile() {
        watched.looks++;
        watched.most = Math.max(watched.most, ++watched.inFlight);
        await new Promise((resolve) => setTimeout(resolve, watched.delay));
        watched.inFlight--;
        if (watched.failing) {
          const error = new DOMException("The request is not allowed.", watched.failing);
          if (watched.failLooks > 0 && --watched.failLooks === 0) watched.failing = null;
          throw error;
        }
        return watched.file;
      },
    };
    window.showOpenFilePicker = async () => {
      if (!watched.cancel) return [handle];
      watched.cancel = false;
      throw new DOMException("The user aborted a request.", "AbortError");
    };
  });
}

// The file as the handle gives it from now on: version `version`'s packed bytes, written at `time`.
const putVersion = (page, version, time) =>
  page.evaluate(
    ({ bytes, time }) => (window.watched.file = new File([new Uint8Array(bytes)], "PARK.SV4", { lastModified: time })),
    { bytes: packed[version], time },
  );

async function startWatching(page) {
  await page.click("text=File");
  await page.click("#WatchFileItem");
}

// Waits until the right pane holds `version`'s byte at 0x1234 and 0x1236 and the page is idle.
async function untilRightShows(page, version) {
  const want = [hex(images[version][0x1234]), hex(images[version][0x1236])];
  await until(
    page,
    (want) => {
      const spans = document.querySelectorAll("#RightStringGrid span");
      return spans[4].textContent === want[0] && spans[6].textContent === want[1] && !document.body.classList.contains("busy");
    },
    want,
  );
}

test("Watch File... shows each new version beside the one before, at its first change; Stop Watching ends the looks", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await standIn(page);
  assert.equal(await page.locator("#StopWatchingItem").isDisabled(), true, "disabled until a watch runs");
  await putVersion(page, 0, 1000);
  // The chooser cancelled: no word, no watch.
  await page.evaluate(() => (window.watched.cancel = true));
  await startWatching(page);
  await until(page, () => !window.watched.cancel);
  await until(page, idle);
  assert.equal(await page.locator("#MessageDlg[open]").count(), 0);
  assert.equal(await page.locator("#StopWatchingItem").isDisabled(), true);
  await startWatching(page);
  // The first version at once, decoded, in both panes.
  await until(page, () => document.querySelector("#EditRightFileName").value !== "");
  await until(page, idle);
  assert.equal(await page.locator("#StopWatchingItem").isEnabled(), true);
  assert.equal(await page.locator("#MessageDlg[open]").count(), 0);
  const name = await page.inputValue("#EditLeftFileName");
  assert.equal(await page.inputValue("#EditRightFileName"), name);
  assert.notEqual(name, "PARK.SV4", "the decoded version's name");
  assert.deepEqual(await cells(page, "LeftStringGrid"), await cells(page, "RightStringGrid"));

  // Looks that last longer than the time between them still come one at a time.
  await page.evaluate(() => (window.watched.delay = 700));
  await putVersion(page, 1, 2000);
  await untilRightShows(page, 1);
  assert.equal(await firstAddress(page), "001230", "the page at the first change");
  const [left, right] = [await cells(page, "LeftStringGrid"), await cells(page, "RightStringGrid")];
  assert.deepEqual([left[4], right[4]], [hex(images[0][0x1234]), hex(images[1][0x1234])], "older left, newer right");
  assert.deepEqual(await yellow(page), [4]);
  assert.equal(await page.evaluate(() => window.watched.most), 1, "no look overlaps another");

  await page.evaluate(() => (window.watched.delay = 0));
  await page.click("text=File");
  await page.click("#StopWatchingItem");
  assert.equal(await page.locator("#StopWatchingItem").isDisabled(), true);
  const looks = await page.evaluate(() => window.watched.looks);
  await putVersion(page, 2, 3000);
  await pause(2000);
  // At most the look under way when Stop Watching came.
  assert.ok((await page.evaluate(() => window.watched.looks)) <= looks + 1, "no more looks");
  assert.equal((await cells(page, "RightStringGrid"))[6], hex(images[1][0x1236]), "a later version is not taken");
  assert.deepEqual(problems, []);
  await page.close();
});

test("unsaved edits are offered for saving before a version replaces them; a version kept then is the next one's left", async () => {
  const { page, problems } = await openPage(browser, pageUrl);
  await standIn(page);
  await putVersion(page, 0, 1000);
  await startWatching(page);
  await until(page, () => document.querySelector("#EditRightFileName").value !== "");
  await until(page, idle);
  await page.click("#LeftStringGrid span >> nth=17");
  await page.keyboard.type("ab");
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector("#EditLeftFileName").classList.contains("edited"));
  const name = await page.inputValue("#EditLeftFileName");

  await putVersion(page, 1, 2000);
  await messageShown(page).waitFor();
  assert.equal(await messageShown(page).textContent(), `Save changes to ${name}?`);
  await page.click("#MessageButtons button >> text=Cancel");
  await until(page, idle);
  assert.equal((await cells(page, "LeftStringGrid"))[17], "AB", "the edit stays");
  assert.equal(await firstAddress(page), "000000", "the page stays");

  // The next version, with the edits discarded: beside the one kept, not the one shown before.
  await putVersion(page, 2, 3000);
  await messageShown(page).waitFor();
  await page.click("#MessageButtons button >> text=Discard");
  await untilRightShows(page, 2);
  assert.equal(await firstAddress(page), "001230");
  assert.equal((await cells(page, "LeftStringGrid"))[4], hex(images[1][0x1234]), "the kept version on the left");
  assert.deepEqual(await yellow(page), [6], "only what changed since the kept version");
  assert.equal(await page.locator("#EditLeftFileName.edited").count(), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a file gone or unreadable ends the watch with the window's words; gone between two writes does not", async () => {
  const cases = [
    { failing: "NotFoundError", message: "PARK.SV4 was deleted: watching stopped" },
    { failing: "NotAllowedError", message: "Cannot open file PARK.SV4.\nThe request is not allowed." },
    // A new version whose bytes the browser will not give, at two tries.
    { unreadable: true, message: "Cannot open file PARK.SV4.\nThe file could not be read." },
    // Deleted and written anew: one look finds nothing, the next the new version.
    { failing: "NotFoundError", failLooks: 1, message: null },
  ];
  for (const { failing = null, failLooks = 0, unreadable = false, message } of cases) {
    const { page, problems } = await openPage(browser, pageUrl);
    await standIn(page);
    await putVersion(page, 0, 1000);
    await startWatching(page);
    await until(page, () => document.querySelector("#EditRightFileName").value !== "");
    await page.evaluate((failure) => Object.assign(window.watched, failure), { failing, failLooks });
    if (unreadable)
      await page.evaluate(() => {
        const file = new File([new Uint8Array(8)], "PARK.SV4", { lastModified: 5000 });
        file.arrayBuffer = () => Promise.reject(new DOMException("The file could not be read.", "NotReadableError"));
        window.watched.file = file;
      });
    if (message === null) {
      await putVersion(page, 1, 2000);
      await untilRightShows(page, 1);
      assert.equal(await page.locator("#StopWatchingItem").isEnabled(), true, failing);
      assert.equal(await page.locator("#MessageDlg[open]").count(), 0);
    } else {
      await messageShown(page).waitFor();
      assert.equal(await messageShown(page).textContent(), message);
      assert.equal(await page.locator("#StopWatchingItem").isDisabled(), true, message);
      await page.click("#MessageButtons button");
      const looks = await page.evaluate(() => window.watched.looks);
      await pause(1500);
      assert.equal(await page.evaluate(() => window.watched.looks), looks, `${message}: no more looks`);
    }
    assert.deepEqual(problems, [], message);
    await page.close();
  }
});
