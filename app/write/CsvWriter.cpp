#include "CsvWriter.h"

#include "ExactNumberText.h"

void CsvWriter::writeField(std::ostream &out, const std::string &field) const {
  const char special[] = {separator_, '"', '\n', '\r', '\0'};
  if (field.find_first_of(special) == std::string::npos) {
    out << field;
    return;
  }
  out << '"';
  for (char c : field) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

void CsvWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  out << "id" << separator_ << 'x' << separator_ << 'y' << separator_ << "z\n";
  for (vlt::node n : graph.document.graph.nodes()) {
    const vlt::Coord &p = graph.position(n);
    writeField(out, graph.document.nodeIds[n.id]);
    out << separator_ << floatText(p.x()) << separator_ << floatText(p.y()) << separator_
        << floatText(p.z()) << '\n';
  }
}
