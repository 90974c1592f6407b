// The character set as the screen sees it: the sets known by name
// held to iconv's own tables, and the sets that only iconv knows.
#include "platform/charset/charset.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/cp437.hpp"
#include "tests/kit/made_locale.hpp"

namespace dorvanex {
namespace {

std::uint8_t byteOf(char32_t c) { return static_cast<std::uint8_t>(cp437ByteOf(c)); }

TEST(LocaleCharset, KnownSetsAreIconvsOwn) {
  for (const char* name : {"ISO-8859-1", "ISO-8859-15"}) {
    const std::optional<LocaleCharset> iconv = charsetThroughIconv(name);
    if (!iconv) GTEST_SKIP() << "iconv does not know " << name;
    const std::optional<LocaleCharset> known = knownCharset(name);
    ASSERT_TRUE(known) << name;
    EXPECT_FALSE(known->utf8);
    for (std::size_t b = 0; b < 256; ++b)
      EXPECT_EQ(int{known->bytes[b]}, int{iconv->bytes[b]}) << name << ", byte " << b;
  }
}

TEST(LocaleCharset, NamesAsTheSystemSpellsThem) {
  struct Case {
    const char* codeset;
    bool known;
    bool utf8;
  } cases[] = {
      {"UTF-8", true, true},       {"utf8", true, true},        {"ANSI_X3.4-1968", true, false},
      {"ISO-8859-1", true, false}, {"ISO8859-15", true, false}, {"KOI8-R", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    const std::optional<LocaleCharset> set = knownCharset(c.codeset);
    EXPECT_EQ(set.has_value(), c.known) << c.codeset;
    if (set) {
      EXPECT_EQ(set->utf8, c.utf8) << c.codeset;
    }
  }
  EXPECT_EQ(knownCharset("ANSI_X3.4-1968")->bytes[byteOf(U'é')], 0);
  EXPECT_EQ(knownCharset("ANSI_X3.4-1968")->bytes['A'], 'A');
}

// Bytes 0 and 255 are blanks, and no typed character is either of them,
// in a set of one byte a character as in UTF-8: Latin-1's no-break space
// (U+00A0, code page 437's 255) is not taken for it.
TEST(LocaleCharset, TheTwoBlanksAreNoSetsCharacters) {
  for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15"}) {
    const std::optional<LocaleCharset> set = knownCharset(name);
    ASSERT_TRUE(set) << name;
    EXPECT_EQ(int{set->bytes[0]}, 0) << name;
    EXPECT_EQ(int{set->bytes[255]}, 0) << name;
    EXPECT_EQ(int{screenBytesOf(*set)[0xA0]}, 0) << name;
  }
}

// Only a single byte from 0xA0 on: never a control of some terminal, never
// a character that may take two cells, never a shift sequence.
TEST(LocaleCharset, OtherSetsThroughIconv) {
  struct Case {
    const char* codeset;
    char32_t character;
    int byte;  // 0: not taken
  } cases[] = {
      {"KOI8-R", U'═', 0xA0},    // a double line where KOI8-R has it
      {"KOI8-R", U'░', 0},       // 0x90: a control elsewhere
      {"KOI8-R", U'é', 0},       // not in the set
      {"KOI8-R", U'A', 'A'},     // ASCII
      {"EUC-JP", U'─', 0},       // two bytes
      {"EUC-JP", U'A', 'A'},     // ASCII
      {"ISO-2022-JP", U'─', 0},  // a shift sequence
  };
  for (const Case& c : cases) {
    const std::optional<LocaleCharset> set = charsetThroughIconv(c.codeset);
    if (!set) {
      std::cout << "iconv does not know " << c.codeset << ": not checked\n";
      continue;
    }
    EXPECT_EQ(int{set->bytes[byteOf(c.character)]}, c.byte)
        << c.codeset << ", U+" << std::hex << static_cast<int>(c.character);
  }
  EXPECT_FALSE(charsetThroughIconv("NO-SUCH-SET"));
}

TEST(LocaleCharset, TheEnvironmentsLocale) {
  {
    const test::LocaleEnvironment c("C");
    EXPECT_EQ(localeCharset().bytes, asciiCharset().bytes);
    EXPECT_FALSE(localeCharset().utf8);
  }
  {
    const test::LocaleEnvironment missing("xx_NOWHERE.ISO-8859-1");
    EXPECT_EQ(localeCharset().bytes, asciiCharset().bytes) << "a locale that is not there is C";
  }
  {
    const test::LocaleEnvironment utf8("C.UTF-8");
    EXPECT_TRUE(localeCharset().utf8);
  }
  {
    // Asking leaves the process's own locale as it was, not as C.
    const test::LocaleEnvironment c("C");
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(localeCodeset(), "ANSI_X3.4-1968");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    std::setlocale(LC_CTYPE, "C");
  }
  std::string whyNot;
  const std::unique_ptr<test::MadeLocale> koi8 = test::MadeLocale::make("ru_RU", "KOI8-R", whyNot);
  if (!koi8) GTEST_SKIP() << whyNot;
  const test::LocaleEnvironment made(koi8->name(), koi8->folder());
  EXPECT_EQ(localeCodeset(), "KOI8-R");
  EXPECT_EQ(int{localeCharset().bytes[byteOf(U'═')]}, 0xA0);
}

}  // namespace
}  // namespace dorvanex
