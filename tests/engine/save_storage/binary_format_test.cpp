/*
 * Pins down the binary save format byte by byte and checks that damaged input is refused. Types
 * describe their members through a Schema or their names through EnumNames; Serialize walks that
 * description and Deserialize rebuilds the value from it. Values start with a presence byte,
 * numbers are little-endian, and an object is a block of named fields followed by a block of named
 * properties. One record with a member of each supported kind serves the round trip, truncation
 * and corruption tests. Bad bytes must end in a SaveFormatException, with its code checked where
 * the exact cause matters.
 */
#include "engine/save_storage/binary_format.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Engine::SaveFormat::Deserialize;
using Engine::SaveFormat::Serialize;
using Bytes = std::vector<std::uint8_t>;

enum class Mood { Calm, Angry, Sleepy };
// ReadWrite is the union of Read and Write under a name of its own, and bits 4 and 16 have no
// name. The flag tests depend on both facts.
enum class Access { None = 0, Read = 1, Write = 2, ReadWrite = 3, Delete = 8 };

}  // namespace

// A template can be specialized only in a namespace that encloses it, so the unnamed namespace is
// closed for this and opened again below. The specialization must also come before the first use
// that would need it.
template <>
struct Engine::EnumNames<Access> {
  // Marks the enum as a set of bits, so a value may be stored as several names. Mood below leaves
  // this out.
  static constexpr bool Flags = true;
  static constexpr std::pair<Access, std::string_view> Members[] = {{Access::None, "None"},
                                                                    {Access::Read, "Read"},
                                                                    {Access::Write, "Write"},
                                                                    {Access::ReadWrite, "ReadWrite"},
                                                                    {Access::Delete, "Delete"}};
};

// A value missing from this table is written as its number: 7 is stored as the text "7".
template <>
struct Engine::EnumNames<Mood> {
  static constexpr std::pair<Mood, std::string_view> Members[] = {
      {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}, {Mood::Sleepy, "Sleepy"}};
};

namespace {

struct Item {
  std::string id;
  std::int32_t count = 0;
  // The strings are the names that go into the saved bytes, and the order of the calls is the
  // order of writing. Changing either one changes the stored form that the tests compare.
  static void Describe(Engine::Schema<Item>& s) { s.Field("id", &Item::id).Field("count", &Item::count); }
  bool operator==(const Item&) const = default;
};

// Holds one member for each kind of value the format supports. A new kind belongs here, in
// Describe, in Filled and in the round trip checks.
class Everything {
 public:
  bool flag = false;
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f32 = 0;
  double f64 = 0;
  Engine::Decimal money;
  char32_t letter = U'a';
  std::string text;
  Mood mood = Mood::Calm;
  Engine::DateTime when;
  Engine::TimeSpan span;
  std::array<std::int32_t, 3> fixed{};
  Engine::MultiArray<std::int16_t> grid;
  std::vector<std::string> names;
  std::vector<Item> items;
  std::shared_ptr<Item> maybe;
  std::optional<std::int32_t> maybeNumber;
  std::map<std::string, std::int32_t> table;

  int Score() const { return score_; }
  void SetScore(int value) { score_ = value; }

  // Lists 24 fields and one property. A test below expects exactly that count, "flag" as the first
  // field and Score as the last entry of the record.
  static void Describe(Engine::Schema<Everything>& s) {
    s.Field("flag", &Everything::flag).Field("i8", &Everything::i8).Field("u8", &Everything::u8);
    s.Field("i16", &Everything::i16).Field("u16", &Everything::u16).Field("i32", &Everything::i32);
    s.Field("u32", &Everything::u32).Field("i64", &Everything::i64).Field("u64", &Everything::u64);
    s.Field("f32", &Everything::f32).Field("f64", &Everything::f64).Field("money", &Everything::money);
    s.Field("letter", &Everything::letter).Field("text", &Everything::text).Field("mood", &Everything::mood);
    s.Field("when", &Everything::when).Field("span", &Everything::span).Field("fixed", &Everything::fixed);
    s.Field("grid", &Everything::grid).Field("names", &Everything::names).Field("items", &Everything::items);
    s.Field("maybe", &Everything::maybe).Field("maybeNumber", &Everything::maybeNumber);
    s.Field("table", &Everything::table);
    // Score is reached through its getter and setter, since the field behind it is private, and it
    // goes into the properties block.
    s.Property("Score", &Everything::Score, &Everything::SetScore);
  }

 private:
  int score_ = 0;
};

// Picks values that a careless reader or writer would damage: numeric limits, negatives, non-ASCII
// text, an empty string and present optional values. No member should stay at its default, or a
// lost member could go unnoticed.
Everything Filled() {
  Everything e;
  e.flag = true;
  e.i8 = -5;
  e.u8 = 250;
  e.i16 = -30000;
  e.u16 = 60000;
  e.i32 = std::numeric_limits<std::int32_t>::min();
  e.u32 = 4'000'000'000u;
  e.i64 = -1234567890123LL;
  e.u64 = std::numeric_limits<std::uint64_t>::max();
  e.f32 = 1.5f;
  // This number has no exact binary form, so it compares equal afterwards only if all bits of the
  // double survive.
  e.f64 = -0.1;
  e.money = {1, 2, 3, 0x00020000};
  e.letter = U'\u00e9';
  e.text = "h\xc3\xa9llo";
  e.mood = Mood::Sleepy;
  e.when = Engine::DateTime(2024, 2, 29, 13, 14, 15, 16, Engine::DateTimeKind::Utc);
  // Negative and longer than a day, so both the sign and the day part of the text form are used.
  e.span = Engine::TimeSpan::FromTicks(-(Engine::TimeSpan::TicksPerDay + 5 * Engine::TimeSpan::TicksPerSecond));
  e.fixed = {1, -2, 3};
  e.grid = {{2, 3}, {1, 2, 3, 4, 5, 6}};
  // The 200 character name is longer than 127 and needs a length prefix of two bytes; the empty
  // one has length zero and no text bytes.
  e.names = {"a", "", std::string(200, 'x')};
  e.items = {{"gem", 3}, {"key", 0}};
  e.maybe = std::make_shared<Item>(Item{"hat", 1});
  e.maybeNumber = 7;
  e.table = {{"one", 1}, {"two", 2}};
  e.SetScore(99);
  return e;
}

template <class V>
Bytes Body(const V& value) {
  return Serialize(value);
}

TEST(SaveFormat, ScalarsHaveTheirExactStoredForm) {
  struct Case {
    const char* what;
    Bytes actual;
    Bytes expected;
  };
  // The leading 0x01 means present; an absent object or optional is a lone 0x00. Numbers have
  // their low byte first, so int16 -2, or 0xFFFE, becomes FE FF. A list has its count and then its
  // elements, each with a presence byte. An array has its rank, the length of each dimension and
  // then the elements: 1, 2 for two items in a row, or 2, 2, 1 for the 2x1 grid. The object row
  // ends with four zero bytes, an empty properties block.
  const Case cases[] = {
      {"text abc", Body(std::string("abc")), {0x01, 0x03, 0x61, 0x62, 0x63}},
      {"int 5", Body(std::int32_t{5}), {0x01, 0x05, 0x00, 0x00, 0x00}},
      {"bool", Body(true), {0x01, 0x01}},
      {"int16 -2", Body(std::int16_t{-2}), {0x01, 0xFE, 0xFF}},
      {"int64 1", Body(std::int64_t{1}), {0x01, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"float 1", Body(1.0f), {0x01, 0x00, 0x00, 0x80, 0x3F}},
      {"double 2", Body(2.0), {0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x40}},
      {"char e-acute", Body(U'\u00e9'), {0x01, 0xC3, 0xA9}},
      {"enum", Body(Mood::Angry), {0x01, 0x05, 'A', 'n', 'g', 'r', 'y'}},
      {"enum outside the table", Body(static_cast<Mood>(7)), {0x01, 0x01, '7'}},
      {"absent object", Body(std::shared_ptr<Item>()), {0x00}},
      {"absent optional", Body(std::optional<std::int32_t>()), {0x00}},
      {"list", Body(std::vector<std::uint8_t>{9, 8}), {0x01, 2, 0, 0, 0, 0x01, 9, 0x01, 8}},
      {"array", Body(std::array<std::uint8_t, 2>{9, 8}), {0x01, 1, 0, 0, 0, 2, 0, 0, 0, 0x01, 9, 0x01, 8}},
      {"2x1 array",
       Body(Engine::MultiArray<std::uint8_t>{{2, 1}, {4, 5}}),
       {0x01, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x01, 4, 0x01, 5}},
      {"time span",
       Body(Engine::TimeSpan::FromTicks(Engine::TimeSpan::TicksPerDay + 2 * Engine::TimeSpan::TicksPerHour +
                                        3 * Engine::TimeSpan::TicksPerMinute + 4 * Engine::TimeSpan::TicksPerSecond +
                                        5'000'000)),
       [] {
         // 18 is the length of the text that follows. Half a second, 5'000'000 ticks, is written
         // as seven decimals.
         Bytes b{0x01, 18};
         for (char c : std::string("1.02:03:04.5000000")) b.push_back(static_cast<std::uint8_t>(c));
         return b;
       }()},
      {"utc date-time", Body(Engine::DateTime(1, Engine::DateTimeKind::Utc)), {0x01, 1, 0, 0, 0, 0, 0, 0, 0x40}},
      {"object", Body(Item{"k", 2}), {0x01, 2,   0,   0,   0,    2, 'i', 'd', 0x01, 1, 'k', 5, 'c',
                                      'o',  'u', 'n', 't', 0x01, 2, 0,   0,   0,    0, 0,   0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(SaveFormat, LengthPrefixUsesSevenBitGroups) {
  const Bytes bytes = Serialize(std::string(300, 'z'));
  // One presence byte, two length bytes and 300 characters. Reading the length back gives 0x2C + 2
  // * 128 = 44 + 256 = 300.
  ASSERT_EQ(bytes.size(), 1u + 2u + 300u);
  EXPECT_EQ(bytes[1], 0xAC);  // 300 = 0b10'0101100: low group 0x2C with the high bit, then 0x02
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(Deserialize<std::string>(bytes), std::string(300, 'z'));
}

TEST(SaveFormat, EveryKindRoundTrips) {
  const Everything original = Filled();
  const Bytes bytes = Serialize(original);
  const auto copy = Deserialize<Everything>(bytes);
  EXPECT_EQ(copy.flag, original.flag);
  EXPECT_EQ(copy.i8, original.i8);
  EXPECT_EQ(copy.u8, original.u8);
  EXPECT_EQ(copy.i16, original.i16);
  EXPECT_EQ(copy.u16, original.u16);
  EXPECT_EQ(copy.i32, original.i32);
  EXPECT_EQ(copy.u32, original.u32);
  EXPECT_EQ(copy.i64, original.i64);
  EXPECT_EQ(copy.u64, original.u64);
  // Exact comparison is right for both floating-point members, because their bits are stored and
  // not a rounded text.
  EXPECT_EQ(copy.f32, original.f32);
  EXPECT_EQ(copy.f64, original.f64);
  EXPECT_EQ(copy.money, original.money);
  EXPECT_EQ(copy.letter, original.letter);
  EXPECT_EQ(copy.text, original.text);
  EXPECT_EQ(copy.mood, original.mood);
  EXPECT_EQ(copy.when, original.when);
  // The kind is checked by itself, so the result does not depend on what date-time equality
  // compares.
  EXPECT_EQ(copy.when.Kind(), Engine::DateTimeKind::Utc);
  EXPECT_EQ(copy.span, original.span);
  EXPECT_EQ(copy.fixed, original.fixed);
  EXPECT_EQ(copy.grid, original.grid);
  EXPECT_EQ(copy.names, original.names);
  EXPECT_EQ(copy.items, original.items);
  // Stops the test here if the object came back absent, since the next line dereferences it. That
  // line compares the items and not the pointers, which differ after a read.
  ASSERT_TRUE(copy.maybe);
  EXPECT_EQ(*copy.maybe, *original.maybe);
  EXPECT_EQ(copy.maybeNumber, original.maybeNumber);
  EXPECT_EQ(copy.table, original.table);
  EXPECT_EQ(copy.Score(), 99);
  // Writing the copy again gives the same bytes: nothing was lost or reordered.
  EXPECT_EQ(Serialize(copy), bytes);
}

TEST(SaveFormat, ObjectIsFieldsBlockThenPropertiesBlock) {
  Everything e;
  const Bytes bytes = Serialize(e);
  // The tail is the properties block: count 1, "Score", presence 1, int 0.
  const Bytes tail{1, 0, 0, 0, 5, 'S', 'c', 'o', 'r', 'e', 0x01, 0, 0, 0, 0};
  // Without this, a record shorter than the tail would make the iterator below point before the
  // beginning.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
  // Head: presence, field count 24, first field "flag".
  const Bytes head{0x01, 24, 0, 0, 0, 4, 'f', 'l', 'a', 'g', 0x01, 0x00};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
}

TEST(SaveFormat, MembersAreFoundByNameInAnyOrder) {
  // Properties block holding a field name and a fields block in reverse order both read.
  const Bytes bytes{0x01, 1, 0, 0, 0, 5, 'c', 'o', 'u', 'n', 't',  0x01, 4,
                    0,    0, 0, 1, 0, 0, 0,   2,   'i', 'd', 0x01, 1,    'q'};
  // The fields block holds one entry, "count" with the value 4, and the properties block holds
  // one, "id" with the text "q". Item declares both as fields, with "id" first, so neither the
  // block nor the position may matter to the reader.
  const auto item = Deserialize<Item>(bytes);
  EXPECT_EQ(item.id, "q");
  EXPECT_EQ(item.count, 4);
}

// Reads the bytes as an Everything and expects one particular error code. Another kind of
// exception is not caught here and fails the calling test.
void ExpectFormatError(const Bytes& bytes, Engine::SaveFormatError error, const char* what) {
  try {
    (void)Deserialize<Everything>(bytes);
    // Records a failure without leaving the test, so the cases after it still run.
    ADD_FAILURE() << what << ": read succeeded";
  } catch (const Engine::SaveFormatException& e) {
    EXPECT_EQ(e.Code(), make_error_code(error)) << what << ": " << e.what();
  }
}

TEST(SaveFormat, EveryTruncationFailsCleanly) {
  const Bytes bytes = Serialize(Filled());
  // Runs from empty input to one byte short of the full record. Each shorter prefix has to throw,
  // which rules out returning a half-filled record when the data stops between two members.
  for (size_t size = 0; size < bytes.size(); ++size) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW((void)Deserialize<Everything>(cut), Engine::SaveFormatException) << "size " << size;
  }
}

TEST(SaveFormat, CorruptedBytesNeverCrash) {
  // Each byte in turn set to values a damaged disk could give; the read either fails with a
  // format error or yields some record, and the sanitizers watch for anything worse.
  const Bytes bytes = Serialize(Filled());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Zero, the largest value without the high bit, all bits set, and the original with its lowest
    // bit flipped. The high bit matters because it continues a length prefix.
    for (std::uint8_t v :
         {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(bytes[i] ^ 0x01)}) {
      // A fresh copy each time keeps the damage to a single byte.
      Bytes damaged = bytes;
      damaged[i] = v;
      // Success is accepted too, since a changed digit or letter can still form a valid record.
      // Only other exceptions or a crash fail the test.
      try {
        (void)Deserialize<Everything>(damaged);
      } catch (const Engine::SaveFormatException&) {
      }
    }
  }
}

TEST(SaveFormat, HostileSizesAreRefusedBeforeAllocating) {
  using E = Engine::SaveFormatError;
  // A list claiming 2^31 - 1 elements, and one claiming a negative count.
  ExpectFormatError({0x01, 0xFF, 0xFF, 0xFF, 0x7F}, E::LimitExceeded, "object field count 2^31-1");
  // The claimed count faces a single remaining byte, so it can be refused by comparing it with the
  // data left.
  EXPECT_THROW((void)Deserialize<std::vector<std::int32_t>>(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}),
               Engine::SaveFormatException);
  // With the low byte first, these four bytes are 0x80000000, which is -2^31 as a signed count.
  EXPECT_THROW((void)Deserialize<std::vector<std::int32_t>>(Bytes{0x01, 0x00, 0x00, 0x00, 0x80}),
               Engine::SaveFormatException);
  // Text length 2^31 - 1 (7-bit form FF FF FF FF 07) and an over-long length prefix.
  EXPECT_THROW((void)Deserialize<std::string>(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'}),
               Engine::SaveFormatException);
  // Five groups of seven bits already cover a 32-bit length, so a prefix that continues into a
  // sixth byte cannot be valid.
  EXPECT_THROW((void)Deserialize<std::string>(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
               Engine::SaveFormatException);
  // Array rank 2^31 - 1, and dimensions whose product overflows.
  EXPECT_THROW((void)Deserialize<Engine::MultiArray<std::uint8_t>>(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0x7F}),
               Engine::SaveFormatException);
  // Rank 2 with both lengths at 2^31 - 1 asks for about 2^62 elements, far more than the one byte
  // that follows.
  EXPECT_THROW((void)Deserialize<Engine::MultiArray<std::uint8_t>>(
                   Bytes{0x01, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}),
               Engine::SaveFormatException);
}

// The smallest type that can contain itself, which lets the input decide how deep the reader goes.
struct Node {
  std::shared_ptr<Node> next;
  static void Describe(Engine::Schema<Node>& s) { s.Field("next", &Node::next); }
};

TEST(SaveFormat, DeepNestingIsBounded) {
  // A self-referencing record nested far deeper than any save: refused, not a stack overflow.
  Bytes bytes;
  // One level is a presence byte, a field count of 1 and the name "next" with its length. The
  // value that follows is the next level.
  const Bytes level{0x01, 1, 0, 0, 0, 4, 'n', 'e', 'x', 't'};
  for (int i = 0; i < 10000; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
  // The innermost pointer is absent, which ends the chain.
  bytes.push_back(0x00);
  // Closes each level with an empty properties block. The input is then well formed throughout,
  // which leaves its depth as the reason to refuse it.
  for (int i = 0; i < 10000; ++i) bytes.insert(bytes.end(), {0, 0, 0, 0});
  EXPECT_THROW((void)Deserialize<Node>(bytes), Engine::SaveFormatException);
}

TEST(SaveFormat, MalformedInputsAreRefused) {
  using E = Engine::SaveFormatError;
  ExpectFormatError({}, E::Truncated, "empty");
  // Absence is a valid state for a pointer or an optional, but a record read by value has to be
  // present.
  ExpectFormatError({0x00}, E::Malformed, "absent record");
  ExpectFormatError({0x02}, E::Malformed, "presence byte 2");
  ExpectFormatError({0x01, 1, 0, 0, 0, 3, 'z', 'z', 'z', 0x01}, E::Malformed, "unknown member");
  Bytes trailing = Serialize(Everything{});
  // The record before this byte is complete and valid, so the error shows that a read must use up
  // all of its input.
  trailing.push_back(0);
  ExpectFormatError(trailing, E::Malformed, "trailing byte");
  // "Sad" is readable text but names no member of Mood.
  EXPECT_THROW((void)Deserialize<Mood>(Bytes{0x01, 3, 'S', 'a', 'd'}), Engine::SaveFormatException);
  EXPECT_THROW((void)Deserialize<bool>(Bytes{0x01, 0x02}), Engine::SaveFormatException);
  EXPECT_THROW((void)Deserialize<char32_t>(Bytes{0x01, 0xC0, 0x80}), Engine::SaveFormatException);  // overlong
  EXPECT_THROW((void)Deserialize<Engine::TimeSpan>(Bytes{0x01, 2, 'x', 'y'}), Engine::SaveFormatException);
  // The top two bits hold the kind and are zero here. The rest is 2^62 - 1 ticks, later than the
  // last date a date-time can hold.
  EXPECT_THROW((void)Deserialize<Engine::DateTime>(Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}),
               Engine::SaveFormatException);
  using Pair = std::array<std::int32_t, 2>;
  // The rank matches, but the stored length is 3 and the target array has room for exactly 2.
  EXPECT_THROW((void)Deserialize<Pair>(Bytes{0x01, 1, 0, 0, 0, 3, 0, 0, 0}), Engine::SaveFormatException);
}

// A flag combination is stored as its members' names joined by ", ", lowest first, and read back
// from that form; bits no member names keep the whole value as a number.
TEST(SaveFormat, FlagCombinationsAreStoredByTheirMembersNames) {
  struct Case {
    Access value;
    std::string text;
  };
  // 9 is 1 + 8 and gives two names. 11 is 3 + 8 and uses the combined name ReadWrite in place of
  // Read and Write. 17 contains bit 16, which has no name, so the whole value is written as a
  // number and Read is not split off.
  for (const Case& c :
       {Case{Access::None, "None"}, Case{Access::ReadWrite, "ReadWrite"}, Case{static_cast<Access>(9), "Read, Delete"},
        Case{static_cast<Access>(11), "ReadWrite, Delete"}, Case{static_cast<Access>(16 | 1), "17"}}) {
    SCOPED_TRACE(c.text);
    // One byte is enough for the length because these texts are all shorter than 128 characters.
    Bytes expected{0x01, static_cast<std::uint8_t>(c.text.size())};
    expected.insert(expected.end(), c.text.begin(), c.text.end());
    EXPECT_EQ(Serialize(c.value), expected);
    EXPECT_EQ(Deserialize<Access>(expected), c.value);
  }
  // Reading is more lenient than writing: the space after the comma may be missing and the order
  // is free. Delete and Write give 8 + 2 = 10.
  const std::string spaced = "Delete,Write";
  Bytes bytes{0x01, static_cast<std::uint8_t>(spaced.size())};
  bytes.insert(bytes.end(), spaced.begin(), spaced.end());
  EXPECT_EQ(Deserialize<Access>(bytes), static_cast<Access>(10));
  // One unknown name spoils the whole list; the valid "Read" before it is not returned alone.
  const std::string bad = "Read, Nope";
  Bytes refused{0x01, static_cast<std::uint8_t>(bad.size())};
  refused.insert(refused.end(), bad.begin(), bad.end());
  EXPECT_THROW((void)Deserialize<Access>(refused), Engine::SaveFormatException);
}

}  // namespace
