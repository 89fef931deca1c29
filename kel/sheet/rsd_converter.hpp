#pragma once
#include <any>
#include <string_view>

#include "kel/sheet/rsd_type.hpp"

namespace Kel::Sheet {

// Turns a cell's text into a member's typed value. An empty any is "none"; the reader stores
// the member's default value for it.
class IRSDConverter {
 public:
  virtual ~IRSDConverter() = default;
  virtual std::any Convert(std::string_view value, const RSDType& type) = 0;
};

// The game's converter: empty text is none for every type; texts, enums (name with letter case
// ignored, or a member's number), bools, integers of 16 to 64 bits, floats and lists of those
// ("1, 2 ,3"); anything unparsable gives 0 or false, any other type none.
class RSDConverterAOT : public IRSDConverter {
 public:
  std::any Convert(std::string_view value, const RSDType& type) override;
};

// The fallback converter: like the game's, except that empty or unparsable text gives the type's
// default value (0, false, the enum's 0) and a type it cannot convert is a warning.
class RSDConverterDefault : public IRSDConverter {
 public:
  std::any Convert(std::string_view value, const RSDType& type) override;
};

namespace Detail {
// Number and truth-value parsing as the converters do it: surrounding white space and a leading
// '+' allowed, classic locale, the whole text must be used.
template <class T>
bool ParseInteger(std::string_view text, T& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseBool(std::string_view text, bool& out);
}  // namespace Detail

}  // namespace Kel::Sheet
