#include "core/html_entities.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zolva {
namespace {

struct NamedReference {
  std::string_view name;
  std::string_view text;
};

#include "core/html_entities_table.inc"

struct EntityCase {
  const char* text;
  const char* decoded;
};

TEST(HtmlEntities, NamedReferences) {
  const EntityCase cases[] = {
      {"a &amp; b", "a & b"},
      {"&lt;b&gt;", "<b>"},
      {"&notin;", "∉"},
      {"&CounterClockwiseContourIntegral;", "∳"},
      {"&NotNestedGreaterGreater;", "⪢̸"},  // two code points
      // Legacy names count without ";", the longest one that fits first.
      {"&amp", "&"},
      {"&ampx", "&x"},
      {"&notin", "¬in"},
      {"&copy2024", "©2024"},
      {"&AMP;&AMP", "&&"},
      // Names that need ";" stay as written without it; unknown names stay.
      {"&hellip", "&hellip"},
      {"&foo;", "&foo;"},
      {"&Amp;", "&Amp;"},
      {"& amp;", "& amp;"},
      {"&;", "&;"},
      {"&", "&"},
      {"&&amp;", "&&"},
      {"&日本;", "&日本;"},
      {"&amp日本", "&日本"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.text), c.decoded) << c.text;
}

TEST(HtmlEntities, NumericReferences) {
  const EntityCase cases[] = {
      {"&#65;&#x42;&#X43", "ABC"},
      {"&#12354;", "あ"},
      {"&#x1F600;", "😀"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#x110000;", "\xEF\xBF\xBD"},
      {"&#99999999999999999999999;", "\xEF\xBF\xBD"},
      {"&#128;", "€"},
      {"&#x9F;", "Ÿ"},
      {"&#x81;", "\xC2\x81"},
      {"&#13;", "\r"},
      // Controls and noncharacters are kept, as HTML5 does (unlike Python's unescape).
      {"a&#1;b&#x7F;c&#xFFFF;d&#xFDD0;e",
       "a\x01"
       "b\x7F"
       "c\uFFFF"
       "d\uFDD0"
       "e"},
      {"&#9;&#10;", "\t\n"},
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&#xg", "&#xg"},
      {"&#65x", "Ax"},
      {"&#0x41;", "\xEF\xBF\xBDx41;"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.text), c.decoded) << c.text;
}

TEST(HtmlEntities, LongNameRuns) {
  // The name run stops after 32 characters; the rest stays as text.
  const std::string long_name = "&" + std::string(40, 'a') + ";";
  EXPECT_EQ(decode_html_entities(long_name), long_name);
  EXPECT_EQ(decode_html_entities("&amp" + std::string(40, 'a')), "&" + std::string(40, 'a'));
}

// Every name of the table is found by the decoder's index, whatever its
// hash neighbours, with or without the ";" it is written with.
TEST(HtmlEntities, EveryNameOfTheTable) {
  for (const NamedReference& ref : kNamedReferences) {
    const std::string name(ref.name);
    EXPECT_EQ(decode_html_entities("a&" + name + "!"), "a" + std::string(ref.text) + "!") << name;
  }
}

}  // namespace
}  // namespace zolva
