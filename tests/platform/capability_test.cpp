#include "platform/codec/capability.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/capability_cases.hpp"

namespace dorvanex {
namespace {

TEST(Capability, Expansion) {
  for (const test::CapabilityCase& c : test::CAPABILITY_CASES) {
    EXPECT_EQ(expandCapability(c.capability, c.p1, c.p2), c.expected)
        << c.capability << " with " << c.p1 << ", " << c.p2;
  }
}

// A string ends where its view does, though the terminal entry's bytes
// after it would read on as a conversion.
TEST(Capability, AStringCutShortIsReadOnlyToItsEnd) {
  struct Case {
    const char* buffer;
    std::size_t length;
    const char* expected;
  } cases[] = {{"ab%d", 3, "ab"}, {"ab%5d", 4, "ab"}, {"%p1%d", 2, ""}, {"%?%p2%tX%eY", 9, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(expandCapability(std::string_view(c.buffer, c.length), 7), c.expected) << c.buffer;
  }
}

// A width of more digits stops growing once it reaches 10000, so no string
// asks for an endless run of blanks.
TEST(Capability, AWidthStopsGrowing) {
  EXPECT_EQ(expandCapability("%p1%100000d", 5), std::string(9999, ' ') + "5");
  EXPECT_EQ(expandCapability("%p1%10000000000d", 5).size(), 10000u);
}

TEST(Capability, PaddingRemoved) {
  struct Case {
    const char* capability;
    const char* expected;
  } cases[] = {
      {"\x1b[H$<5>", "\x1b[H"},
      {"$<2*>a$<1/>b", "ab"},
      // An empty delay is padding too, and ends at its own ">".
      {"a$<>b>c", "ab>c"},
      {"a$<unclosed", "a$<unclosed"},
      {"$ and < alone", "$ and < alone"},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutPadding(c.capability), c.expected) << c.capability;
}

}  // namespace
}  // namespace dorvanex
