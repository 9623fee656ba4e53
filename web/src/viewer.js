// The page velto-layout writes for -o NAME.html: the layout drawn with sigma.js
// (WebGL) from the data embedded in the page, with search, hover details,
// the colour legend and the layout report.
import Graph from "graphology";
import Sigma from "sigma";
import { EdgeLineProgram } from "sigma/rendering";

import { FrameLabels } from "./frameLabels.js";
import { readPageData } from "./pageData.js";
import { count, fillLegend, fillNodeDetails, fillReport } from "./panels.js";

// Sigma's size, in screen pixels, of a node whose radius is the pictures' base radius.
const BASE_SIZE = 5;
// Opaque: the WebGL edge layer draws translucent colours unreliably.
const EDGE_COLOUR = "#cccccc";
// Zoom of a found node: close enough to pick it out, with its neighbourhood around it.
const HIGHLIGHT_RATIO = 0.3;
const LARGE_EDGE_COUNT = 100000;

const hideEdge = () => ({ hidden: true });

const frameLabels = new FrameLabels();
// Up to this many nodes, each frame's labels are planned over every node on screen
// (about 5 ms a frame at this count once the page is warm, in headless Chromium without a GPU).
const PLAN_LIMIT = 1000;
// Up to this many nodes, every disc is kept clear of labels in each frame.
const DISC_CHECK_LIMIT = 20000;

/** The frame's label plan, or its discs to keep clear, while the graph is small enough. */
function planLabels(renderer, graph, nodeCount, context, settings) {
  const { width, height } = renderer.getDimensions();
  frameLabels.bounds = { width, height };
  if (nodeCount > DISC_CHECK_LIMIT) return;
  const nodes = [];
  graph.forEachNode((key) => {
    const shown = renderer.getNodeDisplayData(key);
    if (!shown || shown.hidden) return;
    const at = renderer.framedGraphToViewport(shown);
    nodes.push({ key, label: shown.label, x: at.x, y: at.y, r: renderer.scaleSize(shown.size) });
  });
  if (nodeCount <= PLAN_LIMIT) frameLabels.plan(context, settings, nodes);
  else for (const n of nodes) frameLabels.addDisc(n.x, n.y, n.r);
}

/**
 * Every label (--labels-all), or those that cover no other label and no node. A small graph
 * offers sigma's every label to the frame's plan; a large one those of sigma's label grid.
 */
function labelSettings(all, small) {
  if (all) return { labelDensity: Infinity, labelRenderedSizeThreshold: 0 };
  return {
    labelDensity: small ? Infinity : 2,
    labelRenderedSizeThreshold: small ? 0 : 3,
    defaultDrawNodeLabel: frameLabels.drawer(),
  };
}

function buildGraph(data) {
  const graph = new Graph({ type: data.directed ? "directed" : "undirected", multi: true, allowSelfLoops: true });
  const sizes = data.sizes.relative;
  const label = data.labelColumn >= 0 ? data.columns[data.labelColumn] : null;
  const { palette, codes } = data.colours;
  for (let i = 0; i < data.nodeCount; i++) {
    graph.addNode(i, {
      x: data.positions[2 * i],
      y: data.positions[2 * i + 1],
      size: BASE_SIZE * sizes[i],
      color: palette[codes[i]],
      label: (label && label.value(i)) ?? data.ids[i],
    });
  }
  const ends = data.edgeEnds;
  for (let e = 0; e < data.edgeCount; e++) graph.addEdgeWithKey(e, ends[2 * e], ends[2 * e + 1]);
  return graph;
}

/** Nodes whose id or label matches: exact matches first, then those that contain the text. */
function findNodes(data, graph, text, limit) {
  const wanted = text.trim();
  if (!wanted) return [];
  const lower = wanted.toLowerCase();
  const exact = [];
  const partial = [];
  for (let i = 0; i < data.nodeCount && exact.length < limit; i++) {
    const id = data.ids[i];
    const label = graph.getNodeAttribute(i, "label");
    if (id === wanted || label === wanted) exact.push(i);
    else if (partial.length < limit && (id.toLowerCase().includes(lower) || label.toLowerCase().includes(lower)))
      partial.push(i);
  }
  return [...exact, ...partial].slice(0, limit);
}

function start() {
  const started = performance.now();
  const data = readPageData(document.getElementById("velto-data"));
  const decoded = performance.now();
  const name = data.title.split("/").pop();
  document.title = `${name} - velto-layout`;
  document.getElementById("title").textContent = name;
  document.getElementById("title").title = data.title;
  document.getElementById("counts").textContent = `${count(data.nodeCount, "node")}, ${count(data.edgeCount, "edge")}`;
  const graph = buildGraph(data);
  // Times in ms from the start of the script, for the load benchmark.
  const view = { graph, data, renderer: null, firstFrameMs: null,
    timings: { start: started, decode: decoded - started, graph: performance.now() - decoded, renderer: 0 } };
  window.veltoView = view;

  const container = document.getElementById("stage");
  let renderer;
  frameLabels.bounds = { width: container.clientWidth, height: container.clientHeight };
  // Sigma draws a first frame in its constructor, before a plan can be made: without labels.
  if (data.nodeCount <= PLAN_LIMIT) frameLabels.placed = new Map();
  try {
    renderer = new Sigma(graph, container, {
      defaultEdgeColor: EDGE_COLOUR,
      defaultEdgeType: data.directed ? "arrow" : "line",
      hideEdgesOnMove: data.edgeCount > LARGE_EDGE_COUNT,
      // Hairlines (one GL line per edge) cost a third of sigma's default
      // quads, which counts when a large graph is drawn without a GPU.
      ...(data.edgeCount > LARGE_EDGE_COUNT ? { edgeProgramClasses: { line: EdgeLineProgram } } : {}),
      ...labelSettings(data.allLabels, data.nodeCount <= PLAN_LIMIT),
      zIndex: true,
    });
  } catch (error) {
    container.textContent = `This page needs WebGL, which this browser does not give: ${error.message}`;
    document.documentElement.dataset.veltoReady = "no-webgl";
    return;
  }
  view.renderer = renderer;
  if (!data.allLabels) {
    frameLabels.onFrame = (context, settings) => planLabels(renderer, graph, data.nodeCount, context, settings);
    renderer.on("beforeRender", () => frameLabels.clear());
    const labelCount = document.getElementById("label-count");
    const showLabelCount = () => {
      labelCount.textContent = frameLabels.shown === data.nodeCount
        ? `all ${count(data.nodeCount, "label")} shown`
        : `${frameLabels.shown} of ${count(data.nodeCount, "label")} shown; zoom in for the others`;
    };
    renderer.on("afterRender", showLabelCount);
    showLabelCount();
    // Sigma drew the first frame in its constructor, before the plan could be made.
    if (data.nodeCount <= DISC_CHECK_LIMIT) renderer.scheduleRender();
  }
  view.timings.renderer = performance.now() - started - view.timings.decode - view.timings.graph;
  // Sigma draws the first frame inside its constructor; the frame after the
  // next one is on screen.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      view.firstFrameMs = performance.now();
      document.documentElement.dataset.veltoReady = "true";
    }),
  );

  fillLegend(document.getElementById("legend"), data.colours);
  fillReport(document.getElementById("report-body"), data.report);
  const details = document.getElementById("details");
  const showNode = (node) => fillNodeDetails(details, data, Number(node), graph.degree(node));
  renderer.on("enterNode", ({ node }) => showNode(node));

  let highlighted = null;
  view.centreOn = (node) => {
    if (highlighted !== null) graph.setNodeAttribute(highlighted, "highlighted", false);
    highlighted = node;
    graph.setNodeAttribute(node, "highlighted", true);
    showNode(node);
    const at = renderer.getNodeDisplayData(node);
    const camera = renderer.getCamera();
    // Resolves once the last step of the animation is drawn: sigma draws
    // camera moves on the next animation frame.
    return camera
      .animate({ x: at.x, y: at.y, ratio: Math.min(camera.ratio, HIGHLIGHT_RATIO) }, { duration: 300 })
      .then(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  };

  const matches = document.getElementById("matches");
  view.search = (text) => {
    const found = findNodes(data, graph, text, 12);
    matches.replaceChildren();
    if (found.length === 0) {
      matches.textContent = text.trim() ? "no node with that id or label" : "";
      return Promise.resolve(null);
    }
    for (const node of found) {
      const item = document.createElement("button");
      item.type = "button";
      item.textContent = graph.getNodeAttribute(node, "label") === data.ids[node]
        ? data.ids[node]
        : `${graph.getNodeAttribute(node, "label")} (${data.ids[node]})`;
      item.addEventListener("click", () => view.centreOn(node));
      matches.append(item);
    }
    return view.centreOn(found[0]).then(() => String(found[0]));
  };
  document.getElementById("search").addEventListener("submit", (event) => {
    event.preventDefault();
    view.search(document.getElementById("search-text").value);
  });

  const edgesBox = document.getElementById("show-edges");
  edgesBox.addEventListener("change", () => {
    renderer.setSetting("edgeReducer", edgesBox.checked ? null : hideEdge);
  });
}

start();
