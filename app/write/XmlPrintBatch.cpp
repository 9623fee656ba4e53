/*
 * Gathers elements in one document and prints them in batches.
 */
#include "XmlPrintBatch.h"

pugi::xml_node XmlPrintBatch::add(const char *name) {
  // Flushing before the append keeps the returned node valid.
  if (++count_ > BATCH_ELEMENTS) flush();
  return document_.append_child(name);
}

void XmlPrintBatch::flush() {
  for (pugi::xml_node child : document_.children())
    child.print(out_, "  ", pugi::format_indent, pugi::encoding_utf8, depth_);
  document_.reset();
  count_ = 0;
}
