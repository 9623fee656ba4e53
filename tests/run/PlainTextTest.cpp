// HTML help texts as plain lines for the terminal.
#include <gtest/gtest.h>

#include "PlainText.h"

namespace {

struct HtmlCase {
  const char *html;
  const char *text;
};

TEST(PlainTextTest, TagsEntitiesRowsAndBreaks) {
  // Cells of a row are joined by ": ", rows and paragraphs start new lines, and style content is
  // dropped. &#233; becomes the UTF-8 bytes C3 A9; the expected literal is split after them
  // because the hex escape would otherwise swallow the following "A". Unknown entities stay as
  // typed.
  const HtmlCase cases[] = {
      {"<!DOCTYPE html><html><head><style type=\"text/css\">.body { x: \"y\"; }</style></head>"
       "<body><table border=\"0\" class=\"paramtable\"><tr><td><b>type</b><td>Boolean</td></tr>"
       "<tr><td><b>default</b><td>true</td></tr></table><p class=\"help\">If true, use it</p>"
       "</body></html>",
       "type: Boolean\ndefault: true\nIf true, use it"},
      {"The LinLog layout algorithm</br>an energy model layout.",
       "The LinLog layout algorithm\nan energy model layout."},
      {"a &lt;b&gt; &amp; &quot;c&quot; &#233;&#x41; &unknown; & d", "a <b> & \"c\" \xC3\xA9"
                                                                     "A &unknown; & d"},
      {"  spread \n\t over   lines <br/> and <br> breaks ", "spread over lines\nand\nbreaks"},
      {"cut <b", "cut"},
      {"", ""},
  };
  // The cases share one test, so the HTML is printed to tell which one failed.
  for (const HtmlCase &c : cases) EXPECT_EQ(plainTextOfHtml(c.html), c.text) << c.html;
}

} // namespace
