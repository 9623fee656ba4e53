#pragma once
// A weighted octree of node positions: every cell keeps the total weight and
// the weighted barycentre of the nodes below it, under insertion and removal.
#include <cstddef>
#include <iosfwd>
#include <velto/Coord.h>
#include <velto/DoubleProperty.h>
#include <velto/Node.h>

class LinLogLayout;

/// One cell of the tree. Octant cells (depth 0 to 6) keep child k in slot k;
/// bottom cells (depth 7) keep a growing list of leaves; a leaf stands for one
/// node. Insertion and removal walk one path of at most eight cells, updating
/// each in O(1) (a bottom cell also scans its list on removal).
///
/// Cells and 8-slot child tables come from a per-thread pool of fixed-size
/// blocks, so building a tree costs no general heap allocation per cell; a
/// tree must be released on the thread that built it.
class OctTree {
public:
  OctTree(vlt::node _node, vlt::Coord _position, vlt::Coord _minPos, vlt::Coord _maxPos,
          vlt::DoubleProperty *_linLogWeight, bool _firstNode);
  ~OctTree();
  OctTree(const OctTree &) = delete;
  OctTree &operator=(const OctTree &) = delete;

  /// Cells are carved from the calling thread's pool.
  static void *operator new(std::size_t size);
  static void operator delete(void *cell, std::size_t size) noexcept;
  /// Bytes of cells and child tables alive on the calling thread.
  static std::size_t arenaBytesInUse();

  /// Inserts a node into this cell's subtree and updates this cell's measures.
  void addNode(vlt::node newNode, vlt::Coord newPos, unsigned depth);
  /// Places a node into a child of this cell; this cell's measures are untouched.
  void addNode2(vlt::node newNode, vlt::Coord newPos, unsigned depth);
  /// Removes one representation of a node inserted at `oldPos`.
  void removeNode(vlt::node oldNode, vlt::Coord oldPos, unsigned depth);
  /// Largest positive extent of the cell's box over the three axes.
  double width() const;
  /// Number of levels below this cell.
  int getHeight() const;
  /// Writes the subtree to the standard error stream.
  void printTree(unsigned depth) const;
  /// Sets the number of child slots; never fewer than the children held need.
  void setMaxChildren(unsigned max);
  /// Moves every cell below this one and the 8-slot child tables of the
  /// subtree to fresh pool memory in depth-first order: the children of a
  /// cell side by side, their tables side by side, then the families below
  /// them, one child after another. Tree walks then read memory in order
  /// instead of in insertion order. Every field, slot and value stays the
  /// same; this cell itself does not move. One pass over the subtree, on the
  /// thread that built it; the old blocks stay in the pool for reuse, so the
  /// pool holds about twice the tree until the tree is released.
  void compact();
  vlt::node getNode() const { return node; }

protected:
  friend class LinLogLayout;
  friend class OctTreeTestAccess;

  bool isLeaf;
  bool firstNode;
  unsigned int MAX_DEPTH;
  unsigned int MAX_CHILDREN;
  vlt::node node;
  OctTree **_children;
  unsigned int childCount;
  vlt::Coord position;
  double weight;
  vlt::Coord minPos;
  vlt::Coord maxPos;
  vlt::DoubleProperty *linLogWeight;

private:
  struct Relocation {};
  /// A copy of `from` that takes over its child table and leaves it childless.
  OctTree(Relocation, OctTree &from);
  static OctTree **newTable(unsigned slots);
  static void releaseTable(OctTree **table, unsigned slots) noexcept;
  void resizeTable(unsigned slots);
  void deleteChildren() noexcept;
  void relocateTable();
  void relocateFamily();
  vlt::Coord centre() const;
  static unsigned octantOf(const vlt::Coord &pos, const vlt::Coord &centre);
  void appendLeaf(vlt::node newNode, const vlt::Coord &newPos);
  void addToOctant(vlt::node newNode, const vlt::Coord &newPos, unsigned depth);
  void removeFromList(vlt::node oldNode);
  void removeFromOctant(vlt::node oldNode, const vlt::Coord &oldPos, unsigned depth);
  void print(std::ostream &out, unsigned depth) const;
};
