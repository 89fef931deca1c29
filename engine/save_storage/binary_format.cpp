/*
 * Encodes and decodes the variable-width parts of the save layout and checks values whose raw form
 * can be invalid. The writer appends to one growing buffer, while the reader moves a single
 * position forward through its span. WriteLength and ReadLength mirror each other, as do the text
 * and character pairs, so a change to one side needs the same change in the other. Bad input ends
 * in Fail, which throws, so code after a failed check can rely on the value.
 */
#include "engine/save_storage/binary_format.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Engine {

void BinaryWriter::WriteLength(std::uint32_t length) {
  // Seven bits go out per byte, lowest first, with the high bit meaning more follow: 300 becomes
  // 0xAC, 0x02.
  while (length >= 0x80) {
    bytes_.push_back(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  bytes_.push_back(static_cast<std::uint8_t>(length));
}

void BinaryWriter::WriteText(std::string_view text) {
  // The prefix counts bytes, not characters.
  WriteLength(static_cast<std::uint32_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

void BinaryWriter::WriteCharacter(char32_t c) {
  // A lone surrogate or a value beyond Unicode has no UTF-8 form; the replacement character does.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    WriteByte(static_cast<std::uint8_t>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes 0xC3, 0xA9.
    WriteByte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
    WriteByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    WriteByte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
    WriteByte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    WriteByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else {
    WriteByte(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
    WriteByte(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
    WriteByte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    WriteByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  }
}

void BinaryReader::Fail(SaveFormatError error, const std::string& what) { throw SaveFormatException(error, what); }

std::uint32_t BinaryReader::ReadLength() {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t b = ReadByte();
    // The fifth byte may hold only bits 28 to 30. A larger one would set bit 31 or announce a
    // sixth byte.
    if (shift == 28 && b > 0x07) Fail(SaveFormatError::Malformed, "bad 7-bit length");
    value |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      if (value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(SaveFormatError::LimitExceeded, "text length out of range");
      return value;
    }
  }
  Fail(SaveFormatError::Malformed, "bad 7-bit length");
}

std::string_view BinaryReader::ReadTextView() {
  const std::uint32_t length = ReadLength();
  if (length > Remaining()) Fail(SaveFormatError::LimitExceeded, "text longer than the data");
  // The view borrows the reader's bytes, so it must not outlive them.
  const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
  position_ += length;
  return text;
}

std::string BinaryReader::ReadText() { return std::string(ReadTextView()); }

char32_t BinaryReader::ReadCharacter() {
  const std::uint8_t lead = ReadByte();
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  // The lead byte's high bits give the number of continuation bytes: 0xC3 means one and
  // contributes 3, then 0xA9 gives (3 << 6) | 0x29 = 0xE9.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    Fail(SaveFormatError::Malformed, "bad UTF-8 character");
  }
  for (int i = 0; i < extra; ++i) {
    const std::uint8_t b = ReadByte();
    if ((b & 0xC0) != 0x80) Fail(SaveFormatError::Malformed, "bad UTF-8 character");
    c = (c << 6) | (b & 0x3F);
  }
  // Smallest value for each number of continuation bytes. It rejects overlong forms, such as 0xC0,
  // 0x80 for zero.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    Fail(SaveFormatError::Malformed, "bad UTF-8 character");
  return c;
}

std::int32_t BinaryReader::ReadCount() {
  const auto count = ReadInteger<std::int32_t>();
  if (count < 0) Fail(SaveFormatError::Malformed, "negative count");
  // Every element or member takes at least one byte, so a larger count cannot be genuine.
  if (static_cast<std::uint64_t>(count) > Remaining())
    Fail(SaveFormatError::LimitExceeded, "count larger than the data");
  return count;
}

void BinaryReader::Enter() {
  // Depth 128 passes and 129 throws. Each Enter needs its Leave, or sibling values would add up as
  // nesting.
  if (++depth_ > MaxDepth) Fail(SaveFormatError::LimitExceeded, "values nested too deeply");
}

namespace SaveFormat {

void CheckShape(const std::vector<std::int32_t>& dimensions, size_t elementCount) {
  std::uint64_t total = dimensions.empty() ? 0 : 1;
  for (std::int32_t d : dimensions) total = d < 0 ? 0 : total * static_cast<std::uint64_t>(d);
  // Checked separately because a negative dimension zeroes the total, which would otherwise match
  // an empty element list.
  const bool negative = std::any_of(dimensions.begin(), dimensions.end(), [](std::int32_t d) { return d < 0; });
  if (dimensions.empty() || negative || total != elementCount)
    throw std::invalid_argument("MultiArray: dimensions do not match the element count");
}

std::string TimeSpanText(const TimeSpan& span) { return span.ToString("c"); }

TimeSpan ParseTimeSpan(std::string_view text) {
  auto span = TimeSpan::TryParse(text);
  // Fail does not return, so the dereference below always has a value.
  if (!span) BinaryReader::Fail(SaveFormatError::Malformed, "bad time span '" + std::string(text) + "'");
  return *span;
}

DateTime DateTimeFromBinary(std::int64_t data) {
  auto value = DateTime::TryFromBinary(data);
  if (!value) BinaryReader::Fail(SaveFormatError::Malformed, "bad date-time");
  return *value;
}

}  // namespace SaveFormat
}  // namespace Engine
