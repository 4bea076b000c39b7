// Puts the page together: page/index.html with the stylesheet, the page's
// scripts and the worker (both wasm factories, the portable core's and the
// SIMD128 core's, and page/worker.js, which picks one) inlined, so the one
// file works opened straight from disk.
// Usage: bundle.mjs PORTABLE_FACTORY SIMD128_FACTORY OUTPUT
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [portablePath, simdPath, outputPath] = process.argv.slice(2);
const page = join(dirname(fileURLToPath(import.meta.url)), "page");
const read = (name) => readFileSync(join(page, name), "utf8");
// A closing script tag inside inlined code would end the element early.
const inline = (code) => code.replaceAll("</script", "<\\/script");

const worker = [readFileSync(portablePath, "utf8"), readFileSync(simdPath, "utf8"), read("worker.js")].join("\n");
const html = read("index.html")
  .replace("/*STYLE*/", () => read("page.css"))
  .replace("/*WORKER*/", () => inline(worker))
  // One module: the page's script and, after it, its table, its labels panel, its grids, its patch
  // commands, its watch, its selection and copies, Find Value and the Data Inspector, the rule that
  // places its panels, and its fit to the browser's window (last: it reads the others' windows).
  .replace("/*PAGE*/", () =>
    inline(["page.js", "elements.js", "labels.js", "grids.js", "patches.js", "watch.js", "copy.js", "values.js", "place.js", "fit.js"]
      .map(read).join("\n")));
writeFileSync(outputPath, html);
