#include "patch/crc32.h"

#include <array>
#include <cstring>
#include <vector>

#include "codec/in_parts.h"

namespace pkb {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;

// Eight tables, so that eight bytes are taken a step: table k gives the CRC of
// a byte followed by k zero bytes.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? kPolynomial : 0);
    tables[0][byte] = crc;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t byte = 0; byte < 256; ++byte)
      tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFF];
  return tables;
}

constexpr Tables kTables = MakeTables();

// The eight bytes at `bytes` as a little-endian number, whatever the machine.
std::uint64_t LoadLittle64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// A 32x32 matrix over GF(2), a column a word: what appending zero bits does to a CRC.
using Matrix = std::array<std::uint32_t, 32>;

std::uint32_t Times(const Matrix& matrix, std::uint32_t vector) {
  std::uint32_t sum = 0;
  for (int i = 0; vector != 0; ++i, vector >>= 1)
    if (vector & 1) sum ^= matrix[static_cast<std::size_t>(i)];
  return sum;
}

Matrix Squared(const Matrix& matrix) {
  Matrix square{};
  for (std::size_t i = 0; i < 32; ++i) square[i] = Times(matrix, matrix[i]);
  return square;
}

}  // namespace

std::uint32_t CombineCrc32(std::uint32_t first, std::uint32_t second, std::int64_t second_count) {
  // The operator of one zero bit, squared twice to that of a zero byte; then
  // squared on through the bits of the count.
  Matrix zeros{};
  zeros[0] = kPolynomial;
  for (std::size_t i = 1; i < 32; ++i) zeros[i] = std::uint32_t{1} << (i - 1);
  zeros = Squared(Squared(Squared(zeros)));
  for (auto count = static_cast<std::uint64_t>(second_count); count != 0; count >>= 1) {
    if (count & 1) first = Times(zeros, first);
    if (count > 1) zeros = Squared(zeros);
  }
  return first ^ second;
}

std::uint32_t WholeCrc32(const std::uint8_t* bytes, std::int64_t count) {
  const std::size_t parts = PartsFor(count);
  if (parts < 2) return Crc32(bytes, count);
  const std::int64_t part_size = count / static_cast<std::int64_t>(parts);
  std::vector<std::uint32_t> crcs(parts);
  RunInParts(parts, [&](std::size_t part) {
    const std::int64_t from = static_cast<std::int64_t>(part) * part_size;
    const std::int64_t to = part + 1 == parts ? count : from + part_size;
    crcs[part] = Crc32(bytes + from, to - from);
  });
  std::uint32_t crc = crcs[0];
  for (std::size_t part = 1; part < parts; ++part)
    crc = CombineCrc32(crc, crcs[part], part + 1 == parts ? count - static_cast<std::int64_t>(part) * part_size : part_size);
  return crc;
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::int64_t count, std::uint32_t crc) {
  crc = ~crc;
  for (; count >= 8; bytes += 8, count -= 8) {
    const std::uint64_t word = LoadLittle64(bytes) ^ crc;
    crc = kTables[7][word & 0xFF] ^ kTables[6][(word >> 8) & 0xFF] ^ kTables[5][(word >> 16) & 0xFF] ^
          kTables[4][(word >> 24) & 0xFF] ^ kTables[3][(word >> 32) & 0xFF] ^ kTables[2][(word >> 40) & 0xFF] ^
          kTables[1][(word >> 48) & 0xFF] ^ kTables[0][word >> 56];
  }
  for (; count > 0; ++bytes, --count) crc = (crc >> 8) ^ kTables[0][(crc ^ *bytes) & 0xFF];
  return ~crc;
}

}  // namespace pkb
