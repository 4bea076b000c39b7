// Runs the Workspace's commands over files and prints what they gave, one
// line each. Built natively and for the browser, so the two transcripts can
// be compared byte for byte; with --bench it times the codec instead.
//   pkbrle-web-probe FILE...        codec round trips, scans, map report
//   pkbrle-web-probe --bench FILE   decode and encode throughput of FILE
//   pkbrle-web-probe --path         the codec's instruction path in this build
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "codec/simd_path.h"
#include "hexview/data_inspector.h"
#include "labels/leaf_values.h"
#include "mapcheck/map_walk.h"
#include "search/substring.h"
#include "workspace/pane_texts.h"
#include "workspace/workspace.h"

namespace pkb {

namespace {

// FNV-1a, enough to tell two byte images apart in a transcript.
std::uint64_t Fingerprint(const ByteBuffer& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (std::int64_t i = 0; i < bytes.size(); ++i) hash = (hash ^ bytes.data()[i]) * 1099511628211ULL;
  return hash;
}

void Print(const Workspace& workspace, Pane pane, const char* step) {
  const PaneDocument& document = workspace.Document(pane);
  std::printf("%s: %s %lld bytes %016llx offer %d view %lld\n", step, document.shown_name.c_str(),
              static_cast<long long>(document.stream.size()),
              static_cast<unsigned long long>(Fingerprint(document.stream)), static_cast<int>(document.offer),
              static_cast<long long>(workspace.ViewOffset()));
}

template <class Command>
void Guarded(const char* step, const Command& command) {
  try {
    command();
  } catch (const std::exception&) {
    std::printf("%s: error %s\n", step, ErrorBoxText(std::current_exception()).c_str());
  }
}

// Both codecs, each way round: the file as packed, then as a plain image.
void RoundTrips(const std::string& file) {
  Workspace workspace;
  Guarded("open", [&] { workspace.Open(Pane::kLeft, file); });
  Guarded("decode", [&] { workspace.Decode(Pane::kLeft); });
  Print(workspace, Pane::kLeft, "decoded");
  Guarded("encode", [&] { workspace.Encode(Pane::kLeft); });
  Print(workspace, Pane::kLeft, "re-encoded");
  ByteBuffer plain;
  plain.LoadFromFile(file);
  workspace.Load(Pane::kRight, std::move(plain), file + ".DECODED");
  Guarded("encode", [&] { workspace.Encode(Pane::kRight); });
  Print(workspace, Pane::kRight, "encoded");
  Guarded("decode", [&] { workspace.Decode(Pane::kRight); });
  Print(workspace, Pane::kRight, "re-decoded");
}

// Every stop of the scans down and back up, and of the zero skip.
void Scans(const std::string& left, const std::string& right) {
  Workspace workspace;
  workspace.Open(Pane::kLeft, left);
  workspace.Open(Pane::kRight, right);
  constexpr int kMostStops = 4096;
  std::printf("scans of %s and %s:", left.c_str(), right.c_str());
  for (const auto scan : {&Workspace::ScanDown, &Workspace::ScanUp}) {
    std::int64_t before = -1;
    for (int stop = 0; stop < kMostStops && workspace.ViewOffset() != before; ++stop) {
      before = workspace.ViewOffset();
      (workspace.*scan)();
      std::printf(" %llx", static_cast<unsigned long long>(workspace.ViewOffset()));
    }
    std::printf(" |");
  }
  std::int64_t before = -1;
  for (int stop = 0; stop < kMostStops && workspace.ViewOffset() != before; ++stop) {
    before = workspace.ViewOffset();
    workspace.SkipOverZeros();
    std::printf(" %llx", static_cast<unsigned long long>(workspace.ViewOffset()));
  }
  std::printf("\n");
}

// Where Find's search meets pieces of `right` in `left`: from its start, its
// middle and its end, of lengths from one byte to longer than a block.
void Finds(const std::string& left, const std::string& right) {
  ByteBuffer haystack, pieces;
  haystack.LoadFromFile(left);
  pieces.LoadFromFile(right);
  std::printf("finds of %s in %s:", right.c_str(), left.c_str());
  for (const std::int64_t length : {1, 2, 3, 8, 17, 64, 100}) {
    for (const std::int64_t at : {std::int64_t{0}, pieces.size() / 2, pieces.size() - length}) {
      if (at < 0 || at + length > pieces.size()) continue;
      std::printf(" %lld", static_cast<long long>(FirstOccurrence(haystack.data(), haystack.size(),
                                                                 pieces.data() + at, length)));
    }
  }
  std::printf("\n");
}

void MapReport(const std::string& file) {
  Workspace workspace;
  workspace.Open(Pane::kLeft, file);
  const MapInspection inspection =
      workspace.InspectMap([](const std::string& message) { std::printf("map fault: %s\n", message.c_str()); });
  for (const std::string& line : MapReportLines(inspection.result)) std::printf("map: %s\n", line.c_str());
  std::printf("map view %lld\n", static_cast<long long>(workspace.ViewOffset()));
}

// Typed values as set reads them and as labels shows them (the browser
// build converts floats by other means than the native one), then a leaf of
// each type over the bytes of `file`.
void LabelValues(const std::string& file) {
  const char* const types[] = {"f32", "f64", "f32be", "u64", "s16", "u8"};
  const char* const typed[] = {"0.1",   "-0",       "1e-45", "3.4028235e38", "1e39",  "nan",    "inf", "-2.5e-300",
                               "1e400", "123456789.125", "0x10",  "18446744073709551615", "-32768", "1e", " 1"};
  for (const char* type : types) {
    const ScalarFormat format = *ScalarFormatNamed(type);
    for (const char* text : typed) {
      const ParsedScalar parsed = ParseScalar(text, format);
      std::string shown = parsed.fault;
      if (parsed.pattern) AppendScalarText(shown, *parsed.pattern, format);
      std::printf("labels: %s %s -> %s\n", type, text, shown.c_str());
    }
  }
  const LabelsReading read = ReadLabels(R"({"pkbrle-labels": 1, "labels": [
    {"name": "a", "at": 0, "type": "f32", "count": 8}, {"name": "b", "at": 3, "type": "f64be", "count": 8},
    {"name": "c", "at": 1, "type": "s64", "count": 4}, {"name": "t", "at": 5, "type": "text", "size": 9},
    {"name": "m", "at": 2, "type": "u16be", "bits": [3, 12]}]})");
  const LeafLayout layout(*read.labels);
  ByteBuffer bytes;
  bytes.LoadFromFile(file);
  const ImageBytes image(bytes.data(), static_cast<std::size_t>(bytes.size()));
  for (std::int64_t i = 0; i < layout.LeafCount(); ++i) {
    std::string json;
    AppendLeafJson(json, layout.LeafAt(i), layout.LeafName(i), ReadLeaf(layout.LeafAt(i), image));
    std::printf("labels: %s\n", json.c_str());
  }
}

// The Data Inspector's readings at offsets through `file`: the browser build
// words floats by other means than the native one.
void InspectorReadings(const std::string& file) {
  ByteBuffer bytes;
  bytes.LoadFromFile(file);
  const std::int64_t step = std::max<std::int64_t>(1, bytes.size() / 64);
  for (std::int64_t at = 0; at < bytes.size(); at += step)
    for (const InspectorRow& row : InspectorRows(bytes, ByteBuffer(), at))
      if (row.texts[0])
        std::printf("inspector: %llx %s %s\n", static_cast<long long>(at), row.name.c_str(), row.texts[0]->c_str());
}

// The processor time this process has used: on a busy machine the wall
// clock says more about the other processes than about the codec.
double ProcessSeconds() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_DOUBLE({
    const used = process.cpuUsage();
    return (used.user + used.system) / 1e6;
  });
#else
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

double Seconds(const auto& command) {
  const double start = ProcessSeconds();
  command();
  return ProcessSeconds() - start;
}

// The median of five runs of each codec over the image in FILE, in MB of the
// plain image per second of processor time.
void Bench(const std::string& file) {
  Workspace workspace;
  ByteBuffer plain;
  plain.LoadFromFile(file);
  const double megabytes = static_cast<double>(plain.size()) / 1e6;
  std::vector<double> decode, encode;
  for (int run = 0; run < 5; ++run) {
    workspace.Load(Pane::kLeft, plain, "bench.DECODED");
    encode.push_back(megabytes / Seconds([&] { workspace.Encode(Pane::kLeft); }));
    decode.push_back(megabytes / Seconds([&] { workspace.Decode(Pane::kLeft); }));
  }
  std::sort(decode.begin(), decode.end());
  std::sort(encode.begin(), encode.end());
  std::printf("decode %.0f MB/s, encode %.0f MB/s (processor time)\n", decode[2], encode[2]);
}

}  // namespace

}  // namespace pkb

int main(int argc, char** argv) {
  const std::vector<std::string> files(argv + 1, argv + argc);
  if (files.size() == 2 && files[0] == "--bench") {
    pkb::Bench(files[1]);
    return 0;
  }
  if (files.size() == 1 && files[0] == "--path") {
    const std::string_view path = pkb::SimdPathName(pkb::ActiveSimdPath());
    std::printf("%.*s\n", static_cast<int>(path.size()), path.data());
    return 0;
  }
  for (const std::string& file : files) pkb::RoundTrips(file);
  for (std::size_t i = 0; i + 1 < files.size(); ++i) pkb::Scans(files[i], files[i + 1]);
  for (std::size_t i = 0; i + 1 < files.size(); ++i) pkb::Finds(files[i], files[i + 1]);
  for (const std::string& file : files) pkb::Finds(file, file);
  for (const std::string& file : files) pkb::MapReport(file);
  for (const std::string& file : files) pkb::LabelValues(file);
  for (const std::string& file : files) pkb::InspectorReadings(file);
  return 0;
}
