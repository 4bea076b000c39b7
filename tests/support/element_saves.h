// A saved game's whole map-element list and the same save changed, for the
// commands that compare two lists: 16 header bytes, 16384 surface elements
// with a track at index 3 and a path at index 5, then zeros up to 0x20040
// bytes; the changed one has a header byte and the track's bytes 4 and 5
// changed, a fence built after the path (so its list ends 8 bytes later, at
// 0x20028) and a byte after the list.
#pragma once

#include "support/bytes.h"

namespace pkb::testing {

inline Bytes SavedGame() {
  Bytes bytes(0x20040, 0);
  bytes[16 + 3 * 8] = 0x08;
  bytes[16 + 5 * 8] = 0x04;
  return bytes;
}

inline Bytes ChangedSavedGame() {
  Bytes bytes = SavedGame();
  bytes[5] = 1;
  bytes[16 + 3 * 8 + 4] = 0x22;
  bytes[16 + 3 * 8 + 5] = 0x33;
  const Bytes fence{0x14, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.begin() + 16 + 6 * 8, fence.begin(), fence.end());
  bytes.resize(0x20040);
  bytes[0x20030] = 1;
  return bytes;
}

}  // namespace pkb::testing
