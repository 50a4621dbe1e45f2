// What a plug-in writes, escaped for the text output: every byte that could
// cut the text, move a terminal's cursor or is no UTF-8 becomes visible, the
// rest stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "validator/ReportJunit.h"
#include "validator/TextEscaping.h"

namespace {

struct EscapeCase {
  std::string bytes;
  std::string printable;
  std::string xml;
};

TEST(TextEscaping, EveryByteThatIsNoPrintableUtf8IsShownAsItsCode) {
  const EscapeCase cases[] = {
      {"plain text\twith a tab\n", "plain text\twith a tab\n", "plain text\twith a tab\n"},
      {std::string("a NUL\0 inside", 13), "a NUL\\x00 inside", "a NUL\xEF\xBF\xBD inside"},
      {"\x1b[2J\x1b[H cleared", "\\x1B[2J\\x1B[H cleared", "\xEF\xBF\xBD[2J\xEF\xBF\xBD[H cleared"},
      {"bell\x07 back\x08 cr\r del\x7f", "bell\\x07 back\\x08 cr\\x0D del\\x7F",
       "bell\xEF\xBF\xBD back\xEF\xBF\xBD cr\r del\x7f"},
      // Latin-1, a lone continuation byte, a cut sequence, an overlong form, a surrogate.
      {"caf\xe9", "caf\\xE9", "caf\xEF\xBF\xBD"},
      {"\x80 \xc3", "\\x80 \\xC3", "\xEF\xBF\xBD \xEF\xBF\xBD"},
      {"\xc0\xaf", "\\xC0\\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // A C1 control (CSI) is valid UTF-8 but drives terminals; XML may hold it.
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m",
       "\xc2\x9b"
       "31m"},
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\x9b", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\x9b",
       "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\x9b"},
      {"<a & \"b\">", "<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
  };
  for (const EscapeCase& escape : cases) {
    EXPECT_EQ(validator::printableText(escape.bytes), escape.printable) << escape.printable;
    EXPECT_EQ(validator::xmlEscaped(escape.bytes), escape.xml) << escape.printable;
  }
}

TEST(TextEscaping, Utf8SequencesAreReadWithTheirCodePoints) {
  struct Sequence {
    std::string bytes;
    size_t length;
    uint32_t code;
  };
  const Sequence sequences[] = {{"A", 1, 0x41},
                                {"\xc3\xa9", 2, 0xE9},
                                {"\xe2\x9c\x93", 3, 0x2713},
                                {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
                                {"\xf4\x90\x80\x80", 0, 0},
                                {"\xe2\x9c", 0, 0}};
  for (const Sequence& sequence : sequences) {
    uint32_t code = 0;
    EXPECT_EQ(validator::utf8SequenceAt(sequence.bytes, 0, code), sequence.length) << sequence.bytes;
    if (sequence.length == 0) continue;
    EXPECT_EQ(code, sequence.code) << sequence.bytes;
  }
}

}  // namespace
