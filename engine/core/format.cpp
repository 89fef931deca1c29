/*
 * Turns values into text through standard letter formats, custom digit patterns and composite
 * strings with numbered placeholders. A numeric value first becomes a Number, and FormatNumber
 * picks a route from the format text. For finite values, except under "D" and "X", that route
 * yields a Decimal whose digits are rounded before any text is built. The sign is decided after
 * rounding, so a negative value that rounds away to zero prints without a minus; only the shortest
 * form shows "-0". FormatArgs parses each placeholder and hands its argument to FormatOne, which
 * returns to FormatNumber for numeric kinds. The functions keep no state between calls.
 */
#include "engine/core/format.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace Engine {
namespace {

// A number as decimal digits: value = 0.d1d2d3... * 10^scale (the layout .NET's formatter uses).
// Zero has no digits. Digits never carry trailing zeros.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Position of the decimal point relative to the first digit. 123.45 is "12345" with scale 3, and
  // 0.05 is "5" with scale -1. Changing only the scale multiplies by a power of ten without
  // touching the digits.
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
  // Positions outside the held digits read as '0'. The text builders rely on this for stripped
  // trailing zeros, for zeros between the point and the first digit, and for padding.
  char DigitAt(int index) const {
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(index)]
                                                                   : '0';
  }
};

// Must run after the scale is set when the scale comes from the digit count, since removing digits
// here leaves the scale alone.
void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Keeps the first `keep` digits, rounding half away from zero on the digits held. Because the
// digits are the exact (or precision-limited) decimal value, a tie is a real tie.
void RoundDigits(Decimal& d, int keep) {
  // Nothing to cut: the missing positions already read as zeros through DigitAt.
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The rounding position lies more than one place left of the first digit, so the value is below
  // half a unit. 0.06 to no decimals has scale -1 and keep -1, and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  // With keep 0 the first digit itself decides: 0.6 to no decimals drops all its digits and then
  // gains a '1' with scale 1, while 0.4 becomes zero.
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    // Carries through nines. "999" kept to two digits becomes "99", then "00", then "100" with the
    // scale raised by one, and stripping leaves "1". Callers must therefore read the scale after
    // rounding, not before.
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  StripTrailingZeros(d);
}

// Parses to_chars scientific output ("-1.2345e+17") into a Decimal.
Decimal FromScientific(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  int exponent = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      d.digits.push_back(c);
    } else if (c == 'e' || c == 'E') {
      // from_chars accepts a leading '-' but not '+', so a plus sign has to be stepped over.
      std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                      exponent);
      break;
    }
  }
  // "d.ddd e X" means 0.dddd * 10^(X+1).
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  // A zero keeps its sign flag but gets scale 0, so no caller derives an exponent or integer
  // digits from it.
  if (lead == d.digits.size()) {
    d.digits.clear();
    d.scale = 0;
    return d;
  }
  d.digits.erase(0, lead);
  // "1.2345e+17" gives digits "12345" and scale 18. Each leading zero removed above moves the
  // first digit one place right, so it lowers the scale by one.
  d.scale = exponent + 1 - static_cast<int>(lead);
  StripTrailingZeros(d);
  return d;
}

// Exact decimal expansion of a double (every double is a finite decimal; 767 digits suffice).
Decimal ExactDigits(double value) {
  char buffer[800];
  // One digit before the point and 766 after it make the 767. Exact digits matter for rounding:
  // 2.675 is stored slightly below that value and gives 2.67 at two decimals, while 0.125 is a
  // true tie and gives 0.13.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 766);
  return FromScientific(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

// `significant` digits, correctly rounded by to_chars; 0 means the shortest round-trip digits.
Decimal PrecisionDigits(double value, bool isFloat, int significant) {
  char buffer[64];
  std::to_chars_result r;
  if (significant <= 0) {
    // The narrowing picks the float overload, whose shortest digits only need to identify a float.
    // As a double, 0.1f would show the extra digits of its widened value.
    r = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                std::chars_format::scientific)
                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                      significant - 1);
  }
  return FromScientific(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

Decimal FromUnsigned(std::uint64_t value, bool negative) {
  Decimal d;
  d.negative = negative;
  char buffer[24];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  d.digits.assign(buffer, r.ptr);
  // to_chars writes "0" for zero, but a Decimal zero has no digits. Clearing it first also makes
  // the scale below come out as 0.
  if (value == 0) d.digits.clear();
  // Taken before stripping: 1200 has scale 4 and then keeps only "12".
  d.scale = static_cast<int>(d.digits.size());
  StripTrailingZeros(d);
  return d;
}

// The value being formatted, whatever its C++ type.
struct Number {
  enum class Kind { Integer, Double, Float } kind = Kind::Integer;
  bool negative = false;
  std::uint64_t magnitude = 0;  // integers
  std::uint64_t rawBits = 0;    // integers, as stored in their own width (for "X")
  int bits = 64;
  double value = 0;  // floating point

  bool IsFloating() const { return kind != Kind::Integer; }
  Decimal Exact() const {
    return IsFloating() ? ExactDigits(value) : FromUnsigned(magnitude, negative);
  }
};

Number NumberFrom(std::int64_t v, int bits) {
  Number n;
  n.negative = v < 0;
  // Subtracting in unsigned arithmetic keeps the lowest 64-bit value well defined. Its magnitude,
  // 2^63, does not fit the signed type, so negating v directly would overflow.
  n.magnitude = n.negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                           : static_cast<std::uint64_t>(v);
  n.rawBits = static_cast<std::uint64_t>(v);
  // Drops the sign extension above the original width, so a 32-bit -1 prints as FFFFFFFF in hex.
  // The guard is needed because shifting a 64-bit value by 64 is undefined.
  if (bits < 64) n.rawBits &= (std::uint64_t{1} << bits) - 1;
  n.bits = bits;
  return n;
}

Number NumberFrom(std::uint64_t v, int bits) {
  Number n;
  n.magnitude = v;
  n.rawBits = v;
  n.bits = bits;
  return n;
}

Number NumberFromFloating(double v, bool isFloat) {
  Number n;
  n.kind = isFloat ? Number::Kind::Float : Number::Kind::Double;
  n.value = v;
  // signbit also reports negative zero, which a comparison with 0 would miss; ShortestText depends
  // on it for "-0".
  n.negative = std::signbit(v);
  return n;
}

[[noreturn]] void BadFormat(std::string_view format, std::string_view why) {
  throw FormatException("Format string \"" + std::string(format) + "\" is not valid: " +
                        std::string(why));
}

void AppendGrouped(std::string& out, const Decimal& d, bool group) {
  // Values below one still show a single zero before the point. A Decimal that was rounded to zero
  // also lands here.
  if (d.scale <= 0) {
    out.push_back('0');
    return;
  }
  for (int i = 0; i < d.scale; ++i) {
    out.push_back(d.DigitAt(i));
    const int remaining = d.scale - 1 - i;
    // Separators are counted from the point leftwards: with scale 7 a comma follows the digits
    // that have 6 and 3 integer digits after them, as in 1,234,567.
    if (group && remaining > 0 && remaining % 3 == 0) out.push_back(',');
  }
}

void AppendFraction(std::string& out, const Decimal& d, int decimals) {
  if (decimals <= 0) return;
  out.push_back('.');
  // For 0.05 the scale is -1, so the first index is -1 and reads as '0', and the next index
  // reaches the '5'.
  for (int j = 0; j < decimals; ++j) out.push_back(d.DigitAt(d.scale + j));
}

// Fixed-point text with `decimals` digits after the point; sign only when a non-zero digit shows.
std::string FixedText(Decimal d, int decimals, bool group) {
  // The integer part has d.scale digits, so adding the decimals gives the count to keep. d is
  // taken by value because rounding may change both digits and scale.
  RoundDigits(d, d.scale + decimals);
  std::string out;
  if (d.negative && !d.IsZero()) out.push_back('-');
  AppendGrouped(out, d, group);
  AppendFraction(out, d, decimals);
  return out;
}

void AppendExponent(std::string& out, int exponent, char letter, bool plusSign, int minDigits) {
  out.push_back(letter);
  if (exponent < 0) {
    out.push_back('-');
    exponent = -exponent;
  } else if (plusSign) {
    out.push_back('+');
  }
  std::string digits = std::to_string(exponent);
  if (static_cast<int>(digits.size()) < minDigits)
    out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

std::string ScientificText(Decimal d, int decimals, char letter) {
  // One digit stands before the point. 9.99 at one decimal keeps two digits, carries to "1" with
  // scale 2, and prints as 1.0E+001.
  RoundDigits(d, decimals + 1);
  std::string out;
  if (d.negative && !d.IsZero()) out.push_back('-');
  out.push_back(d.DigitAt(0));
  if (decimals > 0) {
    out.push_back('.');
    for (int j = 1; j <= decimals; ++j) out.push_back(d.DigitAt(j));
  }
  AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, true, 3);
  return out;
}

// General format: digits already rounded to the wanted precision.
std::string GeneralText(const Decimal& d, int maxPlainDigits, char letter) {
  std::string out;
  if (d.negative && (!d.IsZero())) out.push_back('-');
  if (d.IsZero()) {
    out.push_back('0');
    return out;
  }
  // Exponent form starts when the integer part needs more digits than allowed or the value is
  // under 0.0001. That value has scale -3 and stays plain, while 0.00001 has scale -4 and prints
  // as 1E-05.
  if (d.scale > maxPlainDigits || d.scale < -3) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    AppendExponent(out, d.scale - 1, letter, true, 2);
    return out;
  }
  if (d.scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.scale), '0');
    out += d.digits;
    return out;
  }
  for (int i = 0; i < d.scale; ++i) out.push_back(d.DigitAt(i));
  if (static_cast<int>(d.digits.size()) > d.scale) {
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(d.scale));
  }
  return out;
}

std::string ShortestText(const Number& n) {
  // Integers get no upper limit on plain digits, so they never switch to exponent form here.
  if (!n.IsFloating()) return GeneralText(n.Exact(), std::numeric_limits<int>::max(), 'E');
  const bool isFloat = n.kind == Number::Kind::Float;
  Decimal d = PrecisionDigits(n.value, isFloat, 0);
  d.negative = n.negative;
  // The limit affects layout only, not the digits: a double of 1e15 has scale 16 and prints as
  // 1E+15, while 123456789012345 has scale 15 and stays plain.
  std::string out = GeneralText(d, isFloat ? 7 : 15, 'E');
  if (d.IsZero() && n.negative) out = "-0";
  return out;
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// ---- custom patterns ("#,##0.00", "00", "0.###", "0%", "'x'0", positive;negative;zero) ----

std::vector<std::string_view> SplitSections(std::string_view format) {
  // The result holds at least one section, possibly empty, which CustomText relies on when it
  // reads the first. The views point into format and must not outlive it.
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      // Steps over the escaped character, so an escaped ';' or quote does not split or open
      // anything. A trailing backslash simply ends the loop.
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

struct PatternInfo {
  int intPlaceholders = 0;
  int firstIntZero = -1;  // index among integer placeholders of the first '0'
  int fracPlaceholders = 0;
  int lastFracZero = -1;  // index among fraction placeholders of the last '0'
  bool hasPoint = false;
  bool group = false;
  int scaleCommas = 0;
  int percent = 0;
  int permille = 0;
};

// Measures the pattern before anything is printed, because digit positions, scaling and grouping
// depend on placeholders further right. Its quote and escape handling must match that of
// ApplyPattern, or the counts and the printed placeholders would disagree.
PatternInfo Analyse(std::string_view p) {
  PatternInfo info;
  int pendingCommas = 0;  // commas right after the last integer placeholder
  char quote = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '\\': ++i; break;
      case '\'':
      case '"': quote = c; break;
      case '0':
      case '#':
        if (info.hasPoint) {
          if (c == '0') info.lastFracZero = info.fracPlaceholders;
          ++info.fracPlaceholders;
        } else {
          // A comma means grouping only once another integer placeholder follows it. Clearing the
          // pending count then keeps the same comma from also scaling the value.
          if (pendingCommas > 0 && info.intPlaceholders > 0) info.group = true;
          pendingCommas = 0;
          if (c == '0' && info.firstIntZero < 0) info.firstIntZero = info.intPlaceholders;
          ++info.intPlaceholders;
        }
        break;
      case '.':
        if (!info.hasPoint) {
          info.hasPoint = true;
          // Commas directly before the point each divide by a thousand, as do commas left over at
          // the end when there is no point. "#,##0,," groups and scales by two commas, so 1234567
          // prints as 1.
          info.scaleCommas += pendingCommas;
          pendingCommas = 0;
        }
        break;
      case ',':
        if (!info.hasPoint && info.intPlaceholders > 0) ++pendingCommas;
        break;
      case '%': ++info.percent; break;
      default:
        if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < p.size() &&
            static_cast<unsigned char>(p[i + 1]) == 0x80 && static_cast<unsigned char>(p[i + 2]) == 0xB0) {
          ++info.permille;  // "‰" in UTF-8
          i += 2;
        }
        break;
    }
  }
  if (!info.hasPoint) info.scaleCommas += pendingCommas;
  return info;
}

std::string ApplyPattern(std::string_view p, Decimal d, bool showSign) {
  const PatternInfo info = Analyse(p);
  if (!d.IsZero()) d.scale += 2 * info.percent + 3 * info.permille - 3 * info.scaleCommas;
  // Rounding follows the scaling, so it applies to the number as shown: 0.126 with "0%" becomes
  // 12.6 and prints as 13%.
  RoundDigits(d, d.scale + info.fracPlaceholders);

  // Integer digits, at least as many as the placeholders from the first '0' on.
  std::string intDigits;
  for (int i = 0; i < d.scale; ++i) intDigits.push_back(d.DigitAt(i));
  // For "#00" the first '0' is placeholder 1 of 3, so two digits are required and 7 becomes "07".
  // Without any '0' a zero value has no integer digits at all.
  const int minInt = info.firstIntZero < 0 ? 0 : info.intPlaceholders - info.firstIntZero;
  if (static_cast<int>(intDigits.size()) < minInt)
    intDigits.insert(0, static_cast<size_t>(minInt) - intDigits.size(), '0');

  // Fraction digits, trailing zeros dropped down to the last '0' placeholder.
  std::string fracDigits;
  for (int j = 0; j < info.fracPlaceholders; ++j) fracDigits.push_back(d.DigitAt(d.scale + j));
  // "0.0##" has its last '0' at fraction index 0, so one digit must stay: 1.5 is first "500" and
  // shrinks to "5".
  const int minFrac = info.lastFracZero + 1;
  while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();

  std::string out;
  if (showSign && !d.IsZero()) out.push_back('-');
  const int totalInt = static_cast<int>(intDigits.size());
  int intSeen = 0;
  int fracSeen = 0;
  bool inFraction = false;
  auto emitInt = [&](int index) {
    out.push_back(intDigits[static_cast<size_t>(index)]);
    // Grouping follows the digits really printed, padding zeros included, not the place where the
    // pattern has its comma.
    const int remaining = totalInt - 1 - index;
    if (info.group && remaining > 0 && remaining % 3 == 0) out.push_back(',');
  };
  char quote = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out.push_back(c);
      continue;
    }
    switch (c) {
      case '\\':
        if (i + 1 < p.size()) out.push_back(p[++i]);
        break;
      case '\'':
      case '"': quote = c; break;
      case '0':
      case '#':
        if (!inFraction) {
          // Placeholder k of N stands for the digit N-1-k places left of the point; the first one
          // also takes every digit that has no placeholder of its own.
          const int k = intSeen++;
          // With 12345 and "0-00" the first placeholder maps to index 2 and so prints "123"; the
          // other two print "45", giving 123-45. When the number is shorter than the pattern the
          // index is negative and the placeholder prints nothing.
          const int fromRight = info.intPlaceholders - 1 - k;
          const int index = totalInt - 1 - fromRight;
          if (k == 0)
            for (int e = 0; e < index; ++e) emitInt(e);
          if (index >= 0) emitInt(index);
        } else {
          const int j = fracSeen++;
          if (j < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[static_cast<size_t>(j)]);
        }
        break;
      case '.':
        if (!inFraction) {
          // A pattern such as ".00" has no placeholder to carry the integer digits, so they are
          // written here: 12.5 gives 12.50.
          if (info.intPlaceholders == 0)
            for (int e = 0; e < totalInt; ++e) emitInt(e);
          inFraction = true;
          // The point is dropped when no fraction digit survived trimming, so "0.##" prints 3 as
          // "3".
          if (!fracDigits.empty()) out.push_back('.');
        }
        break;
      case ',': break;
      case '%': out.push_back('%'); break;
      default: out.push_back(c); break;
    }
  }
  // A pattern without placeholders prints only its literal text, as .NET does.
  return out;
}

std::string CustomText(const Number& n, std::string_view format) {
  // Custom patterns see a double through 15 significant digits and a float through 7, so that
  // 0.1 prints as 0.1 however many '#' follow the point.
  Decimal d;
  if (n.IsFloating()) {
    d = PrecisionDigits(n.value, n.kind == Number::Kind::Float, n.kind == Number::Kind::Float ? 7 : 15);
    d.negative = n.negative;
  } else {
    d = n.Exact();
  }
  const auto sections = SplitSections(format);
  if (sections.size() > 3) BadFormat(format, "more than three sections");
  std::string_view section = sections[0];
  bool showSign = d.negative;
  // The second section supplies its own marking for negatives, so no minus is added. If it is
  // empty, the first section is used and the sign stays.
  if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    showSign = false;
  }
  // Tests for zero as the chosen section would show it, with its scaling and rounding. With
  // "0.0;(0.0);zero", 0.04 rounds to nothing and prints "zero". The work is done on a copy because
  // d must stay unrounded for ApplyPattern.
  if (sections.size() >= 3) {
    Decimal probe = d;
    const PatternInfo info = Analyse(section);
    if (!probe.IsZero()) probe.scale += 2 * info.percent + 3 * info.permille - 3 * info.scaleCommas;
    RoundDigits(probe, probe.scale + info.fracPlaceholders);
    if (probe.IsZero() && !sections[2].empty()) return ApplyPattern(sections[2], Decimal{}, false);
  }
  return ApplyPattern(section, d, showSign);
}

std::string HexText(const Number& n, int digits, bool upper) {
  if (n.IsFloating()) throw FormatException("Format \"X\" applies to integers only");
  static constexpr char lowerDigits[] = "0123456789abcdef";
  static constexpr char upperDigits[] = "0123456789ABCDEF";
  const char* table = upper ? upperDigits : lowerDigits;
  std::string out;
  std::uint64_t v = n.rawBits;
  // Runs at least once so that zero yields "0". Digits come out lowest first, hence the insertion
  // at the front.
  do {
    out.insert(out.begin(), table[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return out;
}

std::string FormatNumber(const Number& n, std::string_view format) {
  // Comes before any parsing of the format, so the format text has no effect on these values. It
  // also protects the digit code: FromScientific would find no digits in "inf" or "nan" and return
  // zero.
  if (n.IsFloating() && !std::isfinite(n.value)) return NonFiniteText(n.value);
  if (format.empty()) return ShortestText(n);

  // A standard format is one letter and an optional precision of at most two digits, so a text
  // from data cannot ask for a string of millions of digits.
  const char letter = format[0];
  bool standard = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  int precision = -1;
  if (standard && format.size() > 1) {
    int value = 0;
    auto r = std::from_chars(format.data() + 1, format.data() + format.size(), value);
    // The rest of the text must be a plain unsigned number. from_chars would accept the minus in
    // "F-2", so it is ruled out by hand, and such text is then treated as a custom pattern.
    if (r.ec != std::errc() || r.ptr != format.data() + format.size() || format[1] == '-' ||
        format[1] == '+')
      standard = false;
    else if (value > kMaxPrecision)
      BadFormat(format, "precision is larger than " + std::to_string(kMaxPrecision));
    else
      precision = value;
  }
  if (!standard) return CustomText(n, format);

  const bool isFloat = n.kind == Number::Kind::Float;
  switch (letter) {
    case 'F':
    case 'f': return FixedText(n.Exact(), precision < 0 ? 2 : precision, false);
    case 'N':
    case 'n': return FixedText(n.Exact(), precision < 0 ? 2 : precision, true);
    case 'P':
    case 'p': {
      Decimal d = n.Exact();
      // Multiplies by one hundred exactly, with no floating-point step: 0.125 moves from scale 0
      // to 3 - 1 = 2 and prints as 12.50 %.
      if (!d.IsZero()) d.scale += 2;
      return FixedText(d, precision < 0 ? 2 : precision, true) + " %";
    }
    case 'C':
    case 'c': {
      Decimal d = n.Exact();
      const bool negative = d.negative;
      // Parentheses take the place of the minus, so FixedText must not add one.
      d.negative = false;
      std::string body = "\xC2\xA4" + FixedText(d, precision < 0 ? 2 : precision, true);
      Decimal rounded = d;
      // Repeats the rounding of FixedText to learn whether anything is left: -0.001 at two
      // decimals shows only zeros and gets no parentheses.
      RoundDigits(rounded, rounded.scale + (precision < 0 ? 2 : precision));
      return negative && !rounded.IsZero() ? "(" + body + ")" : body;
    }
    case 'E':
    case 'e': return ScientificText(n.Exact(), precision < 0 ? 6 : precision, letter);
    case 'D':
    case 'd': {
      if (n.IsFloating()) throw FormatException("Format \"D\" applies to integers only");
      // Precision counts digits without the sign, so -5 with "D3" gives -005.
      std::string digits = std::to_string(n.magnitude);
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return n.negative ? "-" + digits : digits;
    }
    case 'X':
    case 'x': return HexText(n, precision, letter == 'X');
    case 'R':
    case 'r':
      if (!n.IsFloating()) throw FormatException("Format \"R\" applies to floating point only");
      return ShortestText(n);
    case 'G':
    case 'g': {
      if (precision <= 0) {
        std::string out = ShortestText(n);
        // Only an exponent can contain 'E' here, because NaN and the infinities returned earlier.
        if (letter == 'g')
          for (char& c : out)
            if (c == 'E') c = 'e';
        return out;
      }
      Decimal d = n.IsFloating() ? PrecisionDigits(n.value, isFloat, precision) : n.Exact();
      d.negative = n.negative;
      // Needed for integers, whose digits arrive exact. 12345 with "G3" keeps "123"; its scale of
      // 5 exceeds 3, so it prints as 1.23E+04.
      RoundDigits(d, precision);
      return GeneralText(d, precision, letter == 'G' ? 'E' : 'e');
    }
    default: break;
  }
  // Reached by a single unknown letter or one followed only by a valid precision. Other text
  // starting with such a letter went to CustomText instead.
  throw FormatException("Format string \"" + std::string(format) + "\" is not a known number format");
}

size_t CodePoints(std::string_view text) {
  size_t count = 0;
  // Counts the bytes that do not continue a UTF-8 sequence, so a multi-byte character takes one
  // column of alignment.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

std::string ToString(double value, std::string_view format) {
  return FormatNumber(NumberFromFloating(value, false), format);
}
std::string ToString(float value, std::string_view format) {
  return FormatNumber(NumberFromFloating(value, true), format);
}
std::string ToString(std::int64_t value, std::string_view format) {
  return FormatNumber(NumberFrom(value, 64), format);
}
std::string ToString(std::uint64_t value, std::string_view format) {
  return FormatNumber(NumberFrom(value, 64), format);
}
std::string ToString(std::int32_t value, std::string_view format) {
  // Widening keeps the value; the 32 makes hex output use the original width.
  return FormatNumber(NumberFrom(static_cast<std::int64_t>(value), 32), format);
}
std::string ToString(std::uint32_t value, std::string_view format) {
  return FormatNumber(NumberFrom(static_cast<std::uint64_t>(value), 32), format);
}

namespace FormatDetail {

// Bool, char and text arguments ignore the format text; a custom argument receives it unchanged
// and produces its own string.
std::string FormatOne(const Arg& arg, std::string_view format) {
  switch (arg.kind) {
    case ArgKind::Signed: return FormatNumber(NumberFrom(arg.number.i, arg.bits), format);
    case ArgKind::Unsigned: return FormatNumber(NumberFrom(arg.number.u, arg.bits), format);
    case ArgKind::Double: return FormatNumber(NumberFromFloating(arg.number.d, false), format);
    case ArgKind::Float: return FormatNumber(NumberFromFloating(arg.number.f, true), format);
    case ArgKind::Bool: return arg.number.b ? "True" : "False";
    case ArgKind::Char: return std::string(1, arg.number.c);
    case ArgKind::Text: return std::string(arg.text);
    case ArgKind::Custom: return arg.custom(arg.object, format);
  }
  return {};
}

namespace {

[[noreturn]] void BadComposite(std::string_view composite, size_t at, std::string_view why) {
  throw FormatException("Composite format \"" + std::string(composite) + "\" is not valid at " +
                        std::to_string(at) + ": " + std::string(why));
}

void SkipSpaces(std::string_view s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

}  // namespace

std::string FormatArgs(std::string_view s, std::span<const Arg> args) {
  constexpr int kLimit = 1'000'000;
  std::string out;
  // Called after each argument and once at the end, so the result may pass the limit by the last
  // piece appended before the error is thrown.
  auto checkSize = [&](size_t open) {
    if (out.size() > kMaxFormatResult) BadComposite(s, open, "the result would be larger than 1 MiB");
  };
  out.reserve(s.size() + 16 * args.size());
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      BadComposite(s, i, "a lone '}' (write '}}' for a brace)");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // Keeps the offset of the opening brace, so errors in this placeholder point to its start.
    const size_t open = i++;
    // Index.
    if (i >= s.size() || s[i] < '0' || s[i] > '9') BadComposite(s, open, "expected an argument index");
    int index = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      index = index * 10 + (s[i] - '0');
      // Checked on every digit, so the multiplication cannot overflow however long the run of
      // digits is.
      if (index >= kLimit) BadComposite(s, open, "argument index is too large");
      ++i;
    }
    SkipSpaces(s, i);
    // Alignment.
    int alignment = 0;
    if (i < s.size() && s[i] == ',') {
      ++i;
      SkipSpaces(s, i);
      bool left = false;
      if (i < s.size() && s[i] == '-') {
        left = true;
        ++i;
      }
      if (i >= s.size() || s[i] < '0' || s[i] > '9') BadComposite(s, open, "expected an alignment number");
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        alignment = alignment * 10 + (s[i] - '0');
        if (alignment > kMaxAlignment)
          BadComposite(s, open, "alignment is larger than " + std::to_string(kMaxAlignment));
        ++i;
      }
      // A negative alignment means left aligned: "{0,5}" puts three spaces before "42", and
      // "{0,-5}" puts them after it.
      if (left) alignment = -alignment;
      SkipSpaces(s, i);
    }
    // Format string: everything up to the closing brace.
    std::string_view format;
    if (i < s.size() && s[i] == ':') {
      const size_t start = ++i;
      // The first '}' always ends the placeholder, so a format string cannot contain a brace, not
      // even a doubled one. Spaces after the colon belong to the format.
      while (i < s.size() && s[i] != '}') {
        if (s[i] == '{') BadComposite(s, open, "'{' inside a format string");
        ++i;
      }
      format = s.substr(start, i - start);
    }
    if (i >= s.size()) BadComposite(s, open, "placeholder is not closed");
    if (s[i] != '}') BadComposite(s, open, "unexpected character in placeholder");
    ++i;
    // Comes after the syntax checks, so a malformed placeholder is reported as such even when its
    // index is also out of range.
    if (index >= static_cast<int>(args.size()))
      BadComposite(s, open, "argument index " + std::to_string(index) + " but only " +
                                std::to_string(args.size()) + " argument(s)");

    std::string text = FormatOne(args[static_cast<size_t>(index)], format);
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = CodePoints(text);
    if (length < width && alignment > 0) out.append(width - length, ' ');
    out += text;
    if (length < width && alignment < 0) out.append(width - length, ' ');
    checkSize(open);
  }
  // Covers literal text that follows the last placeholder, which the check inside the loop does
  // not see.
  checkSize(s.size());
  return out;
}

}  // namespace FormatDetail
}  // namespace Engine
