// --json checked against the text output: the same command is run again with
// --json, its output parsed and written out the way the text output says it,
// field by field, so every text case of verify, inspect, find and diff checks
// the JSON as well. Numbers must be JSON integers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace pkb::testing {

using Json = nlohmann::json;

// A value of another kind, 3.0 or "3" say, fails the test without ending it: -1 takes its place,
// so the rest of the text is still built and compared.
inline std::int64_t Integer(const Json& value) {
  EXPECT_TRUE(value.is_number_integer()) << value.dump();
  return value.is_number_integer() ? value.get<std::int64_t>() : -1;
}

// `digits` is a minimum: 298 with 6 gives 00012A, and a longer number keeps all its digits. The
// buffer has room for the 16 digits of any 64-bit value and for the widths of 6 and 8 used here.
inline std::string Hex(const Json& value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(Integer(value)));
  return text;
}

// Rebuilds the lines in the order of the array. A missing field makes `at` throw, here and in the
// functions below, and `ExpectJsonAgrees` turns that into a test failure.
inline std::string VerifyText(const Json& verdicts) {
  std::string text;
  for (const Json& verdict : verdicts) {
    const std::string result = verdict.at("result");
    if (result == "unreadable") continue;  // told on standard error
    text += verdict.at("file").get<std::string>() + ": ";
    if (result == "too short")
      text += "too short for a checksum trailer";
    else if (result == "ok")
      text += std::string(verdict.at("kind") == "td4" ? "track design" : "saved game") + ", checksum OK";
    else
      text += "checksum mismatch: trailer " + Hex(verdict.at("trailer"), 8) + ", saved game expects " +
              Hex(verdict.at("expected").at("sv4"), 8) + ", track design expects " +
              Hex(verdict.at("expected").at("td4"), 8);
    text += '\n';
  }
  return text;
}

inline std::string InspectText(const Json& report) {
  std::string text;
  for (const Json& fault : report.at("faults")) {
    const std::string message = fault.at("message");
    // The message goes into the text as it is, so the separate offset field is checked against the
    // digits that end it.
    EXPECT_TRUE(message.ends_with(Hex(fault.at("offset"), 6))) << message;
    text += message + '\n';
  }
  const Json& counts = report.at("counts");
  text += std::to_string(Integer(counts.at("elements"))) + " map elements\n";
  // An array, not a map, because the order of the lines is part of the text. Each pair holds the
  // JSON field and the words printed for it.
  const std::pair<const char*, const char*> kinds[] = {{"surface", "surface"},
                                                       {"path", "path"},
                                                       {"track", "track"},
                                                       {"scenery", "scenery (single)"},
                                                       {"entry_exit", "entry/exit"},
                                                       {"fence_wall", "fence/wall"},
                                                       {"multi_tile_scenery", "scenery (multiple)"},
                                                       {"banner", "banner"}};
  for (const auto& [field, words] : kinds)
    text += std::to_string(Integer(counts.at(field))) + " " + words + " elements\n";
  text += "End of map elements: " + Hex(report.at("end_offset"), 6) + "\n";
  text += "Last row = " + std::to_string(Integer(report.at("last_row"))) + "\n";
  text += "Last col = " + std::to_string(Integer(report.at("last_col"))) + "\n";
  return text;
}

// A changed, added or removed element of diff --elements.
inline std::string ElementText(const Json& element) {
  // With side "left" this reads left_offset and left_index, so 496 and 3 give "0001F0 #3".
  const auto place = [&](const char* side) {
    const std::string prefix = side;
    return Hex(element.at(prefix + "_offset"), 6) + " #" + std::to_string(Integer(element.at(prefix + "_index")));
  };
  // A side without a kind holds null and is printed as "none".
  const auto kind = [&](const char* side) {
    const Json& word = element.at(std::string(side) + "_kind");
    return word.is_null() ? std::string("none") : word.get<std::string>();
  };
  std::string text = place("left") + " " + kind("left") + " -> ";
  // The right place is written only where its offset differs; a differing index alone is not
  // shown. Equal offsets give, say, "0001F0 #3 path -> path bytes 0,4".
  if (Integer(element.at("right_offset")) != Integer(element.at("left_offset"))) text += place("right") + " ";
  text += kind("right") + " ";
  const std::string change = element.at("change");
  if (change != "changed") return text + change + "\n";
  std::string bytes;
  for (const Json& byte : element.at("bytes")) bytes += (bytes.empty() ? "" : ",") + std::to_string(Integer(byte));
  return text + "bytes " + bytes + "\n";
}

// The counts that end diff --elements.
inline std::string ElementCountsText(const Json& counts) {
  const auto line = [](const std::string& what, const Json& count) {
    return what + ": " + std::to_string(Integer(count.at("changed"))) + " changed, " +
           std::to_string(Integer(count.at("added"))) + " added, " + std::to_string(Integer(count.at("removed"))) +
           " removed\n";
  };
  std::string text;
  if (!counts.at("fully_aligned").get<bool>())
    text += "note: too many elements added and removed to align them all; the rest are paired by position\n";
  text += line("map elements", counts.at("elements"));
  // The list fixes the order of the lines, since a JSON object here iterates sorted by key. Kinds
  // missing from `by_kind` are left out, and a kind that is not in the list adds no line.
  for (const char* kind : {"surface", "path", "track", "scenery (single)", "entry/exit", "fence/wall",
                           "scenery (multiple)", "banner", "unknown"})
    if (counts.at("by_kind").contains(kind))
      text += line(std::string(kind) + " elements", counts.at("by_kind").at(kind));
  return text;
}

// One object a line: a match of find, or a run, an element, the tail lengths,
// the sizes or the element counts of diff.
inline std::string StreamLineText(const Json& line) {
  // Each kind of line is known by the fields it has. A run with a right side also has `start`, so
  // `right_start` has to be tested before it. `file` is matched as a whole key, not as the
  // beginning of `file1`, which leaves the tail and size lines for the end.
  if (line.contains("change")) return ElementText(line);
  if (line.contains("by_kind")) return ElementCountsText(line);
  if (line.contains("file")) return Hex(line.at("offset"), 6) + " " + line.at("file").get<std::string>() + "\n";
  if (line.contains("right_start"))
    return Hex(line.at("start"), 6) + " " + Hex(line.at("end"), 6) + " -> " + Hex(line.at("right_start"), 6) + " " +
           Hex(line.at("right_end"), 6) + "\n";
  if (line.contains("start")) return Hex(line.at("start"), 6) + " " + Hex(line.at("end"), 6) + "\n";
  const bool tails = line.contains("tail1");
  // The key with 1 or 2 added names the field: tail1 and tail2, or size1 and size2.
  const std::string key = tails ? "tail" : "size";
  return (tails ? "after the element lists: " : "size: ") + line.at("file1").get<std::string>() + " has " +
         std::to_string(Integer(line.at(key + "1"))) + " bytes, " + line.at("file2").get<std::string>() + " has " +
         std::to_string(Integer(line.at(key + "2"))) + " bytes\n";
}

// The output of verify and inspect is parsed as one JSON document, that of the other commands as
// one object a line.
inline std::string JsonAsText(const std::string& command, const std::string& out) {
  if (command == "verify") return VerifyText(Json::parse(out));
  // Parsing an empty text would throw, so an inspect that printed nothing becomes an empty text
  // here.
  if (command == "inspect") return out.empty() ? "" : InspectText(Json::parse(out));
  std::string text;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) text += StreamLineText(Json::parse(line));
  return text;
}

// Runs `arguments` again with --json after the command and expects the same
// status and errors, and the text output field by field.
inline void ExpectJsonAgrees(const std::string& folder, const std::vector<std::string>& arguments,
                             const CliOptions& options, const CliResult& text) {
  static const std::set<std::string> kJsonCommands{"verify", "inspect", "find", "diff"};
  // Other commands pass unchecked. The test for no arguments also guards the insertion below,
  // which needs a command at index 0.
  if (arguments.empty() || !kJsonCommands.contains(arguments[0])) return;
  std::vector<std::string> with_json = arguments;
  with_json.insert(with_json.begin() + 1, "--json");
  const CliResult json = RunCli(folder, with_json, options);
  SCOPED_TRACE(arguments[0] + " --json");
  EXPECT_EQ(json.status, text.status);
  EXPECT_EQ(json.err, text.err);
  const std::string out(json.out.begin(), json.out.end());
  if (json.status == 2 && out.empty()) return;  // bad usage
  // Malformed JSON, a missing field or a wrong type throws out of the conversion. Caught here, it
  // is reported together with the output, and the calling test goes on.
  try {
    EXPECT_EQ(JsonAsText(arguments[0], out), std::string(text.out.begin(), text.out.end())) << out;
  } catch (const Json::exception& error) {
    ADD_FAILURE() << error.what() << " in " << out;
  }
}

}  // namespace pkb::testing
