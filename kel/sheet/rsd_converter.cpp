/*
 * Turns cell text into typed values held in std::any. Both converters handle empty text themselves
 * and pass the rest to ConvertCommon, which picks a parser by the type's kind. For lists it goes
 * back to the calling converter for each piece, so elements follow the same rules as whole cells.
 * The number and truth-value parsers write their output only on success, and ConvertCommon falls
 * back to 0 or false. No state is kept between calls.
 */
#include "kel/sheet/rsd_converter.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace Kel::Sheet {

namespace Detail {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Strips outer white space and one leading plus sign: " +5 " becomes "5". A lone "+" is left in
// place and so fails in from_chars.
std::string_view TrimSign(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes '-' but not '+'; "+-1" must stay invalid.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The whole trimmed text must be used: "1.5" parses, while "1.5x" stops early and fails. The
// output is untouched on failure.
template <class T>
bool ParseFloating(std::string_view text, T& out) {
  text = TrimSign(text);
  if (text.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) {
    // from_chars has no words for the infinities the number texts print.
    if (EqualsIgnoreCase(text, "Infinity"))
      value = std::numeric_limits<T>::infinity();
    else if (EqualsIgnoreCase(text, "-Infinity"))
      value = -std::numeric_limits<T>::infinity();
    else
      return false;
  }
  out = value;
  return true;
}

}  // namespace

// from_chars reports a value outside the range of T as an error instead of wrapping, so "70000"
// fails as a 16-bit integer. Unsigned types also refuse "-1".
template <class T>
bool ParseInteger(std::string_view text, T& out) {
  text = TrimSign(text);
  if (text.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}
// The template's body is in this source file, so each integer type used from elsewhere needs an
// instantiation here or it will not link.
template bool ParseInteger<std::int16_t>(std::string_view, std::int16_t&);
template bool ParseInteger<std::uint16_t>(std::string_view, std::uint16_t&);
template bool ParseInteger<std::int32_t>(std::string_view, std::int32_t&);
template bool ParseInteger<std::uint32_t>(std::string_view, std::uint32_t&);
template bool ParseInteger<std::int64_t>(std::string_view, std::int64_t&);
template bool ParseInteger<std::uint64_t>(std::string_view, std::uint64_t&);

bool ParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

bool ParseBool(std::string_view text, bool& out) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (EqualsIgnoreCase(text, "true")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(text, "false")) {
    out = false;
    return true;
  }
  return false;
}

}  // namespace Detail

namespace {

template <class T>
std::any IntegerOrZero(std::string_view text) {
  T value{};
  return std::any(Detail::ParseInteger(text, value) ? value : T{});
}

// The enum member named by the text (letter case ignored) or numbered by it; none otherwise.
std::any EnumMember(std::string_view text, const RSDType& type, const Engine::EnumInfo& info) {
  // Names are tried before numbers, so a member whose name matches wins whatever its number.
  for (const auto& [name, number] : info.values)
    if (Detail::EqualsIgnoreCase(name, text)) return type.makeEnum(number);
  std::int64_t number = 0;
  // A number counts just when some member has it: with members 0 and 1, "7" gives none.
  if (Detail::ParseInteger(text, number) && info.NameOf(number)) return type.makeEnum(number);
  return {};
}

// Spaces removed, split at every comma with empty pieces kept, each piece converted.
std::any ConvertList(std::string_view text, const RSDType& type, IRSDConverter& elements) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (c != ' ') compact += c;
  std::vector<std::any> items;
  std::string_view rest(compact);
  while (true) {
    const size_t comma = rest.find(',');
    // "1, 2 ,3" has become "1,2,3" and yields three pieces; "1,,2" also yields three, the middle
    // one empty. When no comma is left, npos makes substr take the remainder, which is converted
    // before the loop ends.
    items.push_back(elements.Convert(rest.substr(0, comma), *type.element));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return type.makeList(items);
}

// Both converters agree on every type they can convert; they differ on empty text, failures and
// unknown types.
std::any ConvertCommon(std::string_view value, const RSDType& type, IRSDConverter& self, bool& converted) {
  // Tells an unsupported type apart from a failed value. An enum text that names no member leaves
  // this true with an empty result, while a type with no parser, or one lacking its list or enum
  // data, sets it to false.
  converted = true;
  switch (type.kind) {
    case RSDTypeKind::Text:
      return std::any(std::string(value));
    case RSDTypeKind::Bool: {
      bool b = false;
      return std::any(Detail::ParseBool(value, b) && b);
    }
    case RSDTypeKind::Int16:
      return IntegerOrZero<std::int16_t>(value);
    case RSDTypeKind::UInt16:
      return IntegerOrZero<std::uint16_t>(value);
    case RSDTypeKind::Int32:
      return IntegerOrZero<std::int32_t>(value);
    case RSDTypeKind::UInt32:
      return IntegerOrZero<std::uint32_t>(value);
    case RSDTypeKind::Int64:
      return IntegerOrZero<std::int64_t>(value);
    case RSDTypeKind::UInt64:
      return IntegerOrZero<std::uint64_t>(value);
    case RSDTypeKind::Float: {
      float f = 0;
      return std::any(Detail::ParseFloat(value, f) ? f : 0.0f);
    }
    case RSDTypeKind::Double: {
      double d = 0;
      return std::any(Detail::ParseDouble(value, d) ? d : 0.0);
    }
    case RSDTypeKind::List:
      if (type.element && type.makeList) return ConvertList(value, type, self);
      break;
    case RSDTypeKind::Enum:
      if (const Engine::EnumInfo* info = type.Enum()) return EnumMember(value, type, *info);
      break;
    case RSDTypeKind::Other:
      break;
  }
  converted = false;
  return {};
}

// Texts, lists and unknown types do not count as value types, so DefaultOf gives none for them.
bool IsValueType(const RSDType& type) {
  return type.kind != RSDTypeKind::Text && type.kind != RSDTypeKind::List && type.kind != RSDTypeKind::Other;
}

std::any DefaultOf(const RSDType& type) {
  // Built from the number 0 without checking that a member has it.
  if (type.kind == RSDTypeKind::Enum) return type.makeEnum(0);
  if (IsValueType(type) && type.makeDefault) return type.makeDefault();
  return {};
}

}  // namespace

std::any RSDConverterAOT::Convert(std::string_view value, const RSDType& type) {
  if (value.empty()) return {};
  bool converted = false;
  // The flag is not looked at, so an unsupported type gives none without a log line.
  return ConvertCommon(value, type, *this, converted);
}

std::any RSDConverterDefault::Convert(std::string_view value, const RSDType& type) {
  if (value.empty()) return DefaultOf(type);
  bool converted = false;
  std::any result = ConvertCommon(value, type, *this, converted);
  if (!converted) {
    Engine::Log::Warning(
        Engine::Format("[RSDConverter] ConvertValue : Failed to find converter for '{0}'", type.Name()));
    return DefaultOf(type);
  }
  // An enum text that names no member fails the conversion.
  if (!result.has_value()) return DefaultOf(type);
  return result;
}

}  // namespace Kel::Sheet
