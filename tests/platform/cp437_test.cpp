// The code page's glyphs are the PC's: every byte that has a character in
// iconv's IBM437 is that character; the control bytes, which iconv keeps as
// controls, show as the PC text screen draws them.
#include "platform/cp437.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace dorvanex::test {
namespace {

// The code point iconv gives the byte in IBM437, or none.
class Ibm437 {
 public:
  Ibm437() : converter_(iconv_open("UTF-32LE", "IBM437")) {}
  ~Ibm437() {
    if (opened()) iconv_close(converter_);
  }
  Ibm437(const Ibm437&) = delete;
  Ibm437& operator=(const Ibm437&) = delete;

  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open fails with (iconv_t)-1.
  bool opened() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<char32_t> of(unsigned char byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4];
    char* from = &in;
    std::size_t fromLeft = 1;
    char* to = reinterpret_cast<char*>(out);
    std::size_t toLeft = sizeof out;
    if (iconv(converter_, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || toLeft != 0)
      return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }

 private:
  iconv_t converter_;
};

TEST(Cp437, PrintableBytesAreIconvsIbm437) {
  Ibm437 ibm437;
  if (!ibm437.opened()) GTEST_SKIP() << "iconv does not know IBM437";
  for (int byte = 0x20; byte < 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    const std::optional<char32_t> expected = ibm437.of(static_cast<unsigned char>(byte));
    ASSERT_TRUE(expected) << "byte " << byte;
    EXPECT_EQ(CP437_GLYPHS[static_cast<std::size_t>(byte)], *expected) << "byte " << byte;
  }
}

TEST(Cp437, ControlBytesShowAsOnThePcScreen) {
  std::string shown;
  for (int byte = 1; byte < 0x20; ++byte) shown += glyphText(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(shown, "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(glyphText(0x7F), "⌂");
  EXPECT_EQ(glyphText(0), " ") << "a blank";
  EXPECT_EQ(glyphText(0xFF), " ") << "a blank";
}

// The encoder the glyphs and the terminal tests share, at the first and
// last code point of each length.
TEST(Cp437, Utf8AtTheEndsOfEachLength) {
  struct Case {
    char32_t c;
    const char* utf8;
  } cases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendUtf8(out, c.c);
    EXPECT_EQ(out, c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace dorvanex::test
