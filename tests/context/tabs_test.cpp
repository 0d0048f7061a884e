#include "context/tabs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

std::vector<std::string> pages(const std::vector<std::pair<std::string, int>>& hosts) {
  std::vector<std::string> urls;
  for (const auto& [host, count] : hosts) {
    for (int i = 0; i < count; ++i) urls.push_back("https://" + host + "/" + std::to_string(i));
  }
  return urls;
}

TEST(Condense, DuplicatesAreExactRepeats) {
  EXPECT_EQ(condense({}), Tabs{});
  EXPECT_EQ(condense(std::vector<std::string>(10, "https://a.com/x")).duplicates, 9);
  EXPECT_EQ(condense({"https://a.com/", "https://a.com", "https://A.com/", "https://a.com/#x"}).duplicates,
            0);
  EXPECT_EQ(condense({"about:blank", "x", "about:blank", "", "x", ""}).duplicates, 3);
}

TEST(Condense, PilesAreTheThreeLargestOfThreeOrMore) {
  EXPECT_THAT(condense(pages({{"two.com", 2}, {"three.com", 3}})).piles, ElementsAre(Pair("three.com", 3)));
  EXPECT_THAT(condense(pages({{"www.a.com", 1}, {"a.com", 2}})).piles, ElementsAre(Pair("a.com", 3)));
  EXPECT_THAT(condense(pages({{"d.com", 5}, {"b.com", 5}, {"c.com", 5}, {"a.com", 5}})).piles,
              ElementsAre(Pair("a.com", 5), Pair("b.com", 5), Pair("c.com", 5)));
  EXPECT_THAT(condense(pages({{"a.com", 3}, {"b.com", 4}, {"c.com", 3}, {"z.com", 9}})).piles,
              ElementsAre(Pair("z.com", 9), Pair("b.com", 4), Pair("a.com", 3)));
  EXPECT_THAT(
      condense({"about:blank", "about:blank", "about:blank", "file:///a", "file:///b", "file:///c"}).piles,
      IsEmpty());
}

TEST(TabHost, IsWhatTheAddressNames) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"https://example.com/a?b#c", "example.com"},
      {"https://example.com", "example.com"},
      {"https://example.com?q=http://b.com/", "example.com"},
      {"https://example.com#@evil.com", "example.com"},
      {"HTTP://WWW.Example.COM/", "WWW.Example.COM"},
      {"http://www.example.com:8080/", "example.com"},
      {"http://www.www.com/", "www.com"},
      {"http://wwwx.com/", "wwwx.com"},
      {"http://example.com:/", "example.com"},
      {"http://example.com:99999999999999999999/", "example.com"},
      {"http://user:pass@example.com/", "example.com"},
      {"http://a.com:80@b.com/", "b.com"},
      {"http://user:p@ss@example.com/", "example.com"},
      {"http://[::1]:3000/x", "::1"},
      {"http://[2001:DB8::7]/", "2001:DB8::7"},
      {"http://user@[fe80::1%25en0]", "fe80::1%25en0"},
      {"http://caf%C3%A9.com/", "caf%C3%A9.com"},
      {"http://caf\xc3\xa9.com/", "caf\xc3\xa9.com"},
      {"http://127.0.0.1:5173/", "127.0.0.1"},
      {"http://localhost:3000", "localhost"},
      {"chrome://newtab/", "newtab"},
      {"chrome-extension://abcdef/page.html", "abcdef"},
      {"//example.com/x", "example.com"},
      {"https://a/https://b/", "a"},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(tabHost(url), host) << url;
}

TEST(TabHost, IsAbsentForWhatHasNoneOrIsMalformed) {
  for (const std::string url : {"",
                                "example.com",
                                "about:blank",
                                "file:///etc/hosts",
                                "data:text/html,//x/",
                                "blob:https://a.com/1",
                                "view-source:https://a.com/",
                                "javascript:void(0)//x",
                                "https:/a.com",
                                "https://",
                                "https:///a",
                                "://a.com",
                                "1http://a.com",
                                "ht tp://a.com",
                                "http://a b.com/",
                                "http://a\\b.com/",
                                "http://a.com:80x/",
                                "http://a:b:80/",
                                "http://:80/",
                                "http://user@/",
                                "http://user@:80/",
                                "http://[::1",
                                "http://[]/",
                                "http://[::1]x/",
                                "http://[::1]:x/",
                                "http://[a/b]/",
                                "http://%/",
                                "http://%4/",
                                "http://%zz/",
                                "http://a%",
                                "http://<b>/",
                                "http://a\"b/",
                                "http://a\nb/",
                                "http://www./",
                                "http://]/"}) {
    EXPECT_EQ(tabHost(url), std::nullopt) << url;
  }
  EXPECT_EQ(tabHost(std::string("http://a\0b/", 11)), std::nullopt);
  EXPECT_EQ(tabHost("http://" + std::string(255, 'h') + "/"), std::string(255, 'h'));
  EXPECT_EQ(tabHost("http://" + std::string(256, 'h') + "/"), std::nullopt);
  EXPECT_EQ(tabHost("http://" + std::string(1'000'000, '@')), std::nullopt);
  EXPECT_EQ(tabHost(std::string(1'000'000, '/')), std::nullopt);
}

TEST(TabCodes, EachBrowserHasItsOwn) {
  EXPECT_EQ(fourCharCode("bTab"), 0x62546162U);
  EXPECT_EQ(fourCharCode("URL "), 0x55524C20U);
  EXPECT_EQ(fourCharCode("\xff\xff\xff\xff"), 0xFFFFFFFFU);
  std::set<std::string_view> withoutCodes;
  for (const std::string_view browser : scriptableBrowsers) {
    EXPECT_TRUE(isScriptable(browser));
    const std::optional<TabCodes> codes = tabCodes(browser);
    if (!codes) {
      withoutCodes.insert(browser);
      continue;
    }
    const bool safari = browser == "com.apple.Safari";
    EXPECT_EQ(codes->tabClass, safari ? "bTab" : "CrTb") << browser;
    EXPECT_EQ(codes->urlProperty, safari ? "pURL" : "URL ") << browser;
  }
  EXPECT_THAT(withoutCodes, ElementsAre("company.thebrowser.Browser"));
  EXPECT_FALSE(isScriptable("org.mozilla.firefox"));
  EXPECT_EQ(tabCodes("org.mozilla.firefox"), std::nullopt);
}

TEST(TabScripts, AreExact) {
  EXPECT_EQ(tabUrlsScript("company.thebrowser.Browser"),
            "set text item delimiters to linefeed\ntell application id \"company.thebrowser.Browser\" to set "
            "urls to "
            "URL of every tab of every window\nreturn urls as text");
  EXPECT_EQ(closeDuplicatesScript("com.apple.Safari"),
            "tell application id \"com.apple.Safari\"\n    set seen to {}\n    repeat with w in windows\n    "
            "    try\n"
            "            set extra to {}\n            repeat with i from 1 to (count of tabs of w)\n"
            "                set u to URL of tab i of w\n                if seen contains {u} then\n"
            "                    set end of extra to i\n                else\n"
            "                    set end of seen to u\n                end if\n            end repeat\n"
            "            repeat with k from (count of extra) to 1 by -1\n"
            "                close tab (item k of extra) of w\n            end repeat\n        end try\n"
            "    end repeat\nend tell");
  EXPECT_EQ(openPageScript("chrome://settings/performance", "com.google.Chrome"),
            "tell application id \"com.google.Chrome\"\n    activate\n    make new tab at end of tabs of "
            "front window "
            "with properties {URL:\"chrome://settings/performance\"}\nend tell");
  EXPECT_EQ(openPageScript(R"(x"} \ end)", "b"),
            "tell application id \"b\"\n    activate\n    make new tab at end of tabs of front window with "
            "properties "
            "{URL:\"x\\\"} \\\\ end\"}\nend tell");
}

TEST(TabScripts, OutputIsSplitAtLineEnds) {
  EXPECT_THAT(urlsOfLines("a\nb\r\n\n\rc"), ElementsAre("a", "b", "c"));
  EXPECT_THAT(urlsOfLines("a\n"), ElementsAre("a"));
  EXPECT_THAT(urlsOfLines("\n\n"), IsEmpty());
  EXPECT_THAT(urlsOfLines(""), IsEmpty());
}

}  // namespace
}  // namespace tarnwick
