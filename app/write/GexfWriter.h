#pragma once
// GEXF 1.2 for Gephi: the graph, its attributes and the layout as drawn.
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "GraphWriter.h"
#include "LaidOutGraph.h"

/// Writes GEXF 1.2 (which Gephi and NetworkX read): nodes with the file's ids
/// and their "label" column as label (the id where there is none), edges with
/// the Number column "weight" as weight and the column "label" as label, every
/// other node and edge column as a declared attribute (double or string), and
/// for each node viz:position (x, y, z of the layout), viz:color, the colour
/// the pictures give it (by --color-by, else the one default colour), and
/// viz:size, the diameter the pictures give it relative to the drawing, in
/// layout units, so that Gephi opens the layout as drawn. Characters XML cannot hold become
/// U+FFFD (see xmlCharacters). Elements are printed in batches,
/// so memory stays bounded. O(n + m) time.
class GexfWriter {
public:
  explicit GexfWriter(const DrawOptions &options) : options_(options) {}
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  /// A column written as <attvalue for="id">.
  struct Attribute {
    const AttributeColumn *column;
    std::string id;
  };
  static std::vector<Attribute>
  attributesOf(const std::vector<std::unique_ptr<AttributeColumn>> &columns, bool forNodes,
               const std::string &idPrefix);
  static void writeAttributes(std::ostream &out, const char *domain,
                              const std::vector<Attribute> &attributes);
  void writeNodes(std::ostream &out, const LaidOutGraph &graph,
                  const std::vector<Attribute> &attributes) const;
  static void writeEdges(std::ostream &out, const LaidOutGraph &graph,
                         const std::vector<Attribute> &attributes);
  static void addValues(pugi::xml_node element, const std::vector<Attribute> &attributes,
                        std::size_t index);

  DrawOptions options_;
};
