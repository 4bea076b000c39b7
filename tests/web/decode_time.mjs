// The page's Decode of one packed file in headless chromium, from the click
// to the decoded pane, on a fresh page each run: the median of the runs.
//   node decode_time.mjs PAGE FILE.sv4 [RUNS]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launch, openPage } from "./browser.mjs";

const [pagePath, file, runs = "5"] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), "pkbrle-decode-"));
const browser = await launch(profile);
// Polled by evaluate: the page's policy refuses waitForFunction's eval.
async function until(page, condition) {
  while (!(await page.evaluate(condition))) await new Promise((resolve) => setTimeout(resolve, 5));
}

const times = [];
for (let run = 0; run < Number(runs); run++) {
  const { page, problems } = await openPage(browser, pathToFileURL(pagePath).href);
  const chooser = page.waitForEvent("filechooser");
  await page.click("#OpenLeftBtn");
  await (await chooser).setFiles(file);
  await until(page, () => !document.querySelector("#DecodeLeftBtn").disabled);
  const started = Date.now();
  await page.click("#DecodeLeftBtn");
  await until(page, () => document.querySelector("#DecodeLeftBtn").disabled && !document.body.classList.contains("busy"));
  times.push(Date.now() - started);
  if (problems.length) throw new Error(problems.join("\n"));
  await page.close();
}
await browser.close();
rmSync(profile, { recursive: true, force: true });
times.sort((a, b) => a - b);
console.log(`decode: median ${times[Math.floor(times.length / 2)]} ms of ${times.length} (${times.join(" ")})`);
