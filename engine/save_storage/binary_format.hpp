#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/date_time.hpp"
#include "engine/io/io_exception.hpp"

namespace Engine {

// The member-name table of an enumeration, which the format stores by name. Specialise beside the
// enum:  template <> struct Engine::EnumNames<Mood> { static constexpr std::pair<Mood,
//        std::string_view> Members[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}}; };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  std::size(EnumNames<E>::Members);
};

// A flags enumeration (its table says `static constexpr bool Flags = true;`): a combination is
// stored as the names of its members joined by ", ", lowest value first.
template <class E>
concept FlagsEnum = NamedEnum<E> && requires {
  requires EnumNames<E>::Flags;
};

template <NamedEnum E>
std::optional<std::string_view> EnumMemberName(E value) {
  for (const auto& [member, name] : EnumNames<E>::Members)
    if (member == value) return name;
  return std::nullopt;
}

template <NamedEnum E>
std::optional<E> EnumMemberByName(std::string_view text) {
  for (const auto& [member, name] : EnumNames<E>::Members)
    if (name == text) return member;
  return std::nullopt;
}

// A 128-bit decimal kept as its four stored 32-bit words (low, middle, high, flags). The save
// layer only carries it; it does no decimal arithmetic.
struct Decimal {
  std::int32_t lo = 0, mid = 0, hi = 0, flags = 0;
  bool operator==(const Decimal&) const = default;
};

// An array of any rank (at least 1), elements in row-major order (last index fastest). The
// element count must equal the product of the dimensions.
template <class T>
struct MultiArray {
  using value_type = T;
  std::vector<std::int32_t> dimensions{0};
  std::vector<T> elements;
  bool operator==(const MultiArray&) const = default;
};

// Collects bytes in the stored layout: little-endian numbers, 7-bit length-prefixed UTF-8 texts.
class BinaryWriter {
 public:
  void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
  void WriteBytes(const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  template <std::integral I>
  void WriteInteger(I value) {
    using U = std::make_unsigned_t<I>;
    auto bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(I); ++i) {
      bytes_.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      if constexpr (sizeof(I) > 1) bits = static_cast<U>(bits >> 8);
    }
  }
  void WriteLength(std::uint32_t length);
  void WriteText(std::string_view text);
  void WriteCharacter(char32_t c);

  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads the same layout from a byte span. Every length, count and rank is checked against the
// bytes that remain before anything is allocated, so a damaged or hostile input fails with a
// SaveFormatException instead of a crash or a huge allocation.
class BinaryReader {
 public:
  static constexpr int MaxDepth = 128;
  static constexpr std::int32_t MaxRank = 32;

  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  size_t Remaining() const { return bytes_.size() - position_; }
  size_t Position() const { return position_; }
  std::uint8_t ReadByte() {
    Need(1);
    return bytes_[position_++];
  }
  template <std::integral I>
  I ReadInteger() {
    Need(sizeof(I));
    using U = std::make_unsigned_t<I>;
    U bits = 0;
    for (size_t i = 0; i < sizeof(I); ++i)
      bits = static_cast<U>(bits | (static_cast<U>(bytes_[position_ + i]) << (8 * i)));
    position_ += sizeof(I);
    return static_cast<I>(bits);
  }
  void ReadBytes(void* out, size_t size) {
    Need(size);
    std::memcpy(out, bytes_.data() + position_, size);
    position_ += size;
  }
  std::uint32_t ReadLength();
  std::string ReadText();
  // The same text as a view into the bytes being read: no copy for names that are only compared.
  std::string_view ReadTextView();
  char32_t ReadCharacter();
  // A 32-bit element count of a collection whose every element takes at least one byte.
  std::int32_t ReadCount();

  void Enter();
  void Leave() { --depth_; }

  [[noreturn]] static void Fail(SaveFormatError error, const std::string& what);

 private:
  void Need(size_t size) const {
    if (size > Remaining()) Fail(SaveFormatError::Truncated, "save data ends too early");
  }
  std::span<const std::uint8_t> bytes_;
  size_t position_ = 0;
  int depth_ = 0;
};

template <class T>
class Schema;

template <class T>
concept Describable = std::is_default_constructible_v<T> && requires(Schema<T>& schema) {
  T::Describe(schema);
};

namespace SaveFormat {
template <class V>
void WriteValue(BinaryWriter& writer, const V& value);
template <class V>
void ReadValue(BinaryReader& reader, V& value);
}  // namespace SaveFormat

// The savable members of a record type, in declaration order: fields, then properties. A record
// declares them once:
//   static void Describe(Engine::Schema<Progress>& s) {
//     s.Field("level", &Progress::level).Property("Coins", &Progress::Coins, &Progress::SetCoins);
//   }
template <class T>
class Schema {
 public:
  struct Member {
    std::string name;
    std::function<void(const T&, BinaryWriter&)> write;
    std::function<void(T&, BinaryReader&)> read;
  };

  template <class M>
  Schema& Field(std::string_view name, M T::*member) {
    fields_.push_back({std::string(name),
                       [member](const T& object, BinaryWriter& w) { SaveFormat::WriteValue(w, object.*member); },
                       [member](T& object, BinaryReader& r) { SaveFormat::ReadValue(r, object.*member); }});
    return *this;
  }

  // `getter` is callable on a const T and returns the value; `setter` takes a T and the value.
  // Member function pointers and lambdas both work.
  template <class Getter, class Setter>
  Schema& Property(std::string_view name, Getter getter, Setter setter) {
    using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    properties_.push_back({std::string(name),
                           [getter](const T& object, BinaryWriter& w) {
                             const M value = std::invoke(getter, object);
                             SaveFormat::WriteValue(w, value);
                           },
                           [setter](T& object, BinaryReader& r) {
                             M value{};
                             SaveFormat::ReadValue(r, value);
                             std::invoke(setter, object, std::move(value));
                           }});
    return *this;
  }

  const std::vector<Member>& Fields() const { return fields_; }
  const std::vector<Member>& Properties() const { return properties_; }

  // A field of that name, else a property of that name, else null. `hint` is where the search
  // starts, so members read in their written order are found at once.
  const Member* Find(std::string_view name, size_t& hint) const {
    const size_t total = fields_.size() + properties_.size();
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t k = 0; k < total; ++k) {
        const size_t i = (hint + k) % total;
        const bool isField = i < fields_.size();
        if ((pass == 0) != isField) continue;
        const Member& m = isField ? fields_[i] : properties_[i - fields_.size()];
        if (m.name == name) {
          hint = i + 1;
          return &m;
        }
      }
    }
    return nullptr;
  }

  static const Schema& Of() {
    static const Schema schema = [] {
      Schema s;
      T::Describe(s);
      return s;
    }();
    return schema;
  }

 private:
  std::vector<Member> fields_;
  std::vector<Member> properties_;
};

namespace SaveFormat {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class V>
struct IsStdArray : std::false_type {};
template <class U, size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {};

template <class V>
struct IsMultiArray : std::false_type {};
template <class U>
struct IsMultiArray<MultiArray<U>> : std::true_type {};

template <class V>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class V>
struct IsMap : std::false_type {};
template <class K, class U, class C, class A>
struct IsMap<std::map<K, U, C, A>> : std::true_type {};

template <class V>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class V>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

std::string TimeSpanText(const TimeSpan& span);
// Throws std::invalid_argument when the dimensions do not describe `elementCount` elements.
void CheckShape(const std::vector<std::int32_t>& dimensions, size_t elementCount);
TimeSpan ParseTimeSpan(std::string_view text);
DateTime DateTimeFromBinary(std::int64_t data);
template <class E>
std::string EnumText(E value) {
  if (auto name = EnumMemberName(value)) return std::string(*name);
  if constexpr (FlagsEnum<E>) {
    // Largest members first, as each takes its bits; the names are then written lowest first.
    using U = std::make_unsigned_t<std::underlying_type_t<E>>;
    U rest = static_cast<U>(value);
    std::vector<std::pair<U, std::string_view>> members;
    for (const auto& [member, name] : EnumNames<E>::Members) members.emplace_back(static_cast<U>(member), name);
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string_view> taken;
    for (const auto& [bits, name] : members)
      if (bits != 0 && (rest & bits) == bits) {
        rest = static_cast<U>(rest & ~bits);
        taken.push_back(name);
      }
    if (rest == 0 && !taken.empty()) {
      std::string text;
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) text += (text.empty() ? "" : ", ") + std::string(*it);
      return text;
    }
  }
  // A value outside the table is stored as its number, which reading accepts too.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
  return std::string(buffer, end);
}
template <class E>
E EnumFromText(std::string_view text) {
  if (auto member = EnumMemberByName<E>(text)) return *member;
  if constexpr (FlagsEnum<E>) {
    if (text.find(',') != std::string_view::npos) {
      using U = std::make_unsigned_t<std::underlying_type_t<E>>;
      U bits = 0;
      while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        bits = static_cast<U>(bits | static_cast<U>(EnumFromText<E>(part)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
      }
      return static_cast<E>(bits);
    }
  }
  long long number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    BinaryReader::Fail(SaveFormatError::Malformed, "unknown enum member '" + std::string(text) + "'");
  return static_cast<E>(number);
}

// The bytes after the presence byte.
template <class V>
void WriteBody(BinaryWriter& w, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    w.WriteByte(value ? 1 : 0);
  } else if constexpr (std::is_same_v<V, char32_t> || std::is_same_v<V, char16_t>) {
    w.WriteCharacter(static_cast<char32_t>(value));
  } else if constexpr (std::is_same_v<V, char>) {
    static_assert(kAlwaysFalse<V>, "store char as std::int8_t/std::uint8_t or as char32_t");
  } else if constexpr (std::is_integral_v<V>) {
    w.WriteInteger(value);
  } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    using U = std::conditional_t<sizeof(V) == 4, std::uint32_t, std::uint64_t>;
    w.WriteInteger(std::bit_cast<U>(value));
  } else if constexpr (std::is_same_v<V, Decimal>) {
    w.WriteInteger(value.lo);
    w.WriteInteger(value.mid);
    w.WriteInteger(value.hi);
    w.WriteInteger(value.flags);
  } else if constexpr (std::is_same_v<V, std::string>) {
    w.WriteText(value);
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(NamedEnum<V>, "specialise Engine::EnumNames for this enum");
    w.WriteText(EnumText(value));
  } else if constexpr (std::is_same_v<V, DateTime>) {
    w.WriteInteger(value.ToBinary());
  } else if constexpr (std::is_same_v<V, TimeSpan>) {
    w.WriteText(TimeSpanText(value));
  } else if constexpr (IsStdArray<V>::value) {
    w.WriteInteger<std::int32_t>(1);
    w.WriteInteger(static_cast<std::int32_t>(value.size()));
    for (const auto& element : value) WriteValue(w, element);
  } else if constexpr (IsMultiArray<V>::value) {
    CheckShape(value.dimensions, value.elements.size());
    w.WriteInteger(static_cast<std::int32_t>(value.dimensions.size()));
    for (std::int32_t d : value.dimensions) w.WriteInteger(d);
    for (const auto& element : value.elements) WriteValue(w, element);
  } else if constexpr (IsVector<V>::value) {
    w.WriteInteger(static_cast<std::int32_t>(value.size()));
    for (const auto& element : value) WriteValue(w, static_cast<const typename V::value_type&>(element));
  } else if constexpr (IsMap<V>::value) {
    // A dictionary enumerates key/value pairs, each an object with the fields "key" and "value".
    w.WriteInteger(static_cast<std::int32_t>(value.size()));
    for (const auto& [key, mapped] : value) {
      w.WriteByte(1);
      w.WriteInteger<std::int32_t>(2);
      w.WriteText("key");
      WriteValue(w, key);
      w.WriteText("value");
      WriteValue(w, mapped);
      w.WriteInteger<std::int32_t>(0);
    }
  } else if constexpr (Describable<V>) {
    const Schema<V>& schema = Schema<V>::Of();
    w.WriteInteger(static_cast<std::int32_t>(schema.Fields().size()));
    for (const auto& member : schema.Fields()) {
      w.WriteText(member.name);
      member.write(value, w);
    }
    w.WriteInteger(static_cast<std::int32_t>(schema.Properties().size()));
    for (const auto& member : schema.Properties()) {
      w.WriteText(member.name);
      member.write(value, w);
    }
  } else {
    static_assert(kAlwaysFalse<V>, "type has no stored form: give it a static Describe(Engine::Schema<T>&)");
  }
}

template <class V>
void WriteValue(BinaryWriter& w, const V& value) {
  if constexpr (IsOptional<V>::value || IsSharedPtr<V>::value) {
    if (!value) {
      w.WriteByte(0);
      return;
    }
    w.WriteByte(1);
    WriteBody(w, *value);
  } else {
    w.WriteByte(1);
    WriteBody(w, value);
  }
}

template <Describable V>
void ReadBlock(BinaryReader& r, V& value, const Schema<V>& schema, size_t& hint) {
  const std::int32_t count = r.ReadCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string_view name = r.ReadTextView();
    const auto* member = schema.Find(name, hint);
    // Values carry no length, so an unknown member cannot be skipped: the rest would be misread.
    if (!member) BinaryReader::Fail(SaveFormatError::Malformed, "unknown member '" + std::string(name) + "'");
    member->read(value, r);
  }
}

template <class V>
void ReadBody(BinaryReader& r, V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    const std::uint8_t b = r.ReadByte();
    if (b > 1) BinaryReader::Fail(SaveFormatError::Malformed, "bad bool byte");
    value = b == 1;
  } else if constexpr (std::is_same_v<V, char32_t> || std::is_same_v<V, char16_t>) {
    const char32_t c = r.ReadCharacter();
    if constexpr (std::is_same_v<V, char16_t>) {
      if (c > 0xFFFF) BinaryReader::Fail(SaveFormatError::Malformed, "character outside 16 bits");
    }
    value = static_cast<V>(c);
  } else if constexpr (std::is_integral_v<V>) {
    value = r.ReadInteger<V>();
  } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    using U = std::conditional_t<sizeof(V) == 4, std::uint32_t, std::uint64_t>;
    value = std::bit_cast<V>(r.ReadInteger<U>());
  } else if constexpr (std::is_same_v<V, Decimal>) {
    value.lo = r.ReadInteger<std::int32_t>();
    value.mid = r.ReadInteger<std::int32_t>();
    value.hi = r.ReadInteger<std::int32_t>();
    value.flags = r.ReadInteger<std::int32_t>();
  } else if constexpr (std::is_same_v<V, std::string>) {
    value = r.ReadText();
  } else if constexpr (std::is_enum_v<V>) {
    value = EnumFromText<V>(r.ReadTextView());
  } else if constexpr (std::is_same_v<V, DateTime>) {
    value = DateTimeFromBinary(r.ReadInteger<std::int64_t>());
  } else if constexpr (std::is_same_v<V, TimeSpan>) {
    value = ParseTimeSpan(r.ReadTextView());
  } else if constexpr (IsStdArray<V>::value) {
    if (r.ReadInteger<std::int32_t>() != 1) BinaryReader::Fail(SaveFormatError::Malformed, "array rank is not 1");
    if (r.ReadInteger<std::int32_t>() != static_cast<std::int32_t>(value.size()))
      BinaryReader::Fail(SaveFormatError::Malformed, "array length differs from the declared length");
    r.Enter();
    for (auto& element : value) ReadValue(r, element);
    r.Leave();
  } else if constexpr (IsMultiArray<V>::value) {
    const std::int32_t rank = r.ReadInteger<std::int32_t>();
    if (rank < 1 || rank > BinaryReader::MaxRank) BinaryReader::Fail(SaveFormatError::LimitExceeded, "bad array rank");
    std::vector<std::int32_t> dimensions;
    std::uint64_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      const std::int32_t d = r.ReadInteger<std::int32_t>();
      if (d < 0) BinaryReader::Fail(SaveFormatError::Malformed, "negative array dimension");
      total *= static_cast<std::uint64_t>(d);
      // Each element takes at least its presence byte.
      if (total > r.Remaining()) BinaryReader::Fail(SaveFormatError::LimitExceeded, "array larger than the data");
      dimensions.push_back(d);
    }
    std::vector<typename V::value_type> elements;
    elements.resize(static_cast<size_t>(total));
    r.Enter();
    for (auto& element : elements) ReadValue(r, element);
    r.Leave();
    value.dimensions = std::move(dimensions);
    value.elements = std::move(elements);
  } else if constexpr (IsVector<V>::value) {
    const std::int32_t count = r.ReadCount();
    V list;
    list.reserve(static_cast<size_t>(count));
    r.Enter();
    for (std::int32_t i = 0; i < count; ++i) {
      typename V::value_type element{};
      ReadValue(r, element);
      list.push_back(std::move(element));
    }
    r.Leave();
    value = std::move(list);
  } else if constexpr (IsMap<V>::value) {
    const std::int32_t count = r.ReadCount();
    V map;
    r.Enter();
    for (std::int32_t i = 0; i < count; ++i) {
      if (r.ReadByte() != 1) BinaryReader::Fail(SaveFormatError::Malformed, "absent dictionary entry");
      typename V::key_type key{};
      typename V::mapped_type mapped{};
      bool haveKey = false;
      const std::int32_t fields = r.ReadCount();
      for (std::int32_t f = 0; f < fields; ++f) {
        const std::string_view name = r.ReadTextView();
        if (name == "key") {
          ReadValue(r, key);
          haveKey = true;
        } else if (name == "value") {
          ReadValue(r, mapped);
        } else {
          BinaryReader::Fail(SaveFormatError::Malformed, "unknown member '" + std::string(name) + "'");
        }
      }
      if (r.ReadCount() != 0) BinaryReader::Fail(SaveFormatError::Malformed, "dictionary entry with properties");
      if (!haveKey) BinaryReader::Fail(SaveFormatError::Malformed, "dictionary entry without key");
      map.insert_or_assign(std::move(key), std::move(mapped));
    }
    r.Leave();
    value = std::move(map);
  } else if constexpr (Describable<V>) {
    const Schema<V>& schema = Schema<V>::Of();
    size_t hint = 0;
    r.Enter();
    ReadBlock(r, value, schema, hint);
    ReadBlock(r, value, schema, hint);
    r.Leave();
  } else {
    static_assert(kAlwaysFalse<V>, "type has no stored form: give it a static Describe(Engine::Schema<T>&)");
  }
}

template <class V>
void ReadValue(BinaryReader& r, V& value) {
  const std::uint8_t presence = r.ReadByte();
  if (presence > 1) BinaryReader::Fail(SaveFormatError::Malformed, "bad presence byte");
  if constexpr (IsOptional<V>::value) {
    if (presence == 0) {
      value.reset();
      return;
    }
    typename V::value_type inner{};
    ReadBody(r, inner);
    value = std::move(inner);
  } else if constexpr (IsSharedPtr<V>::value) {
    if (presence == 0) {
      value.reset();
      return;
    }
    auto inner = std::make_shared<typename V::element_type>();
    ReadBody(r, *inner);
    value = std::move(inner);
  } else {
    // A value type has no null; an absent marker leaves its default.
    if (presence == 0) {
      value = V{};
      return;
    }
    ReadBody(r, value);
  }
}

// The whole stored form of one top-level value.
template <class V>
std::vector<std::uint8_t> Serialize(const V& value) {
  BinaryWriter writer;
  WriteValue(writer, value);
  return writer.Take();
}

// Reads one top-level value that must fill `bytes` exactly. An absent top-level value is refused
// too: nothing the game stores is null at the top.
template <class V>
V Deserialize(std::span<const std::uint8_t> bytes) {
  BinaryReader reader(bytes);
  if (reader.Remaining() == 0) BinaryReader::Fail(SaveFormatError::Truncated, "save data is empty");
  if (bytes[0] == 0) BinaryReader::Fail(SaveFormatError::Malformed, "stored value is absent");
  V value{};
  ReadValue(reader, value);
  if (reader.Remaining() != 0) BinaryReader::Fail(SaveFormatError::Malformed, "data after the stored value");
  return value;
}

}  // namespace SaveFormat
}  // namespace Engine
