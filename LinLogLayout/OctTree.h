#pragma once
// A weighted octree of node positions: every cell keeps the total weight and
// the weighted barycentre of the nodes below it, under insertion and removal.
#include <velto/Coord.h>
#include <velto/DoubleProperty.h>
#include <velto/Node.h>

class LinLogLayout;

/// One cell of the tree. Octant cells (depth 0 to 6) keep child k in slot k;
/// bottom cells (depth 7) keep a growing list of leaves; a leaf stands for one
/// node. Insertion and removal walk one path of at most eight cells.
class OctTree {
public:
  OctTree(vlt::node _node, vlt::Coord _position, vlt::Coord _minPos, vlt::Coord _maxPos,
          vlt::DoubleProperty *_linLogWeight, bool _firstNode);
  ~OctTree();
  OctTree(const OctTree &) = delete;
  OctTree &operator=(const OctTree &) = delete;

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
  void setMaxChildren(unsigned max);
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
};
