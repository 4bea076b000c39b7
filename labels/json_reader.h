// A strict reader of JSON text (RFC 8259) for the files people write by hand:
// every fault is reported with the line it is on, nothing is guessed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pkb {

// A fault at a line of a labels file's text: thrown inside the readers, and
// caught where they answer with the line and the message.
class LineFault : public std::runtime_error {
 public:
  LineFault(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  [[nodiscard]] int line() const { return line_; }

 private:
  int line_;
};

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  bool boolean = false;
  // A string's characters (UTF-8), or a number as it was written.
  std::string text;
  // An array's items, or an object's values in the order written.
  std::vector<JsonValue> items;
  // An object's keys, one for each item.
  std::vector<std::string> keys;
  int line = 1;  // where the value starts

  // An object's value for `key`; nothing for another key or another kind.
  [[nodiscard]] const JsonValue* Find(std::string_view key) const;
  [[nodiscard]] JsonValue* Find(std::string_view key);
};

struct JsonFault {
  int line = 0;
  std::string message;
};

struct JsonReading {
  std::optional<JsonValue> value;
  JsonFault fault;  // when there is no value
};

// Arrays and objects nest at most this deep: deeper is a fault, not a crash.
constexpr int kJsonDepthLimit = 64;

// The one value in `text`, with blanks around it and a UTF-8 byte order mark
// before it. Faults: anything JSON does not allow (a trailing comma, a
// comment, single quotes, a control character or invalid UTF-8 in a string,
// a lone surrogate, a key given twice in one object), text after the value,
// and nesting past kJsonDepthLimit.
[[nodiscard]] JsonReading ReadJson(std::string_view text);

// The same, but each item of the array that the top-level object's `key`
// holds is handed to `take` as soon as it is read, in order, and not kept
// (the array in the value stays empty): a long list costs one item's memory.
// What `take` throws leaves ReadJson as it is.
using JsonItemTaker = std::function<void(JsonValue&&)>;
[[nodiscard]] JsonReading ReadJson(std::string_view text, std::string_view key, const JsonItemTaker& take);

}  // namespace pkb
