/*
 * Tests two page and card turning steps by feeding them events directly. The book step listens to
 * flip events between the start and end of a run: a completed turn ends the run and locks the
 * book, while a released page just stops the sound. The card step takes finger positions through
 * its handlers and compares them with two screen borders, turning the card half way round while it
 * is selected. Both keep state between calls, the completed flag and isFlipped, so the order of
 * events decides the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/page_curl/book.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/flips/flips.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Games::Mechanics::Flips::BookFlip;
using Games::Mechanics::Flips::FlipObject;

class BookFlipTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    book = SceneObject::Create("Book")->AddComponent<Engine::Book>();
    flip = SceneObject::Create("Step")->AddComponent<BookFlip>();
    flip->book = book;
    flip->dragFX = "SFX_Page";
  }
  Ref<Engine::Book> book;
  Ref<BookFlip> flip;
};

TEST_F(BookFlipTest, AFinishedTurnCompletesAndLocksTheBookWhileALetGoPageOnlyPlaysTheSound) {
  auto run = flip->Execute({});
  book->RaiseFlipStarted();
  book->RaisePageReleased();
  StepFrames(2);
  // Releasing a page ends the sound but not the run, which is still waiting for a completed flip.
  EXPECT_FALSE(run.IsCompleted()) << "a page let go without turning";
  EXPECT_EQ(Audio().played, std::vector<std::string>{"SFX_Page"});
  EXPECT_EQ(Audio().stopped, std::vector<std::string>{"SFX_Page"});

  book->RaiseFlipCompleted();
  StepFrames(1);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(book->interactable);
  book->RaiseFlipStarted();
  EXPECT_EQ(Audio().played.size(), 1u) << "no longer listening";

  // No flip event is raised for this run; the flag left by the first one completes it.
  auto again = flip->Execute({});
  StepFrames(1);
  EXPECT_TRUE(again.IsCompleted()) << "completed is not reset";
}

TEST_F(BookFlipTest, ACancelledRunLeavesTheBookTurnableAndUnheard) {
  Engine::CancellationTokenSource source;
  auto run = flip->Execute(source.Token());
  source.Cancel();
  StepFrames(1);
  ASSERT_TRUE(run.IsCompleted());
  // Here the cancellation reaches the caller through GetResult, so whoever awaits the step has to
  // expect it.
  EXPECT_THROW(run.GetResult(), Engine::OperationCanceledException);
  EXPECT_TRUE(book->interactable);
  book->RaiseFlipStarted();
  // With the handlers removed, a turn finished after the cancellation neither sets the completed
  // flag nor plays a sound.
  book->RaiseFlipCompleted();
  EXPECT_TRUE(Audio().played.empty());
  EXPECT_FALSE(flip->completed);
}

// The default screen is 1080 pixels wide: with flipBorder 0.5 the borders are x = 270 and 810.
class FlipObjectTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    auto card = SceneObject::Create("Card");
    selectable = card->AddComponent<Engine::TouchSelectable>();
    scratch = card->AddComponent<Engine::ScratchCard>();
    // Different non-zero values on the two axes make it visible that mirroring changes the sign of
    // x and leaves y alone.
    scratch->SetScratchOffset({0.3f, 0.1f});
    auto holder = SceneObject::Create("Flip");
    // The borders are worked out when the object is enabled, so each test sets flipBorder and
    // flipRight first and then calls Enable.
    holder->SetActive(false);
    flip = holder->AddComponent<FlipObject>();
    flip->flipObject = card->TransformRef();
    flip->selectable = selectable;
    flip->scratchCard = scratch;
    flip->flipBorder = 0.5f;
  }
  void Enable() { flip->GetSceneObject().SetActive(true); }
  // Calls the handler directly, without simulated touches. Only x varies, since the borders are
  // vertical lines.
  void MoveTo(float x) {
    finger.screenPosition = {x, 960};
    flip->FingerUpdateHandler(finger);
  }
  float AngleY() const { return flip->flipObject->EulerAngles().y; }

  Engine::Finger finger;
  Ref<Engine::TouchSelectable> selectable;
  Ref<Engine::ScratchCard> scratch;
  Ref<FlipObject> flip;
};

TEST_F(FlipObjectTest, TurnsOncePerBorderCrossingAndMirrorsTheCardWhileTurned) {
  // For a right flip, 900 lies past the right border at 810 and turns the card, and 200 lies past
  // the left one at 270 and turns it back. A left flip swaps the two.
  const struct {
    bool flipRight;
    float turnAt, backAt;
  } cases[] = {{true, 900, 200}, {false, 200, 900}};
  for (const auto& c : cases) {
    flip->flipRight = c.flipRight;
    Enable();
    // The borders lie half of the 540-pixel half-width either side of the centre: 540 - 270 and
    // 540 + 270.
    EXPECT_FLOAT_EQ(flip->flipLimitLeft, 270);
    EXPECT_FLOAT_EQ(flip->flipLimitRight, 810);

    MoveTo(c.turnAt);
    EXPECT_FLOAT_EQ(AngleY(), 0) << "not held: nothing turns";
    selectable->Select();
    MoveTo(c.backAt);
    EXPECT_FALSE(flip->isFlipped) << "the return border does nothing while straight";
    MoveTo(c.turnAt);
    MoveTo(c.turnAt + 10);
    EXPECT_TRUE(flip->isFlipped);
    EXPECT_NEAR(AngleY(), 180, 1e-3) << "turned once, not again past the same border";
    EXPECT_FLOAT_EQ(scratch->ScratchOffset().x, -0.3f);
    EXPECT_FLOAT_EQ(scratch->ScratchOffset().y, 0.1f);
    MoveTo(540);
    EXPECT_TRUE(flip->isFlipped) << "between the borders nothing changes";
    MoveTo(c.backAt);
    EXPECT_FALSE(flip->isFlipped);
    // The way back may end at a full 360 degrees instead of 0, and the remainder treats the two as
    // the same.
    EXPECT_NEAR(std::fmod(AngleY(), 360.0f), 0, 1e-3);
    EXPECT_FLOAT_EQ(scratch->ScratchOffset().x, 0.3f);

    MoveTo(c.turnAt);
    flip->FingerUpHandler(finger);
    EXPECT_FALSE(flip->isFlipped) << "any lift straightens";
    EXPECT_FLOAT_EQ(AngleY(), 0);
    EXPECT_FLOAT_EQ(scratch->ScratchOffset().x, 0.3f) << "and the card scratches unmirrored again";
    // Deselecting and disabling reset the fixture for the next case, which begins by checking an
    // unheld card and needs a fresh enable.
    selectable->Deselect();
    flip->GetSceneObject().SetActive(false);
  }
}

TEST_F(FlipObjectTest, TheDefaultBorderSitsAtTheScreenEdges) {
  flip->flipBorder = 1.0f;
  flip->flipRight = true;
  Enable();
  EXPECT_FLOAT_EQ(flip->flipLimitLeft, 0);
  EXPECT_FLOAT_EQ(flip->flipLimitRight, 1080);
  selectable->Select();
  // The positions include both borders exactly. Reaching 1080 does not turn the card, so a finger
  // has to go beyond a border, which cannot happen on screen with this setting.
  for (float x : {0.0f, 1.0f, 540.0f, 1079.0f, 1080.0f}) MoveTo(x);
  EXPECT_FALSE(flip->isFlipped);
}

}  // namespace
