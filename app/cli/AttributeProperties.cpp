/*
 * Turns the text columns of an input file into typed properties on the document's graph. Each
 * build finds its column or columns, checks and converts one element after another into a fresh
 * property, and moves that property into its member once the last element has passed. At the first
 * bad element it fills `error` with one line and returns false, so a property from an earlier
 * build stays as it was. addTo then hands out raw pointers while ownership stays here, so this
 * object must outlive whatever uses the set.
 */
#include "AttributeProperties.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "GraphToolPositions.h"

namespace {

std::string quoted(const std::string &text) { return "\"" + text + "\""; }

/// true/false (any case) or 1/0, as text or as a number.
std::optional<bool> flagValue(const AttributeColumn &column, std::size_t index) {
  // The number is tried first, so any spelling the column reads as 1 or 0 counts. Another number
  // is not refused here: 2 falls through to the text comparison, matches nothing there and ends as
  // nullopt.
  if (const std::optional<double> number = column.number(index)) {
    if (*number == 1) return true;
    if (*number == 0) return false;
  }
  std::string text = column.text(index);
  // The parameter is an unsigned char because tolower is undefined for negative values, which
  // bytes of non-ASCII text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

/// Positions are floats: a double beyond their range is as unusable as infinity.
bool isFloatCoordinate(double value) {
  // Rules out NaN and infinity first, then the finite doubles a float cannot hold: 1e39 is a valid
  // double but lies above the float maximum of about 3.4e38, and casting it would be undefined.
  return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

} // namespace

// The document is kept by reference and must outlive this object; the properties are attached to
// its graph.
AttributeProperties::AttributeProperties(GraphDocument &document, std::string fileLabel)
    : document_(document), file_(std::move(fileLabel)) {}

// Names an edge by the ids the file gave its ends, since the internal edge number would mean
// nothing to the user. A directed graph gives edge "a" -> "b", an undirected one edge "a" -- "b".
std::string AttributeProperties::edgeText(vlt::edge e) const {
  const auto &[source, target] = document_.graph.edgeEnds(e);
  return "edge " + quoted(document_.nodeIds[source.id]) + (document_.directed ? " -> " : " -- ") +
         quoted(document_.nodeIds[target.id]);
}

std::string AttributeProperties::attributeNames(bool nodes) const {
  std::string names;
  for (const auto &column : nodes ? document_.nodeColumns() : document_.edgeColumns())
    names += (names.empty() ? "" : ", ") + column->name();
  const char *what = nodes ? "node attributes" : "edge attributes";
  // The inner parentheses make a std::string first, because `what` is a bare char pointer and
  // cannot be added to another one. Columns x and y give "node attributes: x, y"; no columns give
  // "the file has no node attributes".
  return names.empty() ? std::string("the file has no ") + what : what + (": " + names);
}

// Strict, unlike the skip nodes: a single edge without a finite number fails the whole build, as
// there is no neutral weight to assume for it.
bool AttributeProperties::buildEdgeWeights(const std::string &name, std::string &error) {
  const AttributeColumn *column = document_.findEdgeColumn(name);
  if (!column) {
    error = file_ + ": no edge attribute " + quoted(name) + " for --weight (" +
            attributeNames(false) + ")";
    return false;
  }
  auto weights = std::make_unique<vlt::DoubleProperty>(&document_.graph, "edge weight");
  // Relies on edge ids running from 0 to edgeCount() - 1 without gaps; the same id indexes both
  // the column and the property.
  for (unsigned id = 0; id < document_.graph.edgeCount(); ++id) {
    const vlt::edge e(id);
    const std::optional<double> weight = column->number(id);
    if (!weight || !std::isfinite(*weight)) {
      // A value that is present but unusable is quoted back, while an absent one is reported as
      // absent, so the user knows whether to correct or to add it.
      error = file_ + ": " + edgeText(e) +
              (column->has(id) ? " has " + quoted(column->text(id)) + " as " + quoted(name) +
                                     ", not a finite number, for --weight"
                               : " has no " + quoted(name) + " for --weight");
      return false;
    }
    weights->setEdgeValue(e, *weight);
  }
  edgeWeights_ = std::move(weights);
  return true;
}

bool AttributeProperties::buildSkipNodes(const std::string &name, std::string &error) {
  const AttributeColumn *column = document_.findNodeColumn(name);
  if (!column) {
    error = file_ + ": no node attribute " + quoted(name) + " for --skip (" + attributeNames(true) +
            ")";
    return false;
  }
  auto skip = std::make_unique<vlt::BooleanProperty>(&document_.graph, "skip nodes");
  for (vlt::node n : document_.graph.nodes()) {
    // An absent value is no error: the node keeps the property's default, so a column may mark
    // just the nodes to hold. A value that is present but unreadable still fails below.
    if (!column->has(n.id)) continue;
    const std::optional<bool> flag = flagValue(*column, n.id);
    if (!flag) {
      error = file_ + ": node " + quoted(document_.nodeIds[n.id]) + " has " +
              quoted(column->text(n.id)) + " as " + quoted(name) +
              " for --skip, not true, false, 1 or 0";
      return false;
    }
    skip->setNodeValue(n, *flag);
  }
  skipNodes_ = std::move(skip);
  return true;
}

bool AttributeProperties::buildInitialLayout(std::string &error) {
  const AttributeColumn *axes[3] = {document_.findNodeColumn("x"), document_.findNodeColumn("y"),
                                    document_.findNodeColumn("z")};
  const char *axisNames[3] = {"x", "y", "z"};
  // The vector column is a fallback, consulted when x or y is absent; with both present it is
  // ignored. If there is no vector either, control goes on to the loop below, which names the
  // first missing axis.
  if (!axes[0] || !axes[1])
    if (const AttributeColumn *vector = GraphToolPositions::find(document_))
      return buildInitialLayoutFromVector(*vector, error);
  for (int axis = 0; axis < 2; ++axis)
    if (!axes[axis]) {
      error = file_ + ": no node attribute \"" + axisNames[axis] + "\" for --init (" +
              attributeNames(true) + ")";
      return false;
    }
  auto layout = std::make_unique<vlt::LayoutProperty>(&document_.graph, "initial layout");
  for (vlt::node n : document_.graph.nodes()) {
    // Without a z column the third coordinate stays 0. Once that column exists, though, each node
    // needs a value in it, just as for x and y.
    float position[3] = {0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
      if (!axes[axis]) continue;
      const std::optional<double> value = axes[axis]->number(n.id);
      const std::string where = file_ + ": node " + quoted(document_.nodeIds[n.id]);
      if (!value) {
        error = where +
                (axes[axis]->has(n.id) ? " has " + quoted(axes[axis]->text(n.id)) + " as "
                                       : " has no ") +
                quoted(axisNames[axis]) + " coordinate for --init";
        return false;
      }
      if (!isFloatCoordinate(*value)) {
        // Quotes the attribute's own text rather than the parsed number, so the user can search
        // the file for it.
        error = where + " has the coordinate " + axisNames[axis] + " = " + axes[axis]->text(n.id) +
                ", which is not a finite float, for --init";
        return false;
      }
      // The cast is defined because isFloatCoordinate has just accepted the value.
      position[axis] = static_cast<float>(*value);
    }
    layout->setNodeValue(n, vlt::Coord(position[0], position[1], position[2]));
  }
  initialLayout_ = std::move(layout);
  return true;
}

// Same contract as the per-axis build, with one column supplying all axes of a node at once.
bool AttributeProperties::buildInitialLayoutFromVector(const AttributeColumn &vector,
                                                       std::string &error) {
  auto layout = std::make_unique<vlt::LayoutProperty>(&document_.graph, "initial layout");
  for (vlt::node n : document_.graph.nodes()) {
    // An absent value and one that does not parse both become nullopt here; the error message asks
    // has() again to tell them apart.
    const std::optional<std::array<double, 3>> axes =
        vector.has(n.id) ? GraphToolPositions::parse(vector.text(n.id)) : std::nullopt;
    // The test for presence must come first, since `axes` is dereferenced right after it.
    if (!axes || !std::all_of(axes->begin(), axes->end(), isFloatCoordinate)) {
      error = file_ + ": node " + quoted(document_.nodeIds[n.id]) +
              (vector.has(n.id) ? " has " + quoted(vector.text(n.id)) + " as " +
                                      quoted(vector.name()) + ", not 2 or 3 finite floats,"
                                : " has no " + quoted(vector.name())) +
              " for --init";
      return false;
    }
    const auto &[x, y, z] = *axes;
    layout->setNodeValue(
        n, vlt::Coord(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  }
  initialLayout_ = std::move(layout);
  return true;
}

// A property that was not built leaves its name unset instead of storing a null pointer. The names
// are the keys by which the algorithm's parameters are found, so they must match exactly.
void AttributeProperties::addTo(vlt::DataSet &set) const {
  if (edgeWeights_) set.set("edge weight", edgeWeights_.get());
  if (skipNodes_) set.set("skip nodes", skipNodes_.get());
  if (initialLayout_) set.set("initial layout", initialLayout_.get());
}
