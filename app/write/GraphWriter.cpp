/*
 * Turns an output format and a path into a written graph. The calls lead to the writeGraphFile
 * that takes a batch: it checks options and positions before any output is opened, then sends the
 * graph to standard output for the path "-" or else to a file. Both routes meet in writeFormat,
 * which picks the writer. Files are written and closed first, then handed to the OutputBatch,
 * whose commit is a separate step; standard output is written at once. Failures return false with
 * the reason in error.
 */
#include "GraphWriter.h"

#include <array>
#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "CsvWriter.h"
#include "DotWriter.h"
#include "ExactNumberText.h"
#include "GexfWriter.h"
#include "GmlWriter.h"
#include "GraphMLWriter.h"
#include "HtmlWriter.h"
#include "JsonGraphWriter.h"
#include "NodeSizes.h"
#include "OutputBatch.h"
#include "PictureWriter.h"

namespace {
struct FormatName {
  const char *name;
  OutputFormat format;
};
// Names must be lower case, as outputFormatFromName lowers its input before comparing. dot and gv
// lead to the same format, and outputFormatNames lists both, in this order.
constexpr std::array FORMAT_NAMES = {
    FormatName{"csv", OutputFormat::CSV},   FormatName{"tsv", OutputFormat::TSV},
    FormatName{"json", OutputFormat::JSON}, FormatName{"graphml", OutputFormat::GraphML},
    FormatName{"gml", OutputFormat::GML},   FormatName{"gexf", OutputFormat::GEXF},
    FormatName{"dot", OutputFormat::DOT},   FormatName{"gv", OutputFormat::DOT},
    FormatName{"svg", OutputFormat::SVG},   FormatName{"png", OutputFormat::PNG},
    FormatName{"pdf", OutputFormat::PDF},   FormatName{"html", OutputFormat::HTML}};

/// Whether the format prints the third coordinate (so it too must be finite).
bool writesZ(OutputFormat format, bool is3D) {
  if (isPicture(format) || format == OutputFormat::HTML) return false;
  // Flat DOT drawings leave z out, so a non-finite z does not stop them.
  return format == OutputFormat::DOT ? is3D : true;
}

bool checkFinite(const LaidOutGraph &graph, bool withZ, std::string &error) {
  for (vlt::node n : graph.document.graph.nodes()) {
    const vlt::Coord &p = graph.position(n);
    if (std::isfinite(p.x()) && std::isfinite(p.y()) && (!withZ || std::isfinite(p.z()))) continue;
    // The first bad node ends the check. All three coordinates are shown, even where z was not
    // asked about.
    error = "node \"" + graph.document.nodeIds[n.id] + "\" has a non-finite position (" +
            floatText(p.x()) + ", " + floatText(p.y()) + ", " + floatText(p.z()) + ")";
    return false;
  }
  return true;
}

// Only the picture and HTML writers report problems themselves. For the others true says nothing
// about the stream, so the callers still test its state or the result of closing the file.
bool writeFormat(std::ostream &out, OutputFormat format, const LaidOutGraph &graph,
                 const DrawOptions &options, const PageOptions &page, std::string &error) {
  switch (format) {
  case OutputFormat::CSV: CsvWriter(',').write(out, graph); return true;
  case OutputFormat::TSV: CsvWriter('\t').write(out, graph); return true;
  case OutputFormat::JSON: JsonGraphWriter().write(out, graph); return true;
  case OutputFormat::GraphML: GraphMLWriter().write(out, graph); return true;
  case OutputFormat::GML: GmlWriter().write(out, graph); return true;
  case OutputFormat::GEXF: GexfWriter(options).write(out, graph); return true;
  case OutputFormat::DOT:
    DotWriter(options.dotScale, options.colorBy).write(out, graph);
    return true;
  case OutputFormat::SVG:
  case OutputFormat::PNG:
  case OutputFormat::PDF: return PictureWriter(format, options).write(out, graph, error);
  case OutputFormat::HTML: return HtmlWriter(options, page).write(out, graph, error);
  }
  return false;
}

bool writeToStandardOutput(OutputFormat format, const LaidOutGraph &graph,
                           const DrawOptions &options, const PageOptions &page,
                           std::string &error) {
  std::string problem;
  const bool written = writeFormat(std::cout, format, graph, options, page, problem);
  // Buffered output can fail as late as the flush, so it comes before the stream is tested.
  std::cout.flush();
  if (!written)
    error = "cannot write to standard output: " + problem;
  else if (!std::cout)
    error = "cannot write to standard output";
  return written && std::cout;
}

bool writeToFile(OutputBatch &batch, const std::string &path, OutputFormat format,
                 const LaidOutGraph &graph, const DrawOptions &options, const PageOptions &page,
                 std::string &error) {
  auto file = std::make_unique<AtomicFile>();
  if (!file->open(path, error)) return false;
  std::string problem;
  if (!writeFormat(file->stream(), format, graph, options, page, problem)) {
    error = "cannot write " + path + ": " + problem;
    return false;
  }
  if (!file->close(error)) return false;
  // Each failure above returns first, so the batch receives only files that were written and
  // closed.
  batch.add(std::move(file));
  return true;
}
} // namespace

bool isPicture(OutputFormat format) {
  return format == OutputFormat::SVG || format == OutputFormat::PNG || format == OutputFormat::PDF;
}

std::optional<OutputFormat> outputFormatFromName(std::string_view nameOrExtension) {
  // Without a dot find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept:
  // "png" stays, "out.v2.SVG" ends up as svg, and a name ending in a dot becomes empty and matches
  // nothing.
  std::string name(nameOrExtension.substr(nameOrExtension.find_last_of('.') + 1));
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatName &entry : FORMAT_NAMES)
    if (name == entry.name) return entry.format;
  return std::nullopt;
}

std::string outputFormatNames() {
  std::string names;
  for (const FormatName &entry : FORMAT_NAMES)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

bool writeGraphFile(const std::string &path, OutputFormat format, const GraphDocument &document,
                    const vlt::LayoutProperty &layout, bool is3D, const DrawOptions &options,
                    std::string &error) {
  return writeGraphFile(path, format, document, layout, is3D, options, PageOptions{}, error);
}

bool writeGraphFile(const std::string &path, OutputFormat format, const GraphDocument &document,
                    const vlt::LayoutProperty &layout, bool is3D, const DrawOptions &options,
                    const PageOptions &page, std::string &error) {
  // A batch of its own makes this a single, complete write, as commit follows at once. The path
  // "-" adds nothing to it.
  OutputBatch batch;
  if (!writeGraphFile(batch, path, format, document, layout, is3D, options, page, error))
    return false;
  std::vector<std::string> errors;
  if (batch.commit(errors)) return true;
  error = errors.front();
  return false;
}

// The caller has to commit the batch; until then true for a file means only that it is written,
// closed and waiting there.
bool writeGraphFile(OutputBatch &batch, const std::string &path, OutputFormat format,
                    const GraphDocument &document, const vlt::LayoutProperty &layout, bool is3D,
                    const DrawOptions &options, const PageOptions &page, std::string &error) {
  const LaidOutGraph graph{document, layout, is3D};
  std::string problem;
  // The first failing check ends the chain, so problem holds that check's reason. Nothing has been
  // opened yet at this point.
  if ((isPicture(format) && !PictureWriter::checkOptions(document, options, problem)) ||
      (format == OutputFormat::HTML &&
       (!HtmlWriter::available(problem) || !NodeSizes::check(document, options.sizeBy, problem))) ||
      !checkFinite(graph, writesZ(format, is3D), problem)) {
    error =
        (path == "-" ? "nothing written to standard output: " : path + " not written: ") + problem;
    return false;
  }
  return path == "-" ? writeToStandardOutput(format, graph, options, page, error)
                     : writeToFile(batch, path, format, graph, options, page, error);
}
