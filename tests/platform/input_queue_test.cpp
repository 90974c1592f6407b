// The input both real platforms hand out: decoded keys, events of signals
// and the end, in the order they came, the end only once.
#include "platform/codec/input_queue.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/charset/charset.hpp"
#include "platform/pc_keys.hpp"
#include "tests/platform/key_cases.hpp"

namespace dorvanex::test {
namespace {

// One thing that happens to the queue.
struct QueueStep {
  enum class Kind : std::uint8_t { feed, timeOut, push, end };
  Kind kind;
  std::string bytes;  // feed
  InputEvent event;   // push
  int signal = 0;     // end
};
QueueStep feed(std::string bytes) { return {QueueStep::Kind::feed, std::move(bytes), {}, 0}; }
const QueueStep TIME_OUT{QueueStep::Kind::timeOut, "", {}, 0};
QueueStep push(const InputEvent& event) { return {QueueStep::Kind::push, "", event, 0}; }
QueueStep end(int signal) { return {QueueStep::Kind::end, "", {}, signal}; }

InputEvent endBy(int signal) { return InputEvent::of(InputEvent::Kind::endSignal, signal); }

struct QueueCase {
  const char* name;
  std::vector<QueueStep> steps;
  Events read;   // everything read afterwards, in order
  bool holding;  // bytes still held at the end
};

TEST(InputQueue, EventsComeOutInTheOrderTheyCameTheEndOnce) {
  const QueueCase cases[] = {
      {"keys in the order of their bytes", {feed("ab"), feed("c")}, {K('a'), K('b'), K('c')}, false},
      {"a key cut in two by the reads is one key", {feed("\x1b["), feed("A")}, {X(pc::UP)}, false},
      {"a lone escape is held until the time-out", {feed("x\x1b")}, {K('x')}, true},
      {"and is an escape after it", {feed("\x1b"), TIME_OUT}, {K(27)}, false},
      {"a time-out with nothing held adds nothing", {TIME_OUT, feed("q"), TIME_OUT}, {K('q')}, false},
      {"a signal's event between the keys read before and after it",
       {feed("a"), push(BRK), feed("b")},
       {K('a'), BRK, K('b')},
       false},
      {"held bytes are no key yet: a signal's event goes before them",
       {feed("\x1b"), push(BRK), TIME_OUT},
       {BRK, K(27)},
       false},
      {"keys before the end are read before it", {feed("k"), end(SIGHUP)}, {K('k'), endBy(SIGHUP)}, false},
      {"the first end is the end", {end(SIGTERM), end(SIGHUP), end(SIGTERM)}, {endBy(SIGTERM)}, false},
      {"other events still come after the end",
       {end(SIGHUP), push(BRK), feed("z")},
       {endBy(SIGHUP), BRK, K('z')},
       false},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue;
    bool ended = false;
    for (const QueueStep& step : c.steps) {
      switch (step.kind) {
        case QueueStep::Kind::feed: queue.feed(step.bytes); break;
        case QueueStep::Kind::timeOut: queue.timeOut(); break;
        case QueueStep::Kind::push: queue.push(step.event); break;
        case QueueStep::Kind::end:
          queue.queueEnd(step.signal);
          ended = true;
          break;
      }
    }
    EXPECT_EQ(queue.empty(), c.read.empty());
    Events read;
    while (const std::optional<InputEvent> event = queue.readEvent()) read.push_back(*event);
    EXPECT_EQ(describe(read), describe(c.read));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.readEvent(), std::nullopt);
    EXPECT_EQ(queue.endQueued(), ended);
    EXPECT_EQ(queue.holding(), c.holding);
  }
}

TEST(InputQueue, ReadsWithTheDecoderItWasGiven) {
  // In ISO-8859-1 "é" is one byte, code page 437's 0x82; to a decoder for
  // UTF-8 that byte alone is the start of a character still to come.
  InputQueue latin1(KeyDecoder({}, *knownCharset("ISO-8859-1")));
  latin1.feed("\xe9");
  EXPECT_EQ(latin1.readEvent(), K(0x82));
  EXPECT_FALSE(latin1.holding());
  InputQueue utf8;
  utf8.feed("\xc3");
  EXPECT_TRUE(utf8.holding());
  utf8.feed("\xa9");
  EXPECT_EQ(utf8.readEvent(), K(0x82));
}

}  // namespace
}  // namespace dorvanex::test
