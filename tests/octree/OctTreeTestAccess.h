#pragma once
// Read access to the cells of an OctTree, for tests and benchmarks.
#include <LinLogLayout/OctTree.h>
#include <ostream>

class OctTreeTestAccess {
public:
  static bool isLeaf(const OctTree &cell) { return cell.isLeaf; }
  static bool firstNode(const OctTree &cell) { return cell.firstNode; }
  static unsigned maxDepth(const OctTree &cell) { return cell.MAX_DEPTH; }
  static unsigned maxChildren(const OctTree &cell) { return cell.MAX_CHILDREN; }
  static vlt::node node(const OctTree &cell) { return cell.node; }
  static bool hasTable(const OctTree &cell) { return cell._children != nullptr; }
  /// The child in `slot`, null for an empty slot or a cell without a table.
  static const OctTree *child(const OctTree &cell, unsigned slot) {
    return cell._children != nullptr ? cell._children[slot] : nullptr;
  }
  static unsigned childCount(const OctTree &cell) { return cell.childCount; }
  static vlt::Coord position(const OctTree &cell) { return cell.position; }
  static double weight(const OctTree &cell) { return cell.weight; }
  static vlt::Coord minPos(const OctTree &cell) { return cell.minPos; }
  static vlt::Coord maxPos(const OctTree &cell) { return cell.maxPos; }

  static unsigned occupiedSlots(const OctTree &cell) {
    unsigned count = 0;
    for (unsigned slot = 0; hasTable(cell) && slot < cell.MAX_CHILDREN; ++slot)
      count += child(cell, slot) != nullptr;
    return count;
  }
  /// The child in the lowest occupied slot, null when there is none.
  static const OctTree *firstChild(const OctTree &cell) {
    for (unsigned slot = 0; hasTable(cell) && slot < cell.MAX_CHILDREN; ++slot)
      if (const OctTree *c = child(cell, slot)) return c;
    return nullptr;
  }
};

namespace vlt {
inline void PrintTo(const Coord &c, std::ostream *out) {
  *out << '(' << c.x() << ", " << c.y() << ", " << c.z() << ')';
}
} // namespace vlt
