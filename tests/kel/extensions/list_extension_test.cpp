/*
 * Checks the list helpers for exact results and, where chance is involved, for the exact draws
 * behind them. Values pushed to Script() are handed out as the next random numbers, and
 * DrawBounds() then shows how many draws were made and over which ranges, so a helper that draws
 * more often or in another order fails even if its result looks plausible. The last test covers
 * CastedList, a typed view that reads and writes a shared list of base pointers.
 */
#include "kel/extensions/list_extension.hpp"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tests/kel/extensions/random_fixture.hpp"

namespace {

using Kel::Extensions::CastedList;
using Kel::Extensions::IListExtension;
using Kel::Extensions::InvalidCastException;

class ListExtensionTest : public KelTests::RandomRecordingTest {};

// Position i swaps with a j drawn from i up to the end. The last position has no choice left, so n
// elements take n - 1 draws: none for one element, one for two.
TEST_F(ListExtensionTest, ShuffleDrawsForwardAndSwapsScriptedPositions) {
  std::vector<int> one{7};
  IListExtension::Shuffle(one);
  EXPECT_TRUE(Draws().empty());

  std::vector<int> two{1, 2};
  IListExtension::Shuffle(two);
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, 2)}));

  // Drops the draw recorded for the two-element list, so the bounds checked below belong to the
  // four letters alone. Recording is then switched on again.
  Script().Clear();
  Script().SetRecording(true);
  // i = 0 takes j = 3, i = 1 takes j = 1, i = 2 takes j = 3.
  Script().PushInt(3).PushInt(1).PushInt(3);
  std::vector<char> letters{'a', 'b', 'c', 'd'};
  IListExtension::Shuffle(letters);
  // Starting from abcd, swapping 0 and 3 gives dbca, swapping 1 with itself changes nothing, and
  // swapping 2 and 3 gives dbac.
  EXPECT_EQ(letters, (std::vector<char>{'d', 'b', 'a', 'c'}));
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, 4), IntDraw(1, 4), IntDraw(2, 4)}));
}

TEST_F(ListExtensionTest, ShuffleRangeTouchesOnlyItsRange) {
  std::vector<int> v{0, 1, 2, 3, 4, 5};
  IListExtension::ShuffleRange(v, 2, 2);
  EXPECT_TRUE(Draws().empty());

  Script().PushInt(4).PushInt(3);
  // The end index is inclusive: 2 to 4 covers three elements and draws below 5. Position 2 swaps
  // with 4, and position 3 stays put.
  IListExtension::ShuffleRange(v, 2, 4);
  EXPECT_EQ(v, (std::vector<int>{0, 1, 4, 3, 2, 5}));
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(2, 5), IntDraw(3, 5)}));

  const auto before = v;
  // Refused are a start after the end, a negative start, and an end of 6, which equals the size
  // and so lies one past the last valid index.
  for (auto [s, e] : {std::pair{3, 1}, {0, 6}, {-1, 2}, {2, 6}}) {
    EXPECT_THROW(IListExtension::ShuffleRange(v, s, e), std::invalid_argument) << s << ".." << e;
  }
  EXPECT_EQ(v, before);
}

TEST_F(ListExtensionTest, RandomElementOfListAndSequence) {
  std::vector<std::shared_ptr<int>> empty;
  EXPECT_EQ(IListExtension::RandomElement(empty), nullptr);
  EXPECT_TRUE(Draws().empty());

  std::list<int> emptySequence;
  // Unlike the empty vector, an empty std::list still makes one draw, over the empty range 0 to 0,
  // before the default value comes back.
  EXPECT_EQ(IListExtension::RandomElement(emptySequence), 0);
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>{IntDraw(0, 0)}));

  Script().PushInt(2).PushInt(1);
  EXPECT_EQ(IListExtension::RandomElement(std::vector<int>{10, 20, 30}), 30);
  EXPECT_EQ(IListExtension::RandomElement(std::list<std::string>{"a", "b"}), "b");
}

TEST_F(ListExtensionTest, FindCleanUpPopLast) {
  std::vector<int> v{1, 4, 6, 9};
  EXPECT_EQ(IListExtension::Find(v, [](int x) { return x % 2 == 0; }), 4);
  // No match gives the default value, so for int a result of 0 can't be told apart from a found 0.
  EXPECT_EQ(IListExtension::Find(v, [](int x) { return x > 100; }), 0);

  std::vector<std::shared_ptr<int>> objects{std::make_shared<int>(1), std::make_shared<int>(2),
                                            std::make_shared<int>(3)};
  // Clears the pointers in place; the list keeps its three slots.
  IListExtension::CleanUp(objects);
  ASSERT_EQ(objects.size(), 3u);
  for (const auto& o : objects) EXPECT_EQ(o, nullptr);

  std::vector<int> items{5, 6};
  EXPECT_EQ(IListExtension::Last(items), 6);
  EXPECT_EQ(IListExtension::Pop(items), 6);
  EXPECT_EQ(IListExtension::Pop(items), 5);
  // Pop on an empty list gives the default value, while Last on an empty list throws.
  EXPECT_EQ(IListExtension::Pop(items), 0);
  EXPECT_TRUE(items.empty());
  EXPECT_THROW(IListExtension::Last(items), std::out_of_range);
}

TEST_F(ListExtensionTest, SubsetAndClosedLoop) {
  // Repeats don't count: two 1s are covered by a single 1.
  EXPECT_TRUE(IListExtension::IsSubsetOf(std::vector{1, 1, 2}, std::vector{2, 1}));
  EXPECT_FALSE(IListExtension::IsSubsetOf(std::vector{1, 3}, std::vector{1, 2}));
  EXPECT_TRUE(IListExtension::IsSubsetOf(std::vector<int>{}, std::vector<int>{}));

  const std::vector<char> abc{'a', 'b', 'c'};
  struct Case {
    int index;
    char expected;
  };
  // The index wraps by the size: 5 % 3 is 2, giving 'c', and 301 % 3 is 1, giving 'b'. Negative
  // indexes are not wrapped but refused, and so is an empty list.
  for (const auto& c : {Case{0, 'a'}, {2, 'c'}, {3, 'a'}, {5, 'c'}, {301, 'b'}})
    EXPECT_EQ(IListExtension::NextItemClosedLoop(abc, c.index), c.expected) << c.index;
  EXPECT_THROW(IListExtension::NextItemClosedLoop(abc, -1), std::out_of_range);
  EXPECT_THROW(IListExtension::NextItemClosedLoop(std::vector<char>{}, 0), std::out_of_range);
}

TEST_F(ListExtensionTest, GetRandomElementsDrawsOneKeyPerElementAndSortsStably) {
  const std::vector<char> source{'a', 'b', 'c', 'd'};
  Script().PushInt(50).PushInt(-7).PushInt(50).PushInt(-99999);
  // Each source element gets one key, even though three results are wanted. In ascending order the
  // keys give d (-99999), b (-7), then a and c, both 50; the stable sort keeps a ahead of c, so c
  // is the one cut off.
  EXPECT_EQ(IListExtension::GetRandomElements(source, 3), (std::vector<char>{'d', 'b', 'a'}));
  EXPECT_EQ(DrawBounds(), (std::vector<Bounds>(4, IntDraw(-99999, 99999))));
  EXPECT_EQ(source, (std::vector<char>{'a', 'b', 'c', 'd'}));

  // A count above the size returns every element once. The scripted keys are used up, so the order
  // is not known and the result is sorted before comparing.
  auto all = IListExtension::GetRandomElements(source, 10);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, source);
  EXPECT_TRUE(IListExtension::GetRandomElements(source, 0).empty());
  EXPECT_TRUE(IListExtension::GetRandomElements(source, -3).empty());
}

struct Card {
  int value = 0;
  std::shared_ptr<Card> Clone() const { return std::make_shared<Card>(Card{value}); }
};

TEST_F(ListExtensionTest, CloneCopiesEachElement) {
  std::vector<std::shared_ptr<Card>> cards{std::make_shared<Card>(Card{1}), nullptr, std::make_shared<Card>(Card{3})};
  const auto copies = IListExtension::Clone(cards);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[0], cards[0]);
  EXPECT_EQ(copies[0]->value, 1);
  // A null element stays null in the copy instead of having Clone called on it.
  EXPECT_EQ(copies[1], nullptr);
  EXPECT_EQ(copies[2]->value, 3);
}

// The last list varies fastest. The number of combinations is the product of the sizes, so no
// lists at all give one empty combination, while a single empty list among others gives none.
TEST_F(ListExtensionTest, CartesianProductOrder) {
  using Combos = std::vector<std::vector<std::string>>;
  const auto collect = [](const auto& product) {
    Combos out;
    for (const auto& combination : product) out.push_back(combination);
    return out;
  };
  const std::vector<std::vector<std::string>> input{{"a", "b"}, {"1", "2"}};
  EXPECT_EQ(collect(IListExtension::CartesianProduct(input)), (Combos{{"a", "1"}, {"a", "2"}, {"b", "1"}, {"b", "2"}}));
  EXPECT_EQ(collect(IListExtension::CartesianProduct(std::vector<std::vector<std::string>>{})), (Combos{{}}));
  EXPECT_TRUE(collect(IListExtension::CartesianProduct(Combos{{"a"}, {}, {"x"}})).empty());
}

// The virtual destructor makes the type polymorphic, which a run-time check of Animal against Cat
// relies on.
struct Animal {
  virtual ~Animal() = default;
};
struct Cat : Animal {};
struct Dog : Animal {};

TEST_F(ListExtensionTest, CastedListViewsTheBaseList) {
  auto base = std::make_shared<std::vector<std::shared_ptr<Animal>>>();
  CastedList<std::shared_ptr<Cat>, std::shared_ptr<Animal>> cats(base);
  auto tom = std::make_shared<Cat>();
  cats.Add(tom);
  ASSERT_EQ(base->size(), 1u);
  EXPECT_EQ((*base)[0], tom);
  EXPECT_EQ(cats.Get(0), tom);
  EXPECT_EQ(cats.IndexOf(tom), 0);

  auto felix = std::make_shared<Cat>();
  cats.Insert(0, felix);
  EXPECT_EQ((*base)[0], felix);
  EXPECT_EQ(cats.Count(), 2);

  // Added through the base list, where a Dog is allowed. The view notices it when the element is
  // read as a Cat, not before.
  base->push_back(std::make_shared<Dog>());
  EXPECT_THROW(cats.Get(2), InvalidCastException);
  EXPECT_THROW(cats.Get(3), std::out_of_range);
  EXPECT_THROW(cats.Set(-1, tom), std::out_of_range);

  // The enumerator starts in front of the first element, so MoveNext comes before Current. Moving
  // onto the Dog succeeds and the typed read throws, while UntypedCurrent still returns it.
  auto e = cats.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), felix);
  ASSERT_TRUE(e.MoveNext());
  ASSERT_TRUE(e.MoveNext());
  EXPECT_THROW(e.Current(), InvalidCastException);
  EXPECT_NE(e.UntypedCurrent(), nullptr);
  EXPECT_FALSE(e.MoveNext());
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), felix);

  std::vector<std::shared_ptr<Animal>> array(3);
  cats.CopyTo(array, 0);
  EXPECT_EQ(array[1], tom);
  // Three elements starting at index 1 would need four slots, and the array has three.
  EXPECT_THROW(cats.CopyTo(array, 1), std::out_of_range);

  EXPECT_TRUE(cats.Remove(felix));
  EXPECT_FALSE(cats.Contains(felix));
  // Felix is already gone, so index 0 is tom and the Dog is what remains. Clear then empties the
  // base list, Dog included.
  cats.RemoveAt(0);
  EXPECT_EQ(base->size(), 1u);
  cats.Clear();
  EXPECT_TRUE(base->empty());
}

}  // namespace
