#pragma once
// GML with every attribute of the input and the positions as node keys.
#include <ostream>
#include <string>
#include <vector>

#include "LaidOutGraph.h"

/// Nodes keep their file identifiers as GML ids when all of them are integers;
/// otherwise ids are the host ids and the file identifier goes into "label"
/// (unless the nodes already have a label attribute). Positions are the reals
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
