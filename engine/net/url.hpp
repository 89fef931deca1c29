#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// Percent-encodes every byte outside the RFC 3986 unreserved set (A-Z a-z 0-9 - . _ ~) as %XX
// with upper-case hex. Text is taken as UTF-8 bytes, so non-ASCII characters become one %XX per
// byte. Safe for any query key or value and for a single path segment.
std::string UrlEscape(std::string_view text);

// Builds "key=value&key=value" with every key and value escaped, so outside text can never add
// parameters or change the address it is appended to.
class UrlQuery {
 public:
  UrlQuery& Add(std::string_view key, std::string_view value);
  bool Empty() const { return parameters_.empty(); }
  std::string ToString() const;
  // baseUrl followed by "?" (or "&" when baseUrl already has a query) and the parameters.
  std::string AppendTo(std::string_view baseUrl) const;

 private:
  std::vector<std::pair<std::string, std::string>> parameters_;
};

}  // namespace Engine
