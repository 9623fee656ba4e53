#pragma once
// The HTML view: one self-contained page that draws the layout with WebGL.
#include <ostream>
#include <string>

#include "GraphWriter.h"
#include "LaidOutGraph.h"

/// Writes the bundled page (sigma.js and graphology, compiled into the tool)
/// with the graph's data (PageData) in it: a file that opens from disk with
/// no network. O(n + m) time; the page is about 170 KB plus the data.
class HtmlWriter {
public:
  HtmlWriter(const DrawOptions &options, const PageOptions &page)
      : options_(options), page_(page) {}
  /// False with a one-line `error` when this build has no HTML view.
  static bool available(std::string &error);
  bool write(std::ostream &out, const LaidOutGraph &graph, std::string &error) const;

private:
  DrawOptions options_;
  PageOptions page_;
};
