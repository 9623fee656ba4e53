// Labels of the HTML view that cover no other label. Each frame, the labels
// sigma offers (its label grid keeps the largest nodes of each screen cell)
// take the first free position around their node, in the pictures' order of
// preference (right, left, above, below); a label with no free position
// waits for a closer zoom. Node discs are kept clear as well: every node's
// when the graph is small enough to go over each frame, else the offered ones'.
// A label's box is its font's full height (ascent and descent as the browser
// measures them) and its advance, so that no glyph reaches past it.

const GAP = 3;

export class FrameLabels {
  constructor(cellSize = 64) {
    this.cellSize = cellSize;
    this.cells = new Map();
    /** Called at a frame's first label, when the frame's positions are known. */
    this.onFrame = null;
    this.fresh = true;
    /** Labels drawn in the last frame. */
    this.shown = 0;
  }

  /** Forgets the last frame's labels; call before each frame. */
  clear() {
    this.cells.clear();
    this.fresh = true;
    this.shown = 0;
  }

  /** Keeps a disc at (x, y) of radius `size`, in viewport pixels, clear of labels. */
  addDisc(x, y, size) {
    this.add({ left: x - size, top: y - size, width: 2 * size, height: 2 * size });
  }

  keys(box) {
    const keys = [];
    const s = this.cellSize;
    for (let y = Math.floor(box.top / s); y <= Math.floor((box.top + box.height) / s); y++)
      for (let x = Math.floor(box.left / s); x <= Math.floor((box.left + box.width) / s); x++)
        keys.push(`${x},${y}`);
    return keys;
  }

  isFree(box) {
    for (const key of this.keys(box))
      for (const other of this.cells.get(key) ?? [])
        if (box.left < other.left + other.width && other.left < box.left + box.width &&
            box.top < other.top + other.height && other.top < box.top + box.height)
          return false;
    return true;
  }

  add(box) {
    for (const key of this.keys(box)) {
      const cell = this.cells.get(key);
      if (cell) cell.push(box);
      else this.cells.set(key, [box]);
    }
  }

  /** A drawNodeLabel function for sigma that draws a label only where it is free. */
  drawer() {
    return (context, data, settings) => {
      if (!data.label) return;
      if (this.fresh) {
        this.fresh = false;
        this.onFrame?.();
      }
      const size = settings.labelSize;
      context.font = `${settings.labelWeight} ${size}px ${settings.labelFont}`;
      const metrics = context.measureText(data.label);
      const width = metrics.width;
      const ascent = metrics.fontBoundingBoxAscent ?? 0.8 * size;
      const descent = metrics.fontBoundingBoxDescent ?? 0.2 * size;
      const reach = data.size + GAP;
      const candidates = [
        [data.x + reach, data.y + (ascent - descent) / 2],
        [data.x - reach - width, data.y + (ascent - descent) / 2],
        [data.x - width / 2, data.y - reach - descent],
        [data.x - width / 2, data.y + reach + ascent],
      ];
      this.addDisc(data.x, data.y, data.size);
      for (const [x, y] of candidates) {
        const box = { left: x - 1, top: y - ascent - 1, width: width + 2, height: ascent + descent + 2 };
        if (!this.isFree(box)) continue;
        this.add(box);
        this.shown++;
        context.fillStyle = settings.labelColor.color;
        context.fillText(data.label, x, y);
        return;
      }
    };
  }
}
