// How big the HTML view's page is and how soon it shows its first frame in
// headless Chromium, on a generated planted-partition graph (or on a page
// given). A measurement, not a test: it prints the figures and asserts nothing.
//   node bench/html_view_load.mjs BUILD_DIR [NODES EDGES [ALGORITHM]]
//   node bench/html_view_load.mjs BUILD_DIR --page FILE.html
// NODES 100000 and EDGES 500000 by default; ALGORITHM "LinLog Multilevel".
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";

const [buildArgument, ...rest] = process.argv.slice(2);
const build = buildArgument && path.resolve(buildArgument);
if (!build) {
  console.error("usage: node bench/html_view_load.mjs BUILD_DIR [NODES EDGES [ALGORITHM] | --page FILE.html]");
  process.exit(2);
}
const folder = mkdtempSync(path.join(tmpdir(), "velto-html-bench-"));
process.on("exit", () => rmSync(folder, { recursive: true, force: true }));

/** Node-link JSON: groups of 100 nodes, 90 % of the edges inside a group. Seeded, so runs repeat. */
function plantedPartition(nodes, edges) {
  let state = 12345;
  const random = () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);
  const size = 100;
  const parts = ['{"directed":false,"nodes":['];
  for (let i = 0; i < nodes; i++) parts.push(`${i ? "," : ""}{"id":"v${i}","group":${Math.floor(i / size)}}`);
  parts.push('],"links":[');
  for (let e = 0; e < edges; e++) {
    const u = Math.floor(random() * nodes);
    const inside = random() < 0.9;
    const base = Math.floor(u / size) * size;
    let v = inside ? base + Math.floor(random() * Math.min(size, nodes - base)) : Math.floor(random() * nodes);
    if (v === u) v = (u + 1) % nodes;
    parts.push(`${e ? "," : ""}{"source":"v${u}","target":"v${v}"}`);
  }
  parts.push("]}");
  return parts.join("");
}

let page;
if (rest[0] === "--page") {
  page = rest[1];
} else {
  const nodes = Number(rest[0] ?? 100000);
  const edges = Number(rest[1] ?? 500000);
  const algorithm = rest[2] ?? "LinLog Multilevel";
  const input = path.join(folder, "graph.json");
  writeFileSync(input, plantedPartition(nodes, edges));
  page = path.join(folder, "graph.html");
  const started = Date.now();
  execFileSync(path.join(build, "bin", "velto-layout"),
    [input, "-q", "-a", algorithm, "-o", page, "--color-by", "group", "--report", "--groups", "group"],
    { stdio: ["ignore", "ignore", "inherit"] });
  console.log(`${nodes} nodes, ${edges} edges, ${algorithm}: velto-layout took ${(Date.now() - started) / 1000} s`);
}
console.log(`page: ${(statSync(page).size / 1e6).toFixed(2)} MB`);

const chromium = spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).stdout.trim();
const puppeteer = createRequire(path.join(build, "web", "node_modules", "noop.js"))("puppeteer-core");
// A fresh browser for every load, so that no load pays for the one before.
const launch = () => puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: [...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
for (let run = 1; run <= 3; run++) {
  const browser = await launch();
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1200, height: 800 });
  await tab.goto(`file://${page}`, { timeout: 120000 });
  await tab.waitForFunction(() => document.documentElement.dataset.veltoReady, { timeout: 120000, polling: 50 });
  const { firstFrameMs, timings } = await tab.evaluate(() => ({ firstFrameMs: window.veltoView.firstFrameMs, timings: window.veltoView.timings }));
  const seconds = (ms) => (ms / 1000).toFixed(2);
  console.log(`load ${run}: first frame ${seconds(firstFrameMs)} s after navigation (script started at ` +
    `${seconds(timings.start)} s; data decoded in ${seconds(timings.decode)} s, graph built in ` +
    `${seconds(timings.graph)} s, sigma set up in ${seconds(timings.renderer)} s)`);
  // The edges, when the page opened without them: time until they are drawn.
  if (!(await tab.$eval("#show-edges", (box) => box.checked))) {
    const shownMs = await tab.evaluate(() => {
      const started = performance.now();
      document.getElementById("show-edges").click();
      return new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started))));
    });
    console.log(`        edges drawn ${seconds(shownMs)} s after ticking the box`);
  }
  await browser.close();
}
