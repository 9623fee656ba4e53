// The HTML view in headless Chromium, as a user opens it from disk: no
// console errors, every node drawn and coloured, labels that cover nothing,
// search, hover, legend, report panel and the edge toggle. Driven by puppeteer-core from the npm
// packages that the build installed (web/package-lock.json).
//   VELTO_LAYOUT_EXE, VELTO_NODE_MODULES, VELTO_HTML_VIEW (ON/OFF), VELTO_EXAMPLES_DIR
// Exit status 77 (skipped) when no Chromium is installed.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";

import { findChromium, launchChromium, watchProblems } from "./chromium.mjs";

const exe = process.env.VELTO_LAYOUT_EXE;
const football = path.join(process.env.VELTO_EXAMPLES_DIR, "football.graphml");
const folder = mkdtempSync(path.join(tmpdir(), "velto-html-"));
process.on("exit", () => rmSync(folder, { recursive: true, force: true }));

function layout(...args) {
  return spawnSync(exe, args, { encoding: "utf8" });
}

if (process.env.VELTO_HTML_VIEW !== "ON") {
  // A build without the view says so before the run and writes nothing.
  test("a build without the HTML view refuses -o NAME.html", () => {
    const page = path.join(folder, "x.html");
    const result = layout(football, "-o", page);
    assert.equal(result.status, 2);
    assert.match(result.stderr, /^velto-layout: output ".*x\.html": this build of velto-layout has no HTML view: /);
    assert.equal(existsSync(page), false);
  });
} else {
  const chromium = findChromium();
  if (!chromium) {
    console.log("skipped: no chromium on PATH (bash scripts/deps.sh installs Debian's chromium)");
    process.exit(77);
  }
  pageTests(chromium);
}

function pageTests(chromium) {
  const file = path.join(folder, "football.html");
  const report = path.join(folder, "report.json");
  execFileSync(exe, [football, "-q", "-o", file, "--color-by", "value", "--groups", "value", "--report", report]);
  const expected = JSON.parse(readFileSync(report, "utf8"));

  let browser;
  let page;
  const problems = [];
  before(async () => {
    browser = await launchChromium(chromium, process.env.VELTO_NODE_MODULES);
    page = await browser.newPage();
    watchProblems(page, problems);
    await page.setViewport({ width: 1200, height: 800 });
    // Every text drawn on sigma's label layer, with the font it was drawn in.
    await page.evaluateOnNewDocument(() => {
      window.veltoLabelDraws = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, x, y, ...rest) {
        if (this.canvas.classList.contains("sigma-labels")) window.veltoLabelDraws.push({ text, x, y, font: this.font });
        return fillText.call(this, text, x, y, ...rest);
      };
    });
    await page.goto(`file://${file}`);
    await page.waitForFunction(() => document.documentElement.dataset.veltoReady, { timeout: 60000 });
  });
  after(async () => browser?.close());

  /** Where every node is drawn in the viewport, and the stage's size. */
  const nodePositions = () =>
    page.evaluate(() => {
      const { renderer, graph } = window.veltoView;
      const { width, height } = renderer.getDimensions();
      const nodes = graph.nodes().map((node) => {
        const shown = renderer.getNodeDisplayData(node);
        return { node, hidden: !shown || shown.hidden, ...renderer.framedGraphToViewport(shown) };
      });
      return { width, height, nodes };
    });

  describe("the football page", () => {
    test("opens from a file with WebGL and no console errors", async () => {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.veltoReady), "true");
      assert.deepEqual(problems, []);
    });

    test("draws every node inside the stage", async () => {
      const { width, height, nodes } = await nodePositions();
      assert.equal(nodes.length, expected.graph.nodes);
      assert.equal(await page.evaluate(() => window.veltoView.graph.size), expected.graph.edges);
      for (const n of nodes) {
        assert.equal(n.hidden, false, `node ${n.node} hidden`);
        assert.ok(n.x >= 0 && n.x <= width && n.y >= 0 && n.y <= height, `node ${n.node} at ${n.x}, ${n.y}`);
      }
    });

    test("the screenshot shows every node in its conference colour", async () => {
      // Within the viewport: a capture beyond it resizes the page and so the stage.
      const shot = await page.screenshot({ encoding: "base64", captureBeyondViewport: false });
      const { nodes } = await nodePositions();
      const seen = await page.evaluate(async (png, nodes) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        const hex = (i) => "#" + [0, 1, 2].map((k) => pixels[i + k].toString(16).padStart(2, "0")).join("");
        let coloured = 0;
        for (let i = 0; i < pixels.length; i += 4) if (hex(i) !== "#ffffff") coloured++;
        const atNodes = nodes.map((n) => hex(4 * (Math.round(n.y) * image.width + Math.round(n.x))));
        return { coloured, total: pixels.length / 4, atNodes };
      }, shot, nodes);
      assert.ok(seen.coloured > seen.total * 0.02, `only ${seen.coloured} pixels are not white`);
      const palette = new Set(await page.evaluate(() => window.veltoView.data.colours.legend.map((e) => e.colour)));
      assert.equal(palette.size, 12);
      for (const colour of seen.atNodes) assert.notEqual(colour, "#ffffff", "a node's centre is white");
      const shown = new Set(seen.atNodes.filter((colour) => palette.has(colour)));
      assert.equal(shown.size, 12, `conference colours seen at node centres: ${[...shown]}`);
    });

    test("the legend and the report panel show the twelve conferences, the silhouette and the progress", async () => {
      const legend = await page.$$eval("#legend .legend-line", (lines) => lines.map((l) => l.textContent));
      assert.deepEqual([...legend].sort(), expected.groups.list.map((g) => g.value).sort());
      const reportText = await page.$eval("#report-body", (e) => e.textContent);
      assert.match(reportText, new RegExp(`silhouette${String(Number(expected.groups.silhouette.toPrecision(4)))} by value, 12 groups`));
      const { progressStep, progressSteps } = expected.run;
      assert.match(reportText, new RegExp(` s, progress ${progressStep} of ${progressSteps} steps`));
    });

    test("labels cover no other label and no node disc, and the panel counts them", async () => {
      const { boxes, discs, shown } = await page.evaluate(async () => {
        const { renderer, graph } = window.veltoView;
        renderer.getCamera().setState({ x: 0.5, y: 0.5, ratio: 1 });
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        window.veltoLabelDraws = [];
        renderer.refresh();
        const context = document.createElement("canvas").getContext("2d");
        // The ink of each label as drawn: its glyphs' bounding box.
        const boxes = window.veltoLabelDraws.map(({ text, x, y, font }) => {
          context.font = font;
          const m = context.measureText(text);
          return { text, left: x - m.actualBoundingBoxLeft, right: x + m.actualBoundingBoxRight,
            top: y - m.actualBoundingBoxAscent, bottom: y + m.actualBoundingBoxDescent };
        });
        const discs = graph.nodes().map((node) => {
          const data = renderer.getNodeDisplayData(node);
          return { ...renderer.framedGraphToViewport(data), r: renderer.scaleSize(data.size) };
        });
        return { boxes, discs, shown: document.getElementById("label-count").textContent };
      });
      assert.ok(boxes.length > 10, `only ${boxes.length} labels drawn`);
      const total = expected.graph.nodes;
      assert.equal(shown, boxes.length === total ? `all ${total} labels shown`
        : `${boxes.length} of ${total} labels shown; zoom in for the others`);
      boxes.forEach((a, i) => {
        for (const b of boxes.slice(0, i))
          assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top,
            `"${a.text}" overlaps "${b.text}"`);
        for (const d of discs) {
          const dx = Math.max(a.left - d.x, 0, d.x - a.right), dy = Math.max(a.top - d.y, 0, d.y - a.bottom);
          assert.ok(Math.hypot(dx, dy) >= d.r - 0.5, `"${a.text}" covers the disc at ${d.x}, ${d.y}`);
        }
      });
    });

    test("the search centres the node asked for, by label and by id", async () => {
      for (const [text, id] of [["NotreDame", null], ["n17", "n17"]]) {
        const found = await page.evaluate((t) => window.veltoView.search(t), text);
        assert.notEqual(found, null, text);
        const at = await page.evaluate((node) => {
          const { renderer, graph, data } = window.veltoView;
          return { ...renderer.framedGraphToViewport(renderer.getNodeDisplayData(node)), ...renderer.getDimensions(),
            label: graph.getNodeAttribute(node, "label"), id: data.ids[Number(node)] };
        }, found);
        if (id) assert.equal(at.id, id);
        else assert.equal(at.label, text);
        assert.ok(Math.abs(at.x - at.width / 2) < 1.5 && Math.abs(at.y - at.height / 2) < 1.5,
          `${text} at ${at.x}, ${at.y} in ${at.width} x ${at.height}`);
        assert.match(await page.$eval("#details", (e) => e.textContent), new RegExp(`^id${at.id}degree`));
      }
      assert.equal(await page.evaluate(() => window.veltoView.search("no such team")), null);
      assert.equal(await page.$eval("#matches", (e) => e.textContent), "no node with that id or label");
    });

    test("pointing at a node shows its id and attributes", async () => {
      // Back to the whole graph; sigma draws the new camera on the next frame.
      await page.evaluate(() => {
        window.veltoView.renderer.getCamera().setState({ x: 0.5, y: 0.5, ratio: 1 });
        return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      });
      // The node farthest from every other one, so that the pointer is over it alone.
      const { nodes } = await nodePositions();
      const gap = (n) => Math.min(...nodes.filter((m) => m !== n).map((m) => Math.hypot(m.x - n.x, m.y - n.y)));
      const target = nodes.reduce((best, n) => (gap(n) > gap(best) ? n : best));
      await page.mouse.move(target.x, target.y);
      await page.waitForFunction((id) => document.getElementById("details").textContent.startsWith(`id${id}`), {},
        await page.evaluate((n) => window.veltoView.data.ids[Number(n)], target.node));
      const details = await page.$eval("#details", (e) => e.textContent);
      assert.match(details, /degree\d+.*label.+value\d+/);
    });

    test("edges can be hidden and shown again", async () => {
      const hidden = async () => page.evaluate(() => window.veltoView.renderer.getEdgeDisplayData("0").hidden);
      assert.equal(await hidden(), false);
      await page.click("#show-edges");
      assert.equal(await hidden(), true);
      await page.click("#show-edges");
      assert.equal(await hidden(), false);
      assert.deepEqual(problems, []);
    });
  });
}
