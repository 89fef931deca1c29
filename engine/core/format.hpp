#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// A bad composite text or format string (unclosed brace, missing argument, unknown format).
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

// Bounds on what a format text may ask for, so a short text from data cannot build a huge string:
// a standard format's precision ("F99"), a placeholder's alignment ("{0,10000}") and the size of
// one composite result. Beyond them the call is a FormatException.
inline constexpr int kMaxPrecision = 99;
inline constexpr int kMaxAlignment = 10'000;
inline constexpr std::size_t kMaxFormatResult = 1024u * 1024u;

// Number texts in the invariant culture, with .NET's standard ("N2", "F0", "D3", "P", "X",
// "E", "G", "R", "C") and custom ("0.00", "#,##0", "00", "0.###") format strings.
// An empty format gives the shortest text that reads back to the same value.
std::string ToString(double value, std::string_view format = {});
std::string ToString(float value, std::string_view format = {});
std::string ToString(std::int64_t value, std::string_view format = {});
std::string ToString(std::uint64_t value, std::string_view format = {});
std::string ToString(std::int32_t value, std::string_view format = {});
std::string ToString(std::uint32_t value, std::string_view format = {});

namespace FormatDetail {

enum class ArgKind { Signed, Unsigned, Double, Float, Bool, Char, Text, Custom };

// One argument, viewed without copying; only lives for the duration of one Format call.
struct Arg {
  ArgKind kind = ArgKind::Text;
  int bits = 0;  // width of an integer type, for "X" on negative numbers
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
    float f;
    bool b;
    char c;
  } number{};
  std::string_view text;
  const void* object = nullptr;
  std::string (*custom)(const void*, std::string_view format) = nullptr;
};

template <class T>
concept HasFormatValue = requires(const T& v, std::string_view f) {
  { FormatValue(v, f) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasToStringWithFormat = requires(const T& v, std::string_view f) {
  { v.ToString(f) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
Arg MakeArg(const T& value) {
  using U = std::remove_cvref_t<T>;
  Arg a;
  if constexpr (std::is_same_v<U, bool>) {
    a.kind = ArgKind::Bool;
    a.number.b = value;
  } else if constexpr (std::is_same_v<U, char>) {
    a.kind = ArgKind::Char;
    a.number.c = value;
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    a.kind = ArgKind::Signed;
    a.bits = static_cast<int>(sizeof(U) * 8);
    a.number.i = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<U>) {
    a.kind = ArgKind::Unsigned;
    a.bits = static_cast<int>(sizeof(U) * 8);
    a.number.u = static_cast<std::uint64_t>(value);
  } else if constexpr (std::is_same_v<U, float>) {
    a.kind = ArgKind::Float;
    a.number.f = value;
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = ArgKind::Double;
    a.number.d = static_cast<double>(value);
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    a.kind = ArgKind::Text;
    a.text = value ? std::string_view(value) : std::string_view();
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    a.kind = ArgKind::Text;
    a.text = std::string_view(value);
  } else if constexpr (HasFormatValue<U>) {
    a.kind = ArgKind::Custom;
    a.object = &value;
    a.custom = [](const void* p, std::string_view f) -> std::string {
      return FormatValue(*static_cast<const U*>(p), f);
    };
  } else if constexpr (HasToStringWithFormat<U>) {
    a.kind = ArgKind::Custom;
    a.object = &value;
    a.custom = [](const void* p, std::string_view f) -> std::string { return static_cast<const U*>(p)->ToString(f); };
  } else if constexpr (HasToString<U>) {
    // Like an object that is not formattable: the format string is ignored.
    a.kind = ArgKind::Custom;
    a.object = &value;
    a.custom = [](const void* p, std::string_view) -> std::string { return static_cast<const U*>(p)->ToString(); };
  } else {
    static_assert(sizeof(U) == 0,
                  "Engine::Format: give the type a ToString() member or a FormatValue(value, format) "
                  "overload");
  }
  return a;
}

std::string FormatArgs(std::string_view composite, std::span<const Arg> args);
std::string FormatOne(const Arg& arg, std::string_view format);

}  // namespace FormatDetail

// .NET-style composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces.
// The composite text is data, never handed to printf or fmt. Throws FormatException on a bad
// placeholder.
template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatDetail::FormatArgs(composite, {});
  } else {
    const std::array<FormatDetail::Arg, sizeof...(Args)> packed{FormatDetail::MakeArg(args)...};
    return FormatDetail::FormatArgs(composite, packed);
  }
}

// One value with one format string, as "{0:format}" would print it.
template <class T>
std::string FormatValueWith(const T& value, std::string_view format) {
  return FormatDetail::FormatOne(FormatDetail::MakeArg(value), format);
}

}  // namespace Engine
