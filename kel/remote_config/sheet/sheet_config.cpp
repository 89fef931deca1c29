/*
 * Serves configuration values from the rows of a sheet asset. A lookup copies the row's text into
 * a value object, and that text is parsed only when a typed read asks for it, so bad text surfaces
 * at the read and not at the lookup or the fetch. A fetch starts a pull on the shared asset and
 * polls until the callback reports the end.
 */
#include "kel/remote_config/sheet/sheet_config.hpp"

#include <charconv>
#include <stdexcept>

#include "engine/core/format.hpp"
#include "kel/sheet/rsd_asset_fetch.hpp"
#include "kel/sheet/rsd_row_builder.hpp"

namespace Kel::RemoteConfig {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Quotes at most the first 64 characters of the text, which keeps the message short when a cell
// holds a long text.
[[noreturn]] void Refuse(const std::string& key, std::string_view text, const char* type) {
  throw Engine::FormatException("SheetConfigValue '" + key + "': '" + std::string(text.substr(0, 64)) +
                                "' is not a valid " + type);
}

template <class T>
T ParseNumber(const std::string& key, std::string_view raw, const char* type) {
  std::string_view text = Trim(raw);
  // One sign at most; from_chars takes '-' but not '+'.
  std::string_view digits = text;
  // Digits is what from_chars parses and magnitude is what must start like a number. For "-5" they
  // are "-5" and "5"; for "+5" both are "5". For "+-5" both are "-5", so the second sign is
  // refused below.
  std::string_view magnitude = text;
  if (!text.empty() && text.front() == '+') {
    digits.remove_prefix(1);
    magnitude = digits;
  } else if (!text.empty() && text.front() == '-') {
    magnitude.remove_prefix(1);
  }
  // Only digits or a decimal point may follow the sign (from_chars would take "inf" and "nan").
  if (magnitude.empty() || !((magnitude.front() >= '0' && magnitude.front() <= '9') || magnitude.front() == '.'))
    Refuse(key, raw, type);
  T value{};
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // The whole text must be consumed: "1.5" read as an int stops at the point and is refused, as is
  // "3000000000", which overflows 32 bits.
  if (ec != std::errc() || ptr != end) Refuse(key, raw, type);
  return value;
}

}  // namespace

void SheetConfigData::RegisterRowType() {
  Kel::Sheet::RSDRowTypes::Register<SheetConfigData>("Kel.RemoteConfig.SheetConfigData")
      .Property("Id", &SheetConfigData::Id)
      .Property("Value", &SheetConfigData::Value);
}

float SheetConfigValue::Float() const { return ParseNumber<float>(paramKey_, paramValue_, "float"); }
double SheetConfigValue::Double() const { return ParseNumber<double>(paramKey_, paramValue_, "double"); }
std::int32_t SheetConfigValue::Int() const { return ParseNumber<std::int32_t>(paramKey_, paramValue_, "int"); }
std::int64_t SheetConfigValue::Long() const { return ParseNumber<std::int64_t>(paramKey_, paramValue_, "long"); }

bool SheetConfigValue::Boolean() const {
  const std::string_view text = Trim(paramValue_);
  // Only the stored text is lowered, so the word passed in must already be lower case.
  auto equalsIgnoreCase = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equalsIgnoreCase("true")) return true;
  if (equalsIgnoreCase("false")) return false;
  Refuse(paramKey_, paramValue_, "bool");
}

SheetConfigRepository::SheetConfigRepository(std::shared_ptr<Kel::Sheet::RSDAsset> sheetData)
    : sheetData_(std::move(sheetData)) {
  if (!sheetData_) throw std::invalid_argument("SheetConfigRepository needs a sheet-data asset");
}

std::unique_ptr<IRemoteConfigValue> SheetConfigRepository::GetValue(std::string_view paramKey) const {
  const auto row = sheetData_->GetFromSheet<SheetConfigData>(paramKey);
  // The value owns copies of key and text, so it stays readable after the asset's rows change.
  return std::make_unique<SheetConfigValue>(std::string(paramKey), row ? row->Value : std::string());
}

Engine::Task<> SheetConfigRepository::Fetch() { return Refresh(sheetData_); }

// Static with the asset passed by value: the coroutine frame holds its own reference, so the asset
// outlives a repository destroyed during the wait.
Engine::Task<> SheetConfigRepository::Refresh(std::shared_ptr<Kel::Sheet::RSDAsset> sheetData) {
  // The flag is shared with the callback, which may still write to it after the task is gone.
  auto done = std::make_shared<bool>(false);
  // Every outcome of the request, including a refused answer, reports through the callback, so
  // this poll always ends.
  Kel::Sheet::RSDAssetFetch::PullData(*sheetData, [done](bool) { *done = true; });
  while (!*done) co_await Engine::Async::Delay(0.05);
}

}  // namespace Kel::RemoteConfig
