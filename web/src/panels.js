// The page's side panels: legend, node details and the layout report.
// Every text from the graph file goes in through textContent, never as HTML.

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

/** "1 node", "2 nodes". */
export function count(n, one, many = `${one}s`) {
  return `${n} ${n === 1 ? one : many}`;
}

function number(value, digits = 4) {
  if (value === null || value === undefined) return "none";
  if (typeof value !== "number") return String(value);
  return Number.isInteger(value) ? String(value) : String(Number(value.toPrecision(digits)));
}

/** The colour legend: one swatch per value, or the ramp from its lowest to its highest value. */
export function fillLegend(container, colours) {
  container.replaceChildren();
  if (colours.kind === "single") {
    container.hidden = true;
    return;
  }
  container.append(element("h2", "", colours.attribute));
  if (colours.kind === "ramp") {
    const bar = element("div", "ramp");
    bar.style.background = `linear-gradient(to right, ${colours.ramp.colours.join(", ")})`;
    const ends = element("div", "ramp-ends");
    ends.append(element("span", "", number(colours.ramp.min)), element("span", "", number(colours.ramp.max)));
    container.append(bar, ends);
  }
  for (const entry of colours.legend) {
    const line = element("div", "legend-line");
    const swatch = element("span", "swatch");
    swatch.style.background = entry.colour;
    line.append(swatch, element("span", "", entry.text));
    container.append(line);
  }
}

/** What the panel shows for a node under the pointer or found by the search. */
export function fillNodeDetails(container, data, node, degree) {
  container.replaceChildren();
  const table = element("table");
  const row = (name, value) => {
    const tr = element("tr");
    tr.append(element("th", "", name), element("td", "", value));
    table.append(tr);
  };
  row("id", data.ids[node]);
  row("degree", String(degree));
  for (const column of data.columns) {
    const value = column.value(node);
    if (value !== undefined) row(column.name, value);
  }
  container.append(table);
}

function reportLines(report) {
  const lines = [];
  const parameters = Object.entries(report.parameters)
    .map(([name, value]) => `${name}=${value === null ? "none" : value}`)
    .join(", ");
  lines.push(["algorithm", `${report.algorithm}${parameters ? ` (${parameters})` : ""}, seed ${report.seed}`]);
  const graph = report.graph;
  lines.push(["graph", `${count(graph.nodes, "node")}, ${count(graph.edges, "edge")}, ${graph.dimensions}D`]);
  const run = report.run;
  lines.push([
    "time",
    `${number(run.seconds)} s` +
      (run.progressSteps > 0 ? `, progress ${run.progressStep} of ${run.progressSteps} steps` : "") +
      (run.stopped ? ", stopped by Ctrl-C" : ""),
  ]);
  if (report.nonFiniteCoordinates > 0) {
    lines.push(["not measured", `${report.nonFiniteCoordinates} coordinates are not finite`]);
    return lines;
  }
  const e = report.energy;
  lines.push([
    "LinLog energy",
    `${number(e.total, 6)} (${e.exact ? "exact" : "Barnes-Hut"}; exponents ${number(e.attractionExponent)}` +
      ` and ${number(e.repulsionExponent)}, gravitation ${number(e.gravitationFactor)} from ${e.modelFrom})`,
  ]);
  const l = report.edgeLengths;
  lines.push([
    "edge lengths",
    l.count === 0
      ? "no edges between two nodes"
      : `min ${number(l.min)}, median ${number(l.median)}, mean ${number(l.mean)}, max ${number(l.max)}`,
  ]);
  const s = report.sharedPositions;
  lines.push([
    "shared places",
    s.nodes === 0 ? "none" : `${count(s.nodes, "node")} on ${count(s.positions, "position")}; largest pile ${s.largest}`,
  ]);
  if (report.groups) {
    const g = report.groups;
    lines.push([
      "silhouette",
      g.silhouette === null
        ? `none (one group by ${g.attribute})`
        : `${number(g.silhouette)} by ${g.attribute}, ${g.count} groups (${g.silhouetteMethod}, ${g.silhouetteNodes} nodes)`,
    ]);
  }
  return lines;
}

/** The layout report: the main figures, then the groups by size. */
export function fillReport(container, report) {
  container.replaceChildren();
  // Without a report the panel goes too, not only its body: a heading over
  // nothing reads as a report that failed.
  const panel = container.closest("details") ?? container;
  panel.hidden = !report;
  if (!report) return;
  const table = element("table");
  for (const [name, value] of reportLines(report)) {
    const tr = element("tr");
    tr.append(element("th", "", name), element("td", "", value));
    table.append(tr);
  }
  container.append(table);
  if (!report.groups) return;
  const groups = [...report.groups.list].sort((a, b) => b.size - a.size);
  const list = element("table", "groups");
  const head = element("tr");
  for (const title of ["group", "size", "radius", "nearest", "distance"]) head.append(element("th", "", title));
  list.append(head);
  for (const group of groups.slice(0, 50)) {
    const tr = element("tr");
    for (const value of [group.value, group.size, number(group.radius), group.nearest ?? "none", number(group.nearestDistance)])
      tr.append(element("td", "", String(value)));
    list.append(tr);
  }
  container.append(list);
  if (groups.length > 50) container.append(element("p", "", `${groups.length - 50} more groups in the JSON report`));
}
