/*
 * Checks percent-escaping of single strings first, then the query builder that joins escaped pairs
 * and appends them to a URL.
 */
#include "engine/net/url.hpp"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
  const char* input;
  const char* escaped;
};

TEST(UrlEscapeTest, HostileValuesAreFullyEscaped) {
  const EscapeCase cases[] = {
      {"a b", "a%20b"},
      {"&=?#", "%26%3D%3F%23"},
      {"/", "%2F"},
      {"%", "%25"},
      {"+", "%2B"},
      {"caf\xC3\xA9", "caf%C3%A9"},   // é as UTF-8
      {"\xE2\x9C\x93", "%E2%9C%93"},  // a three-byte character
      {"Sheet1:Rows,B:Columns", "Sheet1%3ARows%2CB%3AColumns"},
      {"AZaz09-._~", "AZaz09-._~"},  // unreserved set stays
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Engine::UrlEscape(c.input), c.escaped) << c.input;
  // The explicit length keeps the embedded NUL, which a plain C string would end at.
  EXPECT_EQ(Engine::UrlEscape(std::string_view("a\0b", 3)), "a%00b");
}

TEST(UrlEscapeTest, QueryBuilderEscapesKeysAndValuesAndKeepsFragmentLast) {
  Engine::UrlQuery query;
  query.Add("spreadsheetId", "id&admin=1").Add("sheet name", "a b#c");
  EXPECT_EQ(query.ToString(), "spreadsheetId=id%26admin%3D1&sheet%20name=a%20b%23c");
  EXPECT_EQ(query.AppendTo("https://h/x"), "https://h/x?spreadsheetId=id%26admin%3D1&sheet%20name=a%20b%23c");
  // The joiner depends on the URL: & after an existing parameter, nothing extra after a bare ?,
  // and a fragment stays behind the inserted query. An empty query adds not even a ?.
  EXPECT_EQ(Engine::UrlQuery().Add("k", "v").AppendTo("https://h/x?a=1"), "https://h/x?a=1&k=v");
  EXPECT_EQ(Engine::UrlQuery().Add("k", "v").AppendTo("https://h/x?"), "https://h/x?k=v");
  EXPECT_EQ(Engine::UrlQuery().Add("k", "v").AppendTo("https://h/x#top"), "https://h/x?k=v#top");
  EXPECT_EQ(Engine::UrlQuery().AppendTo("https://h/x"), "https://h/x");
}

}  // namespace
