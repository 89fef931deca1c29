/*
 * Scripted finger drags turn the pages of a book, and each case compares the page number and the
 * recorded events with what the drag should cause. SetUp makes the three book events append a word
 * to one shared list, so a wrong order and an unexpected event both show up in one comparison. A
 * case that checks the list again after further drags clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/page_curl/book.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace Engine;
using TestSupport::FingerScript;

// A 2 x 1.5 unit book at the origin under the helpers' main camera: screen x 348..732 (spine at
// 540), y 816..1104.
class BookTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TestSupport::CreateMainCamera();
    bookObject = SceneObject::Create("Book");
    book = bookObject->AddComponent<Book>();
    auto texture = Texture2D::Create(4, 4);
    // A turn moves CurrentPage by 2, so these four pages allow two forward turns: 0, 2, 4.
    for (int i = 0; i < 4; ++i) book->pages.push_back(Sprite::Create(texture, 100.0f));
    book->OnFlipStarted.Add([this] { events.push_back("started"); });
    book->OnPageReleased.Add([this] { events.push_back("released"); });
    book->OnFlipCompleted.Add([this] { events.push_back("completed"); });
  }

  // Drags a page from the right edge to screen x `toX`, lets go and waits for the turn to settle.
  void Turn(float fromX, float toX) {
    FingerScript fingers;
    // The height 960 is the middle of the book, so only the x values decide what a drag does.
    fingers.Press(0, {fromX, 960}).Step().Drag(0, {toX, 960}, 6).Release(0).Step();
    StepSeconds(0.5);
  }

  Ref<SceneObject> bookObject;
  Ref<Book> book;
  std::vector<std::string> events;
};

TEST_F(BookTest, DraggingAPagePastTheSpineTurnsItAndRaisesTheThreeEventsInOrder) {
  Turn(700, 400);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "released", "completed"}));
  EXPECT_EQ(book->CurrentPage(), 2);
  events.clear();
  Turn(400, 700);  // and back from the left half
  EXPECT_EQ(events, (std::vector<std::string>{"started", "released", "completed"}));
  EXPECT_EQ(book->CurrentPage(), 0);
}

TEST_F(BookTest, APageLetGoBeforeTheSpineFallsBackWithoutCompleting) {
  // 600 is still right of the spine at 540, so the release lets the page fall back.
  Turn(700, 600);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "released"}));
  EXPECT_EQ(book->CurrentPage(), 0);
  EXPECT_FALSE(book->IsFlipping());
}

TEST_F(BookTest, ALockedBookTurnsNothingButTestCallsStillRaise) {
  book->interactable = false;
  Turn(700, 400);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(book->CurrentPage(), 0);
  book->RaiseFlipStarted();
  book->RaisePageReleased();
  book->RaiseFlipCompleted();
  EXPECT_EQ(events, (std::vector<std::string>{"started", "released", "completed"}));
  EXPECT_EQ(book->CurrentPage(), 0);
}

TEST_F(BookTest, NoTurnStartsOutsideTheBookOrPastItsLastPage) {
  // The press at 1000 lies beyond the right edge at 732; dragging on across the book does not pick
  // up a page.
  Turn(1000, 400);
  EXPECT_TRUE(events.empty());
  Turn(700, 400);
  Turn(700, 400);
  EXPECT_EQ(book->CurrentPage(), 4);
  events.clear();
  Turn(700, 400);
  EXPECT_TRUE(events.empty()) << "every page is turned";
}

TEST_F(BookTest, AHandlerThatDestroysTheBookMidTurnEndsIt) {
  // Added after the recorder from SetUp. The rest of the drag and the release then run with the
  // book gone, and its Ref tests false.
  book->OnFlipStarted.Add([this] { Object::DestroyImmediate(bookObject); });
  Turn(700, 400);
  EXPECT_EQ(events, (std::vector<std::string>{"started"}));
  EXPECT_FALSE(book);
}

}  // namespace
