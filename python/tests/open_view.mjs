// Opens a notebook's output (the HTML of velto.show()'s View, an iframe
// holding the page) in headless Chromium, as a notebook front end shows it,
// and prints what the view inside shows as JSON: whether it started, its
// node and edge counts, its legend, whether its report panel shows and any
// console errors.
//   node open_view.mjs FILE   (VELTO_NODE_MODULES: the build's npm packages)
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const { findChromium, launchChromium, watchProblems } =
  await import(path.join(here, "..", "..", "tests", "html", "chromium.mjs"));

const chromium = findChromium();
if (!chromium) {
  console.log(JSON.stringify({ skipped: "no chromium on PATH (bash scripts/deps.sh installs it)" }));
  process.exit(0);
}
const browser = await launchChromium(chromium, process.env.VELTO_NODE_MODULES);
try {
  const page = await browser.newPage();
  const problems = [];
  watchProblems(page, problems);
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(`file://${path.resolve(process.argv[2])}`);
  const frame = await (await page.waitForSelector("iframe")).contentFrame();
  await frame.waitForFunction(() => document.documentElement.dataset.veltoReady, { timeout: 60000 });
  const shown = await frame.evaluate(() => ({
    ready: document.documentElement.dataset.veltoReady,
    nodes: window.veltoView.graph.order,
    edges: window.veltoView.graph.size,
    legend: [...document.querySelectorAll("#legend .legend-line")].map((line) => line.textContent),
    width: window.veltoView.renderer.getDimensions().width,
    reportShown: !document.getElementById("report").hidden,
  }));
  console.log(JSON.stringify({ ...shown, problems }));
} finally {
  await browser.close();
}
