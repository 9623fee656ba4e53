// The HTML view's node colours: the pictures' own colours where the pictures
// use categories, a ramp from the lowest to the highest value otherwise.
#include <gtest/gtest.h>

#include "GraphDocument.h"
#include "NodeColouring.h"
#include "PageColours.h"

namespace {

bool same(const Rgb &a, const Rgb &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

/// Nodes with the numbers of `values` as "v", then `withoutValue` nodes without one.
void addNumbers(GraphDocument &document, const std::vector<double> &values,
                std::size_t withoutValue = 0) {
  AttributeColumn &column = document.nodeColumn("v", AttributeColumn::Kind::Number);
  for (double value : values) {
    const vlt::node n = document.nodeFor("n" + std::to_string(document.nodeIds.size()));
    column.setNumber(n.id, value);
  }
  for (std::size_t i = 0; i < withoutValue; ++i)
    document.nodeFor("n" + std::to_string(document.nodeIds.size()));
}

// Whatever order or palette the pictures use, every node of the page has the
// colour the pictures give it, and the legend is theirs.
TEST(PageColours, CategoriesAreThePicturesColours) {
  GraphDocument document;
  addNumbers(document, {7, 0, 2, 7, 11, 3, 0, 5}, 2);
  AttributeColumn &text = document.nodeColumn("t", AttributeColumn::Kind::Text);
  for (std::size_t i = 0; i < document.nodeIds.size(); ++i)
    text.setText(i, std::string(1, char('a' + i % 25)));
  for (const char *attribute : {"v", "t"}) {
    const std::size_t n = document.graph.nodeCount();
    const NodeColouring pictures(n, *document.findNodeColumn(attribute));
    const PageColours page = PageColours::of(document, attribute);
    EXPECT_EQ(page.kind, PageColours::Kind::Categories) << attribute;
    ASSERT_EQ(page.codes.size(), n);
    for (std::size_t node = 0; node < n; ++node)
      EXPECT_TRUE(same(page.palette[page.codes[node]], pictures.colourOf(node))) << node;
    ASSERT_EQ(page.legend.size(), pictures.legend().size());
    for (std::size_t i = 0; i < page.legend.size(); ++i)
      EXPECT_EQ(page.legend[i].text, pictures.legend()[i].text);
  }
}

TEST(PageColours, ManyNumbersOnARamp) {
  std::vector<double> values;
  for (int i = 0; i <= 40; ++i) values.push_back(10 + i * 0.5); // 41 values, 10 to 30
  GraphDocument document;
  addNumbers(document, values, 1);
  const PageColours page = PageColours::of(document, "v");
  EXPECT_EQ(page.kind, PageColours::Kind::Ramp);
  EXPECT_EQ(page.rampMin, 10);
  EXPECT_EQ(page.rampMax, 30);
  EXPECT_EQ(page.codes.front(), 0);
  EXPECT_EQ(page.codes[40], PageColours::rampSteps - 1);
  EXPECT_EQ(page.codes[20], (PageColours::rampSteps - 1) / 2); // 20 is half-way
  EXPECT_EQ(page.codes.back(), PageColours::rampSteps);        // no value: the grey
  ASSERT_EQ(page.legend.size(), 1u);
  EXPECT_EQ(page.legend[0].text, "(no value)");
  EXPECT_TRUE(same(page.palette[PageColours::rampSteps], page.legend[0].colour));
}

TEST(PageColours, WithoutAttributeOneColourAndNoLegend) {
  GraphDocument document;
  addNumbers(document, {1, 2, 3});
  const PageColours page = PageColours::of(document, "");
  EXPECT_EQ(page.kind, PageColours::Kind::Single);
  EXPECT_TRUE(page.legend.empty());
  ASSERT_EQ(page.palette.size(), 1u);
  EXPECT_EQ(PageColours::hex(page.palette[0]), "#1f77b4");
  EXPECT_EQ(page.codes, std::vector<std::uint8_t>(3, 0));
  EXPECT_TRUE(PageColours::of(GraphDocument(), "").palette.empty()); // no node, no colour
}

} // namespace
