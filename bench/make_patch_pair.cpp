// Writes a pair of images for the patch measurements: SOURCE, a saved game's
// map of SIZE MiB (8-byte elements, most of them alike), and TARGET, made
// from it by EDIT: "byte" (one byte changed), "element" (one element
// inserted in the middle) or "mixed" (an element inserted and 1000 bytes
// changed here and there).
//
//   make_patch_pair SIZE EDIT SOURCE TARGET
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> MapImage(std::size_t size) {
  std::mt19937 random(35);
  std::vector<unsigned char> image(size);
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const unsigned char element[8] = {static_cast<unsigned char>(random() % 8 * 4),
                                      0,
                                      static_cast<unsigned char>(i >> 9),
                                      static_cast<unsigned char>(random() % 3),
                                      static_cast<unsigned char>(random() % 16 == 0 ? random() : 0x60),
                                      0,
                                      0,
                                      static_cast<unsigned char>(random() % 2)};
    std::memcpy(image.data() + i, element, 8);
  }
  return image;
}

bool Save(const char* path, const std::vector<unsigned char>& bytes) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_patch_pair SIZE byte|element|mixed SOURCE TARGET\n");
    return 2;
  }
  const std::size_t size = static_cast<std::size_t>(std::atoll(argv[1])) << 20;
  const std::string edit = argv[2];
  const std::vector<unsigned char> source = MapImage(size);
  std::vector<unsigned char> target = source;
  const unsigned char element[8] = {0x14, 0x00, 0x21, 0x05, 0x60, 0xF0, 0x0F, 0x01};
  if (edit == "byte") target[size / 3] ^= 0x40;
  if (edit == "element" || edit == "mixed")
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(size / 2 / 8 * 8), element, element + 8);
  if (edit == "mixed") {
    std::mt19937 random(3505);
    for (int i = 0; i < 1000; ++i) target[random() % target.size()] ^= static_cast<unsigned char>(1 + random() % 255);
  }
  return Save(argv[3], source) && Save(argv[4], target) ? 0 : 1;
}
