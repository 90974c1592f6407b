// Where a break or a pause acts when it is read together with the key that
// ends a line entry or a key wait: before the game's next step, as if the
// game had checked before it, never a step later.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/game/scenario.hpp"

namespace dorvanex::test {
namespace {

using Kind = InputEvent::Kind;

// Once the row shows the text: the keys typed, then the event, all in
// hand for the same read.
struct Step {
  int row;
  std::string text;
  std::string keys;
  std::optional<Kind> then;
};

std::optional<Position> findText(const Frame& frame, const std::string& text) {
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    const std::size_t at = rowText(frame, r).find(text);
    if (at != std::string::npos) return Position{r, static_cast<int>(at) + 1};
  }
  return std::nullopt;
}

TEST(StatementChecks, AnEventReadWithTheLastKeyActsBeforeTheNextStep) {
  const std::string entered = INITIALS_PROMPT + " MT";
  const std::string seven = MENU_PROMPT + " 7";
  const std::string leave = "PRESS ANY KEY TO RETURN TO MAIN MENU";
  struct Case {
    const char* name;
    std::vector<Step> steps;
    EndMark mark;
    // Where "*Break*" stands at the end, or nothing.
    std::optional<Position> breakAt;
    // Whether the new high score reached the file.
    bool saved;
    // For a pause: whether it had reached the file while the game was held
    // (at the first wait after the event, where the next step resumes).
    std::optional<bool> savedWhileHeld;
  } cases[] = {
      // Choice 7 would end the program with no word.
      {"a break with the Enter of choice 7",
       {{15, MENU_PROMPT, "7", {}}, {15, seven, "\r", Kind::breakKey}},
       EndMark::breakKey,
       Position{16, 1},
       false,
       {}},
      {"a pause with the Enter of choice 7",
       {{15, MENU_PROMPT, "7", {}}, {15, seven, "\r", Kind::pauseKey}, {1, "", "x", {}}},
       EndMark::none,
       {},
       false,
       false},
      // The save comes next.
      {"a break with the Enter of the initials",
       {{15, MENU_PROMPT, "1\r", {}}, {18, INITIALS_PROMPT, "MT", {}}, {18, entered, "\r", Kind::breakKey}},
       EndMark::breakKey,
       Position{19, 1},
       false,
       {}},
      {"a pause with the Enter of the initials",
       {{15, MENU_PROMPT, "1\r", {}},
        {18, INITIALS_PROMPT, "MT", {}},
        {18, entered, "\r", Kind::pauseKey},
        // Resumes, then ends the key wait and leaves at the menu.
        {1, "", "xk7\r", {}}},
       EndMark::none,
       {},
       true,
       false},
      // The file is read again next, and the menu drawn.
      {"a break with the key that ends the wait after the save",
       {{15, MENU_PROMPT, "1\r", {}}, {18, INITIALS_PROMPT, "MT\r", {}}, {18, entered, "k", Kind::breakKey}},
       EndMark::breakKey,
       Position{19, 1},
       true,
       {}},
      // The menu is drawn next.
      {"a break with the key that leaves the credits",
       {{15, MENU_PROMPT, "6\r", {}}, {23, leave, "k", Kind::breakKey}},
       EndMark::breakKey,
       // Written on row 24; the line end before the key prompt scrolls it up.
       Position{23, 1},
       false,
       {}},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeMap(wonAtOnceMaze());
    const auto before = scenario.readFile();
    Driver driver(scenario.platform, TICK_PAUSE);
    std::optional<bool> savedWhileHeld;
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      const Step& step = c.steps[k];
      const bool resumes = k > 0 && c.steps[k - 1].then == Kind::pauseKey;
      driver.when(step.row, step.text, [&, step, resumes](MemoryPlatform& p) {
        if (resumes) savedWhileHeld = scenario.readFile() != before;
        p.type(step.keys);
        if (step.then) p.press(InputEvent::of(*step.then));
      });
    }

    const EndResult result = scenario.run();

    EXPECT_EQ(result.mark, c.mark) << c.name;
    EXPECT_TRUE(result.failures.empty()) << c.name;
    EXPECT_TRUE(driver.scriptDone()) << c.name;
    EXPECT_EQ(findText(scenario.platform.frame(), "*Break*"), c.breakAt) << c.name;
    EXPECT_EQ(scenario.readFile() != before, c.saved) << c.name;
    EXPECT_EQ(savedWhileHeld, c.savedWhileHeld) << c.name;
  }
}

}  // namespace
}  // namespace dorvanex::test
