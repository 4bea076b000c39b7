// Each of the packet loops on the path this process takes.
#pragma once

#include <cstdint>

#include "codec/count_pass.h"
#include "codec/decode_packet.h"
#include "codec/group_walk.h"
#include "codec/simd_path.h"
#include "codec/stretches.h"

#if PKBRLE_HAVE_X86_PATHS
#include <immintrin.h>
#endif

namespace pkb::decode_core {

#if PKBRLE_HAVE_X86_PATHS
template <typename Step>
__attribute__((target("sse4.1"))) void DecodeFastSse41(const std::uint8_t* in, std::int64_t read_stop,
                                                       std::uint8_t* out, std::int64_t write_stop, Cursor& cursor,
                                                       Step& step) {
  DecodeFastOn<SimdPath::kSse41>(in, read_stop, out, write_stop, cursor, step);
}

template <typename Step>
__attribute__((target("avx2,bmi,bmi2"))) void DecodeFastAvx2(const std::uint8_t* in, std::int64_t read_stop,
                                                             std::uint8_t* out, std::int64_t write_stop,
                                                             Cursor& cursor, Step& step) {
  DecodeFastOn<SimdPath::kAvx2>(in, read_stop, out, write_stop, cursor, step);
  // The wide steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
}
#endif

// Decodes whole packets while `cursor.read` is below `read_stop` and
// `cursor.written` is at or below `write_stop`. The caller sees to it that
// kMaxPacketRead bytes can be read from every offset below `read_stop` and
// kMaxPacketWrite + kShortPacket bytes written from every offset up to
// `write_stop`. `step(read)` is called after each packet with its end.
template <typename Step>
void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                Cursor& cursor, Step& step) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return DecodeFastAvx2(in, read_stop, out, write_stop, cursor, step);
    case SimdPath::kSse41:
      return DecodeFastSse41(in, read_stop, out, write_stop, cursor, step);
    case SimdPath::kSse2:
      return DecodeFastOn<SimdPath::kSse2>(in, read_stop, out, write_stop, cursor, step);
#endif
    default:
      return DecodeFastOn<SimdPath::kPortable>(in, read_stop, out, write_stop, cursor, step);
  }
}

#if PKBRLE_HAVE_X86_PATHS
__attribute__((target("sse4.1"))) inline void DecodeStretchesSse41(const std::uint8_t* in, std::uint8_t* out,
                                                                 PartOfStretches part, const Cursor* starts,
                                                                 const Cursor* stops, Cursor* ends) {
  DecodeStretchesOn<SimdPath::kSse41>(in, out, part, starts, stops, ends);
}

__attribute__((target("avx2,bmi,bmi2"))) inline void DecodeStretchesAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                                       PartOfStretches part, const Cursor* starts,
                                                                       const Cursor* stops, Cursor* ends) {
  DecodeStretchesOn<SimdPath::kAvx2>(in, out, part, starts, stops, ends);
  // The wide steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
}
#endif

inline void DecodeStretches(const std::uint8_t* in, std::uint8_t* out, PartOfStretches part, const Cursor* starts,
                            const Cursor* stops, Cursor* ends) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return DecodeStretchesAvx2(in, out, part, starts, stops, ends);
    case SimdPath::kSse41:
      return DecodeStretchesSse41(in, out, part, starts, stops, ends);
    case SimdPath::kSse2:
      return DecodeStretchesOn<SimdPath::kSse2>(in, out, part, starts, stops, ends);
#endif
    default:
      return DecodeStretchesOn<SimdPath::kPortable>(in, out, part, starts, stops, ends);
  }
}

#if PKBRLE_HAVE_X86_PATHS
__attribute__((target("avx2,bmi,bmi2"))) inline PacketSplit SplitPacketsAvx2(const std::uint8_t* in,
                                                                           std::int64_t size,
                                                                           std::int64_t least_stretch,
                                                                           std::size_t parts) {
  PacketSplit split = SplitPacketsOn<SimdPath::kAvx2>(in, size, least_stretch, parts);
  // The wide counting steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
  return split;
}
#endif

inline PacketSplit SplitPackets(const std::uint8_t* in, std::int64_t size, std::int64_t least_stretch = kLeastStretch,
                                std::size_t parts = 1) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return SplitPacketsAvx2(in, size, least_stretch, parts);
    case SimdPath::kSse41:
    case SimdPath::kSse2:
      return SplitPacketsOn<SimdPath::kSse2>(in, size, least_stretch, parts);
#endif
    default:
      return SplitPacketsOn<SimdPath::kPortable>(in, size, least_stretch, parts);
  }
}

}  // namespace pkb::decode_core
