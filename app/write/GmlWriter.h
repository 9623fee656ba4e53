#pragma once
// GML with every attribute of the input and the positions as node keys.
#include <ostream>
#include <string>
#include <vector>

#include "LaidOutGraph.h"

/// Every node has an integer "id" (its file identifier when all of them are
/// integers, else its host id), its file identifier as "name" (igraph's vertex
/// names; NetworkX's read_gml(path, label="name") keys nodes by it) and a
/// "label": the node's label attribute, or its file identifier where it has
/// none, so that read_gml(path) keys nodes by label as NetworkX writes them.
/// An input attribute "name" is written as "name_". Strings are printable
/// ASCII: "&quot;", "&amp;", and "&#N;" for every other character (igraph
/// 0.10 leaves "&#N;" undecoded; NetworkX refuses anything but ASCII); a graph
/// with repeated edges says "multigraph 1". Positions are the reals
/// x, y, z of each node's "graphics" list, as drawing tools read them, and
/// replace attributes of those names; other "graphics.*" attributes return to
/// that list. Attribute names become GML keys, with characters GML does not
/// allow turned into '_'. O(n + m) time, streamed.
class GmlWriter {
public:
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  struct Key {
    const AttributeColumn *column;
    std::string key;
  };
  static std::vector<Key> keysFor(const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                                  std::initializer_list<const char *> reserved);
  static void writeValues(std::ostream &out, const char *indent, const std::vector<Key> &keys,
                          std::size_t index);
  static void writeNodes(std::ostream &out, const LaidOutGraph &graph, bool fileIds);
  static void writeEdges(std::ostream &out, const LaidOutGraph &graph, bool fileIds);
};
