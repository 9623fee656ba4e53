// Bundles the viewer with esbuild into page.html and writes the page as a C++
// source that velto-layout compiles in, so the tool needs no file beside it.
//   node build.mjs NODE_MODULES_DIR OUTPUT_DIR
import { createRequire } from "node:module";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [modules, output] = process.argv.slice(2);
if (!modules || !output) {
  console.error("usage: node build.mjs NODE_MODULES_DIR OUTPUT_DIR");
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const esbuild = createRequire(path.join(modules, "package.json"))("esbuild");

const bundle = await esbuild.build({
  entryPoints: [path.join(here, "src", "viewer.js")],
  nodePaths: [modules],
  bundle: true,
  minify: true,
  format: "iife",
  target: "es2020",
  write: false,
  logLevel: "warning",
});
const script = bundle.outputFiles[0].text;
// Inside <script> the HTML parser ends the element at "</script" and changes
// state at "<!--", whatever JavaScript would make of them.
if (/<\/script|<!--/i.test(script)) throw new Error("the bundle holds </script or <!--, which cannot be inlined");

const template = readFileSync(path.join(here, "page.html"), "utf8");
for (const marker of ["@VELTO_DATA@", "@VELTO_SCRIPT@"])
  if (template.split(marker).length !== 2) throw new Error(`page.html must hold ${marker} once`);
const page = template.replace("@VELTO_SCRIPT@", () => script);
writeFileSync(path.join(output, "viewer.html"), page);

const bytes = Buffer.from(page, "utf8");
const lines = [];
for (let i = 0; i < bytes.length; i += 24)
  lines.push(Array.from(bytes.subarray(i, i + 24), (b) => `${b}`).join(","));
writeFileSync(
  path.join(output, "HtmlViewResource.cpp"),
  `// Made by web/build.mjs from web/page.html and the bundled viewer; do not edit.
#include "HtmlViewResource.h"

namespace {
const unsigned char PAGE[] = {
${lines.join(",\n")}};
} // namespace

std::string_view htmlViewPage() { return {reinterpret_cast<const char *>(PAGE), sizeof PAGE}; }
std::string_view htmlViewMissingReason() { return {}; }
`,
);
console.log(`viewer.html: ${bytes.length} bytes (script ${script.length})`);
