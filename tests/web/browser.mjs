// Debian's chromium, headless, driven by playwright-core: nothing is
// downloaded, and the browser itself is kept from reaching the network.
import { existsSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

// playwright-core is pinned by the page's package lock, in web/.
const { chromium } = createRequire(new URL("../../web/package.json", import.meta.url))("playwright-core");

export function launch(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.PKBRLE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    acceptDownloads: true,
    viewport: { width: 800, height: 520 },
    args: [
      "--no-sandbox", // run as root in CI
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-gpu",
      "--disable-quic",
    ],
  });
}

// A fresh page at `url`, ready for input, with every console error, page
// error and request it makes from then on.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(url);
  await page.waitForSelector("body[data-ready]");
  return { page, problems, requests };
}

// Debian's firefox-esr, headless, driven over WebDriver BiDi by puppeteer-core
// (it downloads no browser); downloads go straight into `downloads`.
export function launchFirefox(profile, downloads) {
  const puppeteer = createRequire(new URL("../../web/package.json", import.meta.url))("puppeteer-core");
  return puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.PKBRLE_FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      "browser.download.folderList": 2,
      "browser.download.dir": downloads,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.helperApps.neverAsk.saveToDisk": "application/octet-stream",
    },
  });
}

// Polls `condition(argument)` in the page until it holds (the page's policy
// refuses waitForFunction's eval); fails after `timeout` ms.
export async function until(page, condition, argument, timeout = 30_000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(condition, argument))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${condition} (${argument})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
// Whether the page has answered its last command (for until).
export const idle = () => !document.body.classList.contains("busy");

// The file `name` once Firefox has finished downloading it into `downloads`: its path.
export async function downloaded(downloads, name, timeout = 30_000) {
  const saved = join(downloads, name);
  const end = Date.now() + timeout;
  while (!(existsSync(saved) && readdirSync(downloads).every((file) => !file.endsWith(".part")))) {
    if (Date.now() > end) throw new Error(`no download of ${name}: ${readdirSync(downloads)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return saved;
}
