/*
 * Escapes text byte by byte and joins already escaped pairs into a query, so the joining code can
 * insert its own '&', '=' and '?' without checking the content.
 */
#include "engine/net/url.hpp"

namespace Engine {
namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // A negative char would break the shift below; as unsigned, a space (0x20) splits into digits
    // 2 and 0, giving %20.
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

UrlQuery& UrlQuery::Add(std::string_view key, std::string_view value) {
  parameters_.emplace_back(UrlEscape(key), UrlEscape(value));
  return *this;
}

std::string UrlQuery::ToString() const {
  std::string out;
  for (const auto& [key, value] : parameters_) {
    // Each pair writes at least '=', so out is empty only before the first one.
    if (!out.empty()) out.push_back('&');
    out += key;
    out.push_back('=');
    out += value;
  }
  return out;
}

std::string UrlQuery::AppendTo(std::string_view baseUrl) const {
  std::string out(baseUrl);
  if (parameters_.empty()) return out;
  // A fragment would swallow the query, so the parameters go in front of it.
  std::string fragment;
  if (auto hash = out.find('#'); hash != std::string::npos) {
    fragment = out.substr(hash);
    out.erase(hash);
  }
  // With the fragment cut off, a '?' inside it is not mistaken for a query: "p?a=1#top" plus b=2
  // gives "p?a=1&b=2#top".
  if (out.find('?') == std::string::npos) {
    out.push_back('?');
  } else if (out.back() != '?' && out.back() != '&') {
    out.push_back('&');
  }
  out += ToString();
  out += fragment;
  return out;
}

}  // namespace Engine
