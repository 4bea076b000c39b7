/*
 * Checks that opening a file yields its image together with the kind it was packed as, and that
 * packing the image again restores the same bytes. A file counts as packed only when its trailer
 * fits its checksum; otherwise its bytes are taken as the image and no kind is set.
 */
#include "codec/repack.h"

#include <gtest/gtest.h>

#include "codec/codec.h"
#include "codec_test_support.h"

namespace pkb {
namespace {

using testing::BufferOf;

ByteBuffer Packed(const ByteBuffer& image, PackedKind kind) {
  ByteBuffer packed;
  EncodeInto(image.data(), image.size(), kind, packed);
  return packed;
}

TEST(ImageOf, DecodesAFileWhoseTrailerChecksAndKeepsItsKind) {
  // Two runs around a single byte, so both repeat and literal packets are decoded.
  const ByteBuffer image = BufferOf({0x41, 0x41, 0x41, 0x42, 0x00, 0x00});
  for (const PackedKind kind : {PackedKind::kSavedGame, PackedKind::kTrackDesign}) {
    const OpenedImage opened = ImageOf(Packed(image, kind));
    EXPECT_EQ(opened.image, image);
    EXPECT_EQ(opened.packed_as, kind);
  }
}

TEST(ImageOf, TakesOtherFilesAndPlainOnesAsTheyAre) {
  const ByteBuffer packed = Packed(BufferOf({1, 2, 3}), PackedKind::kSavedGame);
  ByteBuffer broken = packed;
  // Flipping one bit of the first packet changes the computed checksum while the stored trailer
  // stays the same.
  broken.data()[0] ^= 1;  // the trailer no longer checks
  // The first two are shorter than the four-byte trailer.
  const ByteBuffer cases[] = {BufferOf({}), BufferOf({1, 2, 3}), broken};
  for (const ByteBuffer& file : cases) {
    const OpenedImage opened = ImageOf(file);
    EXPECT_EQ(opened.image, file);
    EXPECT_EQ(opened.packed_as, std::nullopt);
  }
  // Passing true keeps even a file with a valid trailer undecoded.
  const OpenedImage plain = ImageOf(packed, true);
  EXPECT_EQ(plain.image, packed);
  EXPECT_EQ(plain.packed_as, std::nullopt);
}

TEST(PackChecked, PacksWithTheKindsTrailer) {
  const ByteBuffer image = BufferOf({9, 9, 9, 9, 1, 2});
  for (const PackedKind kind : {PackedKind::kSavedGame, PackedKind::kTrackDesign}) {
    const std::optional<ByteBuffer> packed = PackChecked(image, kind);
    // Stops the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(packed);
    EXPECT_EQ(*packed, Packed(image, kind));
    EXPECT_EQ(ImageOf(*packed).packed_as, kind);
  }
}

}  // namespace
}  // namespace pkb
