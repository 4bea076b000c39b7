// The browser edition's figures in headless chromium: the time to the first
// painted page, the time from a scroll to its painted page, and a screenshot
// of two decoded saves with a difference in view.
//   node measure.mjs PAGE LEFT.sv4 RIGHT.sv4 SCREENSHOT.png
import { mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launch, openPage } from "./browser.mjs";

const [pagePath, left, right, screenshot] = process.argv.slice(2);
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const profile = mkdtempSync(join(tmpdir(), "pkbrle-measure-"));
const browser = await launch(profile);

async function until(page, condition) {
  while (!(await page.evaluate(condition))) await new Promise((resolve) => setTimeout(resolve, 20));
}

const firstPage = [];
for (let run = 0; run < 5; run++) {
  const { page } = await openPage(browser, pathToFileURL(pagePath).href);
  firstPage.push(await page.evaluate(() => performance.getEntriesByName("first-page")[0].startTime));
  await page.close();
}

const { page, problems } = await openPage(browser, pathToFileURL(pagePath).href);
for (const [button, file] of [["#OpenLeftBtn", left], ["#OpenRightBtn", right]]) {
  const chooser = page.waitForEvent("filechooser");
  await page.click(button);
  await (await chooser).setFiles(file);
}
await page.click("#DecodeLeftBtn");
await page.click("#DecodeRightBtn");
await until(page, () => document.querySelector("#DecodeRightBtn").disabled && !document.body.classList.contains("busy"));

// From the scroll's input event to the end of painting the new page, the
// paint alone (between the page's marks around it), and to the next frame,
// the one that shows the new page.
const scrollPaint = [];
const paintOnly = [];
const toFrame = [];
for (let run = 0; run < 101; run++) {
  const times = await page.evaluate(async () => {
    const marks = (name) => performance.getEntriesByName(name);
    const before = marks("painted").length;
    const address = document.querySelector("#RowAddressStringGrid span").textContent;
    const start = performance.now();
    document.querySelector("#HexViewScrollBar .arrow[data-code='1']").click();
    while (marks("painted").length === before) await new Promise((resolve) => setTimeout(resolve, 0));
    const frame = await new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const end = marks("painted").at(-1).startTime;
    if (document.querySelector("#RowAddressStringGrid span").textContent === address) throw new Error("no scroll");
    return [end - start, end - marks("painting").at(-1).startTime, frame - start];
  });
  scrollPaint.push(times[0]);
  paintOnly.push(times[1]);
  toFrame.push(times[2]);
}

await page.click("#ScanDownBtn");
await until(page, () => document.querySelectorAll("#LeftStringGrid span.y").length > 0);
await page.screenshot({ path: screenshot });
await browser.close();
rmSync(profile, { recursive: true, force: true });

console.log(`page: ${statSync(pagePath).size} bytes`);
console.log(`first painted page: median ${median(firstPage).toFixed(0)} ms of ${firstPage.length} loads`);
const figure = (values) => `median ${median(values).toFixed(1)} ms, worst ${Math.max(...values).toFixed(1)} ms of ${values.length}`;
console.log(`scroll to painted page: ${figure(scrollPaint)}`);
console.log(`painting the page alone: ${figure(paintOnly)}`);
console.log(`scroll to the next frame after the paint: ${figure(toFrame)}`);
if (problems.length) console.log(`page problems: ${problems.join("; ")}`);
