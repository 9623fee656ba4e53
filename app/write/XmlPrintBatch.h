#pragma once
// XML elements printed a batch at a time, for writers of very large files.
#include <ostream>
#include <pugixml.hpp>

/// Elements built here are printed at `depth` (indented by two spaces a
/// level) and dropped once the batch is full, so memory stays bounded
/// however many elements a file has; pugixml does the escaping.
class XmlPrintBatch {
public:
  XmlPrintBatch(std::ostream &out, unsigned depth) : out_(out), depth_(depth) {}
  ~XmlPrintBatch() { flush(); }
  XmlPrintBatch(const XmlPrintBatch &) = delete;
  XmlPrintBatch &operator=(const XmlPrintBatch &) = delete;

  /// A new top-level element of the batch.
  pugi::xml_node add(const char *name);
  /// Prints and drops every element of the batch.
  void flush();

private:
  static constexpr unsigned BATCH_ELEMENTS = 1024;
  std::ostream &out_;
  unsigned depth_;
  pugi::xml_document document_;
  unsigned count_ = 0;
};
