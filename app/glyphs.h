// The program's own small icon set, drawn in code. Each glyph is drawn on a
// 16 x 16 grid and scales to any size; the toolkit derives the greyed look of
// a disabled button from it.
#pragma once

#include <QIcon>
#include <QImage>

namespace pkb::ui {

enum class Glyph {
  kDoor,        // Exit
  kOpenFolder,  // Open
  kDiskette,    // Save
  kSearch,      // a red question mark and a blue brace
  kScanUp,      // two yellow triangles pointing up
  kScanDown,    // two yellow triangles pointing down
  kArrowUp,     // a red arrow pointing up
  kArrowDown,   // a red arrow pointing down
  kInspectMap,  // a face with glasses above a green diamond
  kWindowIcon,  // a block, an arrow to three stacked blocks, and RLE below
};

// The glyph drawn at `size` x `size` pixels on a transparent ground.
[[nodiscard]] QImage DrawGlyph(Glyph glyph, int size);
// The glyph at the usual sizes.
[[nodiscard]] QIcon GlyphIcon(Glyph glyph);

}  // namespace pkb::ui
