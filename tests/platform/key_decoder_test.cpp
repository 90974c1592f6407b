#include "platform/codec/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/charset/charset.hpp"
#include "platform/codec/glyph_table.hpp"
#include "platform/pc_keys.hpp"
#include "tests/platform/key_cases.hpp"

namespace dorvanex::test {
namespace {

// A case's steps complete every key it starts, so that its bytes mean the
// same wherever they stop: nothing is held at the end, however the bytes
// were fed.
void expectNothingHeld(KeyDecoder& decoder, const std::string& name) {
  EXPECT_FALSE(decoder.waiting()) << name << ": held past the last step";
  Events rest;
  decoder.timeOut(rest);
  EXPECT_EQ(describe(rest), "") << name << ": keys held past the last step";
  EXPECT_FALSE(decoder.waiting()) << name;
}

void runCase(const KeyCase& c, const std::vector<KeyString>& table = {},
             const LocaleCharset& charset = utf8Charset()) {
  KeyDecoder decoder(table, charset);
  for (const KeyStep& step : c.steps) {
    Events out;
    if (step.input == TIMEOUT) {
      decoder.timeOut(out);
    } else {
      decoder.feed(step.input, out);
    }
    EXPECT_EQ(describe(out), describe(step.expected))
        << c.name << ", after step " << step.input.size() << " bytes";
  }
  expectNothingHeld(decoder, c.name);
}

// The same input fed one byte at a time, all within the escape delay,
// gives the same keys in the same order.
void runByteByByte(const KeyCase& c, const std::vector<KeyString>& table = {},
                   const LocaleCharset& charset = utf8Charset()) {
  KeyDecoder decoder(table, charset);
  Events all;
  Events expected;
  for (const KeyStep& step : c.steps) {
    expected.insert(expected.end(), step.expected.begin(), step.expected.end());
    if (step.input == TIMEOUT) {
      decoder.timeOut(all);
    } else {
      for (char byte : step.input) decoder.feed(std::string(1, byte), all);
    }
  }
  EXPECT_EQ(describe(all), describe(expected)) << c.name << ", byte by byte";
  expectNothingHeld(decoder, std::string(c.name) + ", byte by byte");
}

TEST(KeyDecoder, Table) {
  for (const KeyCase& c : KEY_CASES) runCase(c);
}

TEST(KeyDecoder, TableByteByByte) {
  for (const KeyCase& c : KEY_CASES) runByteByByte(c);
}

TEST(KeyDecoder, TypedInTheLocalesCharacterSet) {
  for (const CharsetKeyCase& c : CHARSET_KEY_CASES) {
    SCOPED_TRACE(c.codeset);
    const std::optional<LocaleCharset> charset = knownCharset(c.codeset);
    ASSERT_TRUE(charset.has_value());
    runCase(c.keys, {}, *charset);
    runByteByByte(c.keys, {}, *charset);
  }
}

// A typed byte is the screen byte that shows as it, in every set the
// screen can be drawn in: what is typed is what the line editor echoes.
// Only in ASCII does a byte wait, one that starts a UTF-8 character.
TEST(KeyDecoder, TypedBytesAreTheGlyphsThatShowAsThem) {
  std::vector<std::pair<std::string, LocaleCharset>> sets;
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "ANSI_X3.4-1968"})
    sets.emplace_back(name, *knownCharset(name));
  for (const char* name : {"KOI8-R", "CP1252", "ISO-8859-7", "CP850"}) {
    if (std::optional<LocaleCharset> set = charsetThroughIconv(name)) sets.emplace_back(name, *set);
  }
  ASSERT_GT(sets.size(), 3u) << "iconv knows none of the other sets";
  for (const auto& [name, charset] : sets) {
    SCOPED_TRACE(name);
    const GlyphTable glyphs = glyphTable(charset, TerminalStrings{});
    for (int typed = 0x80; typed <= 0xFF; ++typed) {
      const std::string byte(1, static_cast<char>(typed));
      Events expected{S};
      for (std::size_t b = 0; b < glyphs.size(); ++b) {
        if (glyphs[b].text == byte) expected = {K(static_cast<unsigned char>(b))};
      }
      KeyDecoder decoder({}, charset);
      Events out;
      decoder.feed(byte, out);
      const bool startsUtf8 = name == "ANSI_X3.4-1968" && typed >= 0xC2 && typed <= 0xF4;
      EXPECT_EQ(decoder.waiting(), startsUtf8) << "byte " << typed;
      decoder.timeOut(out);
      EXPECT_EQ(describe(out), describe(expected)) << "byte " << typed;
    }
  }
}

TEST(KeyDecoder, TerminalStringsComeFirst) {
  // The linux console sends ESC TAB for Shift+Tab; a made-up entry that
  // starts like an Alt key makes the decoder wait for the rest.
  const std::vector<KeyString> table = {
      {"\x1b\t", X(pc::SHIFT_TAB)}, {"\x1b!x", F(1)}, {"\x1b!y", F(3)}, {"\x1b!y", F(4)}};
  const std::vector<KeyCase> cases = {
      {"linux shift+tab", {{"\x1b\t", {X(pc::SHIFT_TAB)}}}},
      {"prefix waits", {{"\x1b!", {}}, {"x", {F(1)}}}},
      {"prefix cut off", {{"\x1b!", {}}, {TIMEOUT, {S}}}},
      {"built-in keys still work", {{"\x1b[A", {X(pc::UP)}}}},
      // An entry that gives two keys one string: the first one listed.
      {"of two equal strings the first", {{"\x1b!y", {F(3)}}}},
  };
  for (const KeyCase& c : cases) {
    runCase(c, table);
    runByteByByte(c, table);
  }
}

// Any run of complete keys, in any order and cut into reads anywhere,
// decodes to exactly those keys.
TEST(KeyDecoder, AnyRunOfKeysDecodesToThoseKeys) {
  const std::vector<std::pair<std::string, InputEvent>> keys = {
      // clang-format off
      {"a", K('a')},          {"\r", K(13)},           {"\x7f", K(8)},          {"\x1c", BRK},
      {"\x13", PAUSE},        {"\x1b[A", X(pc::UP)},       {"\x1bOB", X(pc::DOWN)},       {"\x1b[5;5~", X(pc::CTRL_PAGE_UP)},
      {"\x1b[1;5D", X(pc::CTRL_LEFT)},  {"\x1bOP", F(1)},       {"\x1b[24~", X(pc::F12)},    {"\x1b[1;2P", SHIFT_F(1)},
      {"\x1bx", ALT('x')},       {"\x1b" "7", ALT('7')},    {"\xc3\xa9", K(130)},    {"\xe2\x82\xac", S},
      {"\x1b[200~", S},       {"\x1b\x1bOQ", ALT_F(2)},  {"\x1b[2~", INS},        {"\x1b[Z", X(pc::SHIFT_TAB)},
      {std::string(1, '\0'), X(pc::CTRL_2)}, {"\x1b[[B", F(2)}, {"\x1bOp", K('0')},    {"[", K('[')},
      // clang-format on
  };
  std::mt19937 random(12345);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    Events expected;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const auto& key = keys[random() % keys.size()];
      bytes += key.first;
      expected.push_back(key.second);
    }
    KeyDecoder decoder;
    Events out;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = 1 + random() % 4;
      decoder.feed(std::string_view(bytes).substr(at, n), out);
      at += n;
    }
    EXPECT_FALSE(decoder.waiting()) << "round " << round;
    ASSERT_EQ(describe(out), describe(expected)) << "round " << round;
  }
}

// Arbitrary bytes never hang the decoder or lose count: the keys are at
// most the bytes, at least one when there were any, and the same however
// the bytes are cut into reads.
TEST(KeyDecoder, ArbitraryBytesAreAllAccountedFor) {
  std::mt19937 random(777);
  const std::string alphabet = std::string("\x1b[O;1259~PAZ\xc3\xa9\x80\xff\x1c\x13 a", 20);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
    KeyDecoder whole;
    Events a;
    whole.feed(bytes, a);
    whole.timeOut(a);
    KeyDecoder pieces;
    Events b;
    for (char byte : bytes) pieces.feed(std::string(1, byte), b);
    pieces.timeOut(b);
    EXPECT_FALSE(whole.waiting());
    EXPECT_GE(a.size(), 1u);
    EXPECT_LE(a.size(), bytes.size());
    ASSERT_EQ(describe(a), describe(b)) << "round " << round;
  }
}

}  // namespace
}  // namespace dorvanex::test
