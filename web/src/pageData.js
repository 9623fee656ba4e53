// Reads the data velto-layout writes into the page: typed arrays in base64
// (little-endian, as the tool writes them byte by byte) and attribute
// columns as a dictionary of values plus one code per node.

function bytesOf(base64) {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Unsigned integers of `bits` (8, 16 or 32) from base64. */
export function unsignedArray(bits, base64) {
  const { buffer } = bytesOf(base64);
  if (bits === 8) return new Uint8Array(buffer);
  if (bits === 16) return new Uint16Array(buffer);
  return new Uint32Array(buffer);
}

export function floatArray(base64) {
  return new Float32Array(bytesOf(base64).buffer);
}

/** One attribute column: value(node) gives its text, or undefined without one. */
export class Column {
  constructor(stored) {
    this.name = stored.name;
    this.numeric = stored.kind === "number";
    this.values = stored.values;
    this.codes = unsignedArray(stored.bits, stored.codes);
  }
  value(node) {
    const code = this.codes[node];
    return code === 0 ? undefined : this.values[code - 1];
  }
}

/** The whole page's data, decoded once. */
export function readPageData(element) {
  const data = JSON.parse(element.textContent);
  return {
    title: data.title,
    directed: data.directed,
    nodeCount: data.nodeCount,
    edgeCount: data.edgeCount,
    ids: data.ids,
    positions: floatArray(data.positions),
    edgeEnds: unsignedArray(data.edges.bits, data.edges.ends),
    columns: data.columns.map((stored) => new Column(stored)),
    labelColumn: data.labelColumn,
    allLabels: data.allLabels,
    colours: {
      ...data.colours,
      codes: unsignedArray(8, data.colours.codes),
    },
    sizes: { by: data.sizes.by, relative: floatArray(data.sizes.relative) },
    report: data.report,
  };
}
