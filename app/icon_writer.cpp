// Writes the program icon to the PNG file named by its argument.
#include <QGuiApplication>
#include <cstdio>

#include "app/glyphs.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pkbrle-icon-writer OUT.png\n");
    return 2;
  }
  constexpr int kSize = 64;
  return pkb::ui::DrawGlyph(pkb::ui::Glyph::kWindowIcon, kSize).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
