// The keyboard layer as pollKey shows it: the text of each kind of key, and
// the queue that keeps every key in order and never waits. The break and
// pause keys are the statement check's, tested with the console.
#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "platform/memory_platform.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex {
namespace {

using std::chrono::seconds;

Text bytes(std::initializer_list<int> codes) {
  Text text;
  for (int code : codes) text.append(static_cast<std::uint8_t>(code));
  return text;
}

TEST(KeyText, OfEachKindOfKey) {
  struct Case {
    InputEvent key;
    Text text;
  } cases[] = {
      {InputEvent::charKey('w'), "w"},
      {InputEvent::charKey('W'), "W"},
      {InputEvent::charKey(3), bytes({3})},  // Ctrl+C is a key like any other here
      {InputEvent::charKey(13), bytes({13})},
      {InputEvent::charKey(255), bytes({255})},
      {InputEvent::charKey(252), bytes({252})},
      {InputEvent::charKey(253), Text()},  // dropped
      {InputEvent::extendedKey(pc::UP), bytes({0, pc::UP})},
      {InputEvent::extendedKey(pc::DELETE), bytes({0, pc::DELETE})},
      {InputEvent::extendedKey(pc::CTRL_2), bytes({0, pc::CTRL_2})},
      {InputEvent::extendedKey(pc::ALT_0), bytes({0, pc::ALT_0})},
      {InputEvent::silentKey(), Text()},  // Ctrl+Up and the like
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyText(c.key), c.text) << int(c.key.character) << "/" << int(c.key.extended);
  }
}

class KeyboardTest : public ::testing::Test {
 protected:
  // The texts of n successive polls.
  std::vector<Text> poll(int n) {
    std::vector<Text> texts;
    texts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(console.pollKey());
    return texts;
  }

  MemoryPlatform platform;
  Console console{platform};
};

TEST_F(KeyboardTest, PollKeyNeverWaits) {
  EXPECT_EQ(poll(3), std::vector<Text>(3, Text()));
  EXPECT_EQ(platform.waitCount(), 0);
  // A key due later is not there yet, and polling does not wait for it.
  platform.pressAt(seconds(1), InputEvent::charKey('w'));
  EXPECT_EQ(console.pollKey(), Text());
  EXPECT_EQ(platform.waitCount(), 0);
  EXPECT_EQ(platform.now(), Instant{0});
}

TEST_F(KeyboardTest, DroppedKeysYieldOneEmptyPollEach) {
  platform.type("w");
  platform.press(InputEvent::charKey(253));
  platform.type("a");
  platform.press(InputEvent::silentKey());
  platform.press(InputEvent::silentKey());
  platform.pressExtended(pc::UP);
  EXPECT_EQ(poll(7), (std::vector<Text>{"w", "", "a", "", "", bytes({0, pc::UP}), ""}));
}

TEST_F(KeyboardTest, ABurstOfKeysIsKeptInOrder) {
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst.push_back(static_cast<char>('a' + i % 26));
  platform.type(burst);
  std::string polled;
  for (int i = 0; i < 1000; ++i) polled += console.pollKey().str();
  EXPECT_EQ(polled, burst);
  EXPECT_EQ(console.pollKey(), Text());
}

}  // namespace
}  // namespace dorvanex
