/*
 * Turns JSON text into a tree of JsonValue by recursive descent, or into one fault with its line.
 * The reading methods share one cursor and one line count: they look at the next character, step
 * over what they accept and throw LineFault at the first thing they do not. ReadWith catches that
 * exception and makes it the result, so reading never resumes after a fault. A caller can have the
 * items of one top-level array passed to it one by one; the items read before a later fault have
 * been handed over by then.
 */
#include "labels/json_reader.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace pkb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of bytes of the UTF-8 sequence at the front of `text`, or 0 when
// it is not one (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t Utf8Length(std::string_view text) {
  // A char may be signed, and without the cast bytes from 0x80 up would compare as negative.
  // byte(0) is read with no size check, so `text` must not be empty.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto follows = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  // C0 and C1 could only begin overlong two-byte forms, so they fall through to the final 0, as
  // continuation bytes without a lead do.
  if (first >= 0xC2 && first <= 0xDF) return follows(1) ? 2 : 0;
  if (first >= 0xE0 && first <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if (first == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (first == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (first >= 0xF0 && first <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (first == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (first == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

// Picks the shortest form that holds `code`: 0x20AC is below 0x10000 and becomes the three bytes
// E2 82 AC. Surrogates are not checked here, because ReadUnicodeEscape has already refused them or
// joined them in pairs.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// at_ only moves forward and never passes the end of text_. Only SkipBlanks counts lines, which is
// enough because a raw newline inside a string is a fault. The text, the key and the taker are
// borrowed and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view text, std::string_view taken_key, const JsonItemTaker* take)
      : text_(text), taken_key_(taken_key), take_(take) {}

  JsonValue ReadDocument() {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    SkipBlanks();
    JsonValue value = ReadValue(0);
    SkipBlanks();
    if (at_ < text_.size()) Fail("text after the end of the JSON value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw LineFault(line_, message); }

  [[nodiscard]] bool AtEnd() const { return at_ >= text_.size(); }
  // A zero byte in the text looks the same as the end here. No caller looks for '\0', so neither
  // is ever taken as input, and Found tells them apart through AtEnd.
  [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c == '\n')
        ++line_;
      else if (c != ' ' && c != '\t' && c != '\r')
        return;
      ++at_;
    }
  }

  void Expect(char c, const char* what) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("expected ") + what + Found());
    ++at_;
  }

  [[nodiscard]] std::string Found() const {
    if (AtEnd()) return " but the text ends";
    const char c = text_[at_];
    // Only printable ASCII is quoted: a single byte of a longer UTF-8 sequence would make the
    // message itself invalid UTF-8.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return "";
    return std::string(" but found '") + c + "'";
  }

  // `depth` is the number of arrays and objects around the value, 0 for the document's own. Blanks
  // are skipped first so that the line is that of the value's first character. Nothing after the
  // value is looked at: in 1b the number ends at 1, and the caller refuses the b.
  JsonValue ReadValue(int depth) {
    SkipBlanks();
    JsonValue value;
    value.line = line_;
    switch (Peek()) {
      case '{':
        ReadObject(value, depth + 1);
        break;
      case '[':
        ReadArray(value, depth + 1);
        break;
      case '"':
        value.kind = JsonValue::Kind::kString;
        value.text = ReadString();
        break;
      case 't':
      case 'f':
      case 'n':
        ReadWord(value);
        break;
      default:
        if (Peek() != '-' && !IsDigit(Peek())) Fail("expected a value" + Found());
        value.kind = JsonValue::Kind::kNumber;
        value.text = ReadNumberText();
    }
    return value;
  }

  // Called on entering an array or object, before anything in it is read, which bounds the
  // recursion and so the stack: the 64th level passes, the 65th is a fault.
  void Nest(int depth) const {
    if (depth > kJsonDepthLimit) Fail("arrays and objects nest more than " + std::to_string(kJsonDepthLimit) + " deep");
  }

  void ReadObject(JsonValue& value, int depth) {
    Nest(depth);
    value.kind = JsonValue::Kind::kObject;
    ++at_;
    SkipBlanks();
    if (Peek() == '}') {
      ++at_;
      return;
    }
    // Most objects have a few keys, which are compared in place; past those a set.
    constexpr std::size_t kKeysComparedInPlace = 16;
    std::set<std::string, std::less<>> seen;
    do {
      SkipBlanks();
      // This also catches a trailing comma: after the comma in {"a":1,} the next character is }
      // and not a quote.
      if (Peek() != '"') Fail("expected a key in double quotes" + Found());
      const int key_line = line_;
      std::string key = ReadString();
      // Runs once, when the 17th key arrives: the 16 keys stored so far are copied into the set.
      // From then on every key goes through insert, which reports a repeat by returning false.
      if (value.keys.size() == kKeysComparedInPlace) seen.insert(value.keys.begin(), value.keys.end());
      const bool twice = value.keys.size() < kKeysComparedInPlace
                             ? std::find(value.keys.begin(), value.keys.end(), key) != value.keys.end()
                             : !seen.insert(key).second;
      if (twice) throw LineFault(key_line, "the key \"" + key + "\" is given twice");
      Expect(':', "':' after a key");
      // depth is 1 only in an object that is the document's own value, so the same key further
      // down is read as usual. The key is stored even when its items were handed away, which keeps
      // keys and items the same length.
      value.items.push_back(depth == 1 && take_ && key == taken_key_ ? ReadTaken(depth) : ReadValue(depth));
      value.keys.push_back(std::move(key));
      SkipBlanks();
    } while (Take(','));
    Expect('}', "',' or '}'");
  }

  // Each item goes to `take` when given, else into the array.
  void ReadArray(JsonValue& value, int depth, const JsonItemTaker* take = nullptr) {
    Nest(depth);
    value.kind = JsonValue::Kind::kArray;
    ++at_;
    SkipBlanks();
    if (Peek() == ']') {
      ++at_;
      return;
    }
    // Each comma leads back to ReadValue, so in [1,] it meets the ] and faults. An empty array has
    // returned above.
    do {
      if (take)
        (*take)(ReadValue(depth));
      else
        value.items.push_back(ReadValue(depth));
      SkipBlanks();
    } while (Take(','));
    Expect(']', "',' or ']'");
  }

  // The value of the taken key: an array's items go to take_.
  JsonValue ReadTaken(int depth) {
    // ReadValue skips blanks itself, but here the bracket has to be seen first, and line_ has to
    // be the line the array starts on.
    SkipBlanks();
    if (Peek() != '[') return ReadValue(depth);
    JsonValue value;
    value.line = line_;
    ReadArray(value, depth + 1, take_);
    return value;
  }

  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }

  void ReadWord(JsonValue& value) {
    for (const std::string_view word : {"true", "false", "null"}) {
      // substr gives a shorter piece near the end of the text, so a cut-off word such as tru
      // compares unequal and nothing is read past the end.
      if (text_.substr(at_, word.size()) != word) continue;
      at_ += word.size();
      value.kind = word == "null" ? JsonValue::Kind::kNull : JsonValue::Kind::kBoolean;
      value.boolean = word == "true";
      return;
    }
    Fail("expected a value" + Found());
  }

  void Digits() {
    if (!IsDigit(Peek())) Fail("expected a digit in a number" + Found());
    while (IsDigit(Peek())) ++at_;
  }

  // Checks the form and keeps the characters, converting nothing, so no number can overflow or
  // lose digits here. -0.5e+3 passes; 01 and 1. are faults.
  std::string ReadNumberText() {
    const std::size_t start = at_;
    Take('-');
    if (Peek() == '0') {
      ++at_;
      if (IsDigit(Peek())) Fail("a number cannot start with 0 and another digit");
    } else {
      Digits();
    }
    if (Take('.')) Digits();
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (!Take('+')) Take('-');
      Digits();
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::uint32_t ReadHex4() {
    // at_ is never past the end, so the subtraction cannot wrap, and the loop below may read its
    // four characters without further checks.
    if (text_.size() - at_ < 4) Fail("a \\u escape needs four hex digits");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        Fail("a \\u escape needs four hex digits");
      code = code * 16 + digit;
    }
    return code;
  }

  // After "\u": one code point, a surrogate pair taken together.
  std::uint32_t ReadUnicodeEscape() {
    const std::uint32_t code = ReadHex4();
    if (code >= 0xDC00 && code <= 0xDFFF) Fail("a \\u escape holds a lone low surrogate");
    if (code < 0xD800 || code > 0xDBFF) return code;
    if (text_.substr(at_, 2) != "\\u") Fail("a \\u escape holds a lone high surrogate");
    at_ += 2;
    const std::uint32_t low = ReadHex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("a \\u escape holds a lone high surrogate");
    // Each half carries ten bits. For D83D DE00, 0x3D shifted by ten is 0xF400 and the low half
    // adds 0x200, which with 0x10000 makes U+1F600.
    return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }

  void ReadEscape(std::string& out) {
    if (AtEnd()) Fail("a string is not closed");
    const char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u':
        AppendUtf8(out, ReadUnicodeEscape());
        return;
      default:
        Fail("a string holds an unknown escape");
    }
  }

  std::string ReadString() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      // The plain run up to the next quote, backslash or control character.
      const std::size_t start = at_;
      // Steps over whole UTF-8 sequences, checking each, so the run is appended in one go and
      // never ends in the middle of a character.
      while (!AtEnd() && text_[at_] != '"' && text_[at_] != '\\' && static_cast<unsigned char>(text_[at_]) >= 0x20) {
        const std::size_t length = Utf8Length(text_.substr(at_));
        if (length == 0) Fail("a string holds bytes that are not UTF-8");
        at_ += length;
      }
      out.append(text_.substr(start, at_ - start));
      // A newline is tested before the other control characters, so a forgotten quote is reported
      // as an unclosed string, on the line where that string began.
      if (AtEnd() || text_[at_] == '\n') Fail("a string is not closed");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c == '\\')
        ReadEscape(out);
      else
        Fail("a string holds a control character; write it as an escape");
    }
  }

  std::string_view text_;
  std::string_view taken_key_;
  const JsonItemTaker* take_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

// The position in keys is used as the index into items, so whoever changes one must change the
// other. The search is linear, and the pointer refers into items: adding or removing items can
// leave it dangling.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::kObject) return nullptr;
  const auto found = std::find(keys.begin(), keys.end(), key);
  return found == keys.end() ? nullptr : &items[static_cast<std::size_t>(found - keys.begin())];
}

JsonValue* JsonValue::Find(std::string_view key) {
  // Casting the const away is allowed because this overload is only called on an object that is
  // not const.
  return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).Find(key));
}

namespace {

// Only LineFault becomes a JsonFault; any other exception passes on to the caller.
JsonReading ReadWith(std::string_view text, std::string_view key, const JsonItemTaker* take) {
  try {
    return {Reader(text, key, take).ReadDocument(), {}};
  } catch (const LineFault& fault) {
    return {std::nullopt, {fault.line(), fault.what()}};
  }
}

}  // namespace

JsonReading ReadJson(std::string_view text) { return ReadWith(text, {}, nullptr); }

JsonReading ReadJson(std::string_view text, std::string_view key, const JsonItemTaker& take) {
  return ReadWith(text, key, &take);
}

}  // namespace pkb
