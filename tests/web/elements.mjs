// The map-element table as the page gets it from the core in WebAssembly,
// against the native command line's `elements` listing of the same file:
// every row of the table, read back into the listing's line, must be equal.
//   node elements.mjs FACTORY.js PKBRLE_CLI FILE...
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename } from "node:path";

const [factory, cli, ...files] = process.argv.slice(2);
const core = await createRequire(import.meta.url)(factory)();
const kinds = core.MapElementKindWords();

// "000018 #1 fence/wall slope=0 north=36 ... | FAULTS": the listing leaves out
// byte 1 and the verdict of a sound element, and names a field as JSON does
// ("Track element: 7" is "track_element=7"). With one kind shown a cell holds
// the value and the column's title names the field.
const listed = (cell) => cell.replace(/^(.+): /, (_, heading) => `${heading.toLowerCase().replace(/ (?=\d)/g, "").replaceAll(" ", "_")}=`);
function listingLine(cells, titles) {
  const [index, offset, kind, ...rest] = cells;
  const verdict = rest.pop();
  const named = rest.map((cell, n) => (cell && titles ? `${titles[3 + n]}: ${cell}` : cell));
  const fields = named.filter(Boolean).map(listed).filter((cell) => !cell.startsWith("byte1="));
  return [offset, `#${index}`, kind, ...fields].join(" ") + (verdict === "OK" ? "" : ` | ${verdict}`);
}

let compared = 0;
let failed = false;
for (const file of files) {
  const workspace = new core.PageWorkspace(() => {});
  workspace.Load(0, readFileSync(file), basename(file));
  // All rows, one kind, the faulty ones: as the table's filters give them.
  const filters = [
    [-1, false, []],
    [kinds.indexOf("surface"), false, ["--kind", "surface"]],
    [-1, true, ["--faulty"]],
  ];
  for (const [kind, faulty, options] of filters) {
    const rows = workspace.FilterElements(0, kind, faulty, false);
    const titles = kind >= 0 ? workspace.ElementColumns().map((column) => column.title) : null;
    const table = workspace.ElementRows(0, rows).map((row) => listingLine(row.cells, titles));
    let listing;
    try {
      listing = execFileSync(cli, ["elements", ...options, file], { encoding: "utf8", maxBuffer: 1 << 28 });
    } catch (error) {
      listing = error.stdout; // --faulty exits 1 when there is nothing to list
    }
    const expected = listing.split("\n").filter(Boolean);
    const first = table.findIndex((line, n) => line !== expected[n]);
    if (table.length !== expected.length || first >= 0) {
      failed = true;
      console.log(`elements: ${basename(file)} ${options.join(" ")}: the table has ${table.length} rows, the listing ${expected.length} lines`);
      if (first >= 0) console.log(`  table:   ${table[first]}\n  listing: ${expected[first]}`);
    }
    compared += table.length;
  }
  workspace.delete();
}
// A comparison of nothing would pass too.
if (compared < 1000) {
  console.log(`elements: only ${compared} rows compared`);
  failed = true;
}
if (failed) process.exit(1);
console.log(`elements: ${compared} table rows equal the command line's listing`);
