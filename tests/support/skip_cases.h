// Skip Over Zero's on a left pane of zeros with at most one non-zero byte:
// where the page lands, for the scan's unit tests and the window's tests alike.
#pragma once

#include <cstdint>

#include "hexview/page_model.h"

namespace pkb::testing {

struct SkipCase {
  const char* name;
  std::int64_t size;
  std::int64_t non_zero_at;  // holds 0x05; -1: all zero
  std::int64_t offset;       // the view offset before the skip
  std::int64_t landing;
  GridCell shown;  // a cell of row 0 after the skip and the text the left grid shows there
  const char* shown_text;
};

inline constexpr SkipCase kSkipCases[] = {
    {"NonZeroInsideARow", 2000, 1000, 0, 992, {8, 0}, "05"},
    {"NonZeroLastOfItsRow", 2000, 1007, 0, 992, {15, 0}, "05"},
    {"NonZeroFirstBelowThePage", 2000, 256, 0, 256, {0, 0}, "05"},
    {"NonZeroOnThePageIsPassedOver", 2000, 255, 0, 2000, {0, 0}, ""},
    {"AllZeroGoesPastTheEnd", 4096, -1, 0, 4096, {0, 0}, ""},
    {"AllZeroEndsInAPartialRow", 4100, -1, 0, 4096, {3, 0}, "00"},
    {"EmptyPane", 0, -1, 0, 0, {0, 0}, ""},
    {"PageAlreadyAtTheEnd", 2000, 1000, 1900, 2000, {0, 0}, ""},
    {"PageNearTheEndOfAPartialRow", 2008, 100, 1900, 2000, {7, 0}, "00"},
    {"OffsetInsideARowCountsFromItsRow", 2000, 1000, 0x2C5, 992, {8, 0}, "05"},  // from 0x3C0
    {"NonZeroRightBelowThePage", 2000, 0x150, 0x50, 0x150, {0, 0}, "05"},
};

}  // namespace pkb::testing
