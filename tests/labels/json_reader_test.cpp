/*
 * Checks the JSON reader, which turns a text into a tree of values or into one fault with its line
 * and message. Values keep their source line and numbers keep their spelling, so that later code
 * can report faults by line and read numbers its own way. ReadJson can also hand the items of one
 * top-level array to a callback instead of storing them in the tree.
 */
#include "labels/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pkb {
namespace {

TEST(ReadJson, ReadsValuesKeysInOrderAndTheLineOfEach) {
  // The text starts with a UTF-8 byte order mark and ends in a newline; neither counts as content.
  const JsonReading read = ReadJson("\xEF\xBB\xBF {\"b\": [1, -2.5e3, true, null],\n \"a\": {\"x\": \"y\"}}\n");
  ASSERT_TRUE(read.value) << read.fault.message;
  const JsonValue& root = *read.value;
  EXPECT_EQ(root.keys, (std::vector<std::string>{"b", "a"}));
  const JsonValue& list = *root.Find("b");
  ASSERT_EQ(list.items.size(), 4u);
  // A number stays the text it was written as, with no rounding or loss of range.
  EXPECT_EQ(list.items[0].text, "1");
  EXPECT_EQ(list.items[1].text, "-2.5e3");
  EXPECT_TRUE(list.items[2].boolean);
  EXPECT_EQ(list.items[3].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(root.Find("a")->line, 2);
  EXPECT_EQ(root.Find("a")->Find("x")->text, "y");
  EXPECT_EQ(root.Find("c"), nullptr);
}

TEST(ReadJson, DecodesEscapesAndKeepsUtf8) {
  // The raw string passes the backslashes on to the reader. The pair d83d, de00 joins to 0x10000 +
  // 0x3D * 0x400 + 0x200 = U+1F600, four bytes in UTF-8.
  const JsonReading read = ReadJson(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "é€"])");
  ASSERT_TRUE(read.value) << read.fault.message;
  EXPECT_EQ(read.value->items[0].text, "\"\\/\b\f\n\r\t");
  EXPECT_EQ(read.value->items[1].text, "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(read.value->items[2].text, "\xF0\x9F\x98\x80");
  EXPECT_EQ(read.value->items[3].text, "\xC3\xA9\xE2\x82\xAC");
}

// A text that must be refused, with the line and the exact wording of its fault.
struct FaultCase {
  std::string text;
  int line;
  std::string message;
};

TEST(ReadJson, RefusesWhatJsonDoesNotAllowWithTheLine) {
  const FaultCase cases[] = {
      {"", 1, "expected a value but the text ends"},
      {"{\"a\": 1,\n}", 2, "expected a key in double quotes but found '}'"},
      {"[1, 2,]", 1, "expected a value but found ']'"},
      {"[1 2]", 1, "expected ',' or ']' but found '2'"},
      {"{\"a\" 1}", 1, "expected ':' after a key but found '1'"},
      {"{'a': 1}", 1, "expected a key in double quotes but found '''"},
      {"// note\n{}", 1, "expected a value but found '/'"},
      {"{}\n{}", 2, "text after the end of the JSON value"},
      {"\n\n{\"a\": 1, \"a\": 2}", 3, "the key \"a\" is given twice"},
      {"[01]", 1, "a number cannot start with 0 and another digit"},
      {"[1.]", 1, "expected a digit in a number but found ']'"},
      {"[-]", 1, "expected a digit in a number but found ']'"},
      {"[+1]", 1, "expected a value but found '+'"},
      {"[tru]", 1, "expected a value but found 't'"},
      {"[\"a\nb\"]", 1, "a string is not closed"},
      {"[\"a\tb\"]", 1, "a string holds a control character; write it as an escape"},
      {"[\"\\x41\"]", 1, "a string holds an unknown escape"},
      {"[\"\\u12\"]", 1, "a \\u escape needs four hex digits"},
      {"[\"\\ud800\"]", 1, "a \\u escape holds a lone high surrogate"},
      {"[\"\\udc00\"]", 1, "a \\u escape holds a lone low surrogate"},
      {"[\"\xC3\"]", 1, "a string holds bytes that are not UTF-8"},
      {"[\"\xC0\xAF\"]", 1, "a string holds bytes that are not UTF-8"},
      {"[\"\xED\xA0\x80\"]", 1, "a string holds bytes that are not UTF-8"},
      {"[\"abc", 1, "a string is not closed"},
      {std::string(kJsonDepthLimit + 1, '['), 1, "arrays and objects nest more than 64 deep"},
  };
  for (const FaultCase& c : cases) {
    const JsonReading read = ReadJson(c.text);
    EXPECT_FALSE(read.value) << c.text;
    EXPECT_EQ(read.fault.line, c.line) << c.text;
    EXPECT_EQ(read.fault.message, c.message) << c.text;
  }
}

TEST(ReadJson, HandsOverTheItemsOfOneTopLevelArrayAsTheyAreRead) {
  std::vector<std::string> taken;
  // Only the "list" of the outermost object is handed over. The object in the middle arrives as
  // one item with its own "list" inside, recorded as "{}" because an object has no text.
  const JsonReading read = ReadJson(R"({"list": ["a", {"list": ["b"]}, "c"], "other": ["d"]})", "list",
                                    [&](JsonValue&& item) { taken.push_back(item.text.empty() ? "{}" : item.text); });
  ASSERT_TRUE(read.value);
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "{}", "c"}));
  // The key stays in the tree with an empty array, while arrays under other keys keep their items.
  EXPECT_TRUE(read.value->Find("list")->items.empty());
  EXPECT_EQ(read.value->Find("other")->items.size(), 1u);
  // A fault after the items is still the reading's.
  EXPECT_EQ(ReadJson(R"({"list": [1, 2,]})", "list", [](JsonValue&&) {}).fault.message,
            "expected a value but found ']'");
}

TEST(ReadJson, NestsUpToTheLimit) {
  // Exactly the limit is allowed; one bracket more is among the refused texts above.
  const std::string deepest = std::string(kJsonDepthLimit, '[') + std::string(kJsonDepthLimit, ']');
  EXPECT_TRUE(ReadJson(deepest).value);
}

}  // namespace
}  // namespace pkb
