// Labels of the HTML view that cover no other label and no node disc, by the
// pictures' rule (app/write/LabelPlacement): larger nodes first, each label
// takes the first free one of eight places around its node (right, left,
// above, below, then the corners on the diagonal), a small gap from the disc
// and then one line further out, inside the stage; a label without a free
// place waits for a closer zoom. While the graph is small enough to go over
// in each frame, the frame's plan weighs every node on screen, every disc an
// obstacle; beyond that, the labels sigma's grid offers (the largest nodes
// of each screen cell) are placed in its order, clear of the discs the
// viewer adds.
// A label's box is its font's full height (ascent and descent as the browser
// measures them) and its advance, so that no glyph reaches past it.

const GAP = 3;
const PADDING = 1;
// Grid cells are numbered row by row; this many columns leave room for any stage and its margins.
const COLUMNS = 1 << 16;

function boxesOverlap(a, b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

function boxCoversDisc(box, disc) {
  const dx = disc.x - Math.min(Math.max(disc.x, box.left), box.left + box.width);
  const dy = disc.y - Math.min(Math.max(disc.y, box.top), box.top + box.height);
  return dx * dx + dy * dy < disc.r * disc.r;
}

export class FrameLabels {
  constructor(cellSize = 32) {
    this.cellSize = cellSize;
    this.cells = new Map();
    /** Called at a frame's first label with (context, settings), when the frame's positions are known. */
    this.onFrame = null;
    this.fresh = true;
    /** The stage's size in viewport pixels; labels stay inside it. */
    this.bounds = { width: Infinity, height: Infinity };
    /** The frame's plan, node key -> baseline start, or null to place labels as sigma offers them. */
    this.placed = null;
    /** Labels drawn in the last frame. */
    this.shown = 0;
    this.font = "";
    this.extents = new Map();
  }

  /** Forgets the last frame's labels; call before each frame. */
  clear() {
    this.cells.clear();
    this.fresh = true;
    this.placed = null;
    this.shown = 0;
  }

  /** Keeps a disc at (x, y) of radius `r`, in viewport pixels, clear of labels. */
  addDisc(x, y, r) {
    this.insert({ left: x - r, top: y - r, width: 2 * r, height: 2 * r }, { disc: { x, y, r } });
  }

  /** Calls `visit(cell key)` for each grid cell that `box` reaches, until it returns true. */
  someCell(box, visit) {
    const s = this.cellSize;
    const x0 = Math.floor(box.left / s), x1 = Math.floor((box.left + box.width) / s);
    const y1 = Math.floor((box.top + box.height) / s);
    for (let y = Math.floor(box.top / s); y <= y1; y++)
      for (let x = x0; x <= x1; x++) if (visit(y * COLUMNS + x)) return true;
    return false;
  }

  insert(around, item) {
    this.someCell(around, (key) => {
      const cell = this.cells.get(key);
      if (cell) cell.push(item);
      else this.cells.set(key, [item]);
      return false;
    });
  }

  isFree(box) {
    if (box.left < 0 || box.top < 0 || box.left + box.width > this.bounds.width || box.top + box.height > this.bounds.height)
      return false;
    return !this.someCell(box, (key) => {
      const cell = this.cells.get(key);
      if (!cell) return false;
      for (const item of cell) if (item.disc ? boxCoversDisc(box, item.disc) : boxesOverlap(box, item.box)) return true;
      return false;
    });
  }

  /** A label's advance and its font's ascent and descent, measured once per label and font. */
  extent(context, settings, label) {
    const size = settings.labelSize;
    const font = `${settings.labelWeight} ${size}px ${settings.labelFont}`;
    if (font !== this.font) {
      this.font = font;
      this.extents = new Map();
    }
    let extent = this.extents.get(label);
    if (!extent) {
      context.font = font;
      const metrics = context.measureText(label);
      extent = { width: metrics.width, ascent: metrics.fontBoundingBoxAscent ?? 0.8 * size,
        descent: metrics.fontBoundingBoxDescent ?? 0.2 * size };
      this.extents.set(label, extent);
    }
    return extent;
  }

  /** The baseline start of `label` for a node at (x, y) of radius `r`, taken, or null when no place is free. */
  place(context, settings, label, x, y, r) {
    const { width, ascent, descent } = this.extent(context, settings, label);
    const middle = y + (ascent - descent) / 2;
    const box = { left: 0, top: 0, width: width + 2 * PADDING, height: ascent + descent + 2 * PADDING };
    // A second ring one line further out still reads as the node's.
    for (const gap of [GAP, GAP + ascent + descent]) {
      const reach = r + gap;
      const diagonal = (r * Math.SQRT2) / 2 + gap;
      for (let candidate = 0; candidate < 8; candidate++) {
        let left, baseline;
        switch (candidate) {
          case 0: left = x + reach; baseline = middle; break;
          case 1: left = x - reach - width; baseline = middle; break;
          case 2: left = x - width / 2; baseline = y - reach - descent; break;
          case 3: left = x - width / 2; baseline = y + reach + ascent; break;
          case 4: left = x + diagonal; baseline = y - diagonal - descent; break;
          case 5: left = x + diagonal; baseline = y + diagonal + ascent; break;
          case 6: left = x - diagonal - width; baseline = y - diagonal - descent; break;
          default: left = x - diagonal - width; baseline = y + diagonal + ascent;
        }
        box.left = left - PADDING;
        box.top = baseline - ascent - PADDING;
        if (!this.isFree(box)) continue;
        this.insert(box, { box });
        return [left, baseline];
      }
    }
    return null;
  }

  /** Plans the frame: `nodes` ({ key, label, x, y, r } in viewport pixels) are all discs, labelled larger first. */
  plan(context, settings, nodes) {
    for (const n of nodes) this.addDisc(n.x, n.y, n.r);
    const { width, height } = this.bounds;
    const order = nodes
      .filter((n) => n.label && n.x >= 0 && n.y >= 0 && n.x <= width && n.y <= height)
      .sort((a, b) => b.r - a.r);
    this.placed = new Map();
    for (const n of order) {
      const at = this.place(context, settings, n.label, n.x, n.y, n.r);
      if (at) this.placed.set(n.key, at);
    }
  }

  /** A drawNodeLabel function for sigma that draws a label only where it is free. */
  drawer() {
    return (context, data, settings) => {
      if (!data.label) return;
      if (this.fresh) {
        this.fresh = false;
        this.onFrame?.(context, settings);
      }
      let at;
      if (this.placed) {
        at = this.placed.get(data.key);
      } else {
        this.addDisc(data.x, data.y, data.size);
        at = this.place(context, settings, data.label, data.x, data.y, data.size);
      }
      if (!at) return;
      this.shown++;
      context.font = `${settings.labelWeight} ${settings.labelSize}px ${settings.labelFont}`;
      context.fillStyle = settings.labelColor.color;
      context.fillText(data.label, at[0], at[1]);
    };
  }
}
