// CPU access to the video memory: the planar write modes and read modes, chain-4 and
// odd/even addressing and the SVGA bank windows (see the header for the layout).
#include "platform/hardware/video_adapter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/hardware/hardware.h"
#include "platform/hardware/video_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(PC_VIDEO_AVX2)
#include <immintrin.h>
#endif

namespace pc {

namespace {

inline uint8_t ror8(uint8_t v, int n) {
  n &= 7;
  return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

#if defined(__SSE2__)
// The constant words of a write mode 0 run (see write_planes_block), each already limited to
// the planes the map mask enables.
struct PlanarWord {
  uint32_t data, set_reset, write, latches, bit_mask;
  int func;
};

// Sixteen CPU bytes, 64 bytes of memory at a time; returns the bytes done (a multiple of 16).
// Specialised on whether the logical operation or bit mask take part and on whether every
// plane is written (the old cell then need not be read).
template <bool kLogic, bool kAllPlanes = false>
size_t planar_run_sse2(const PlanarWord& w, const uint8_t* bytes, size_t count, uint8_t* cells) {
  const __m128i v_data = _mm_set1_epi32(static_cast<int>(w.data));
  const __m128i v_sr = _mm_set1_epi32(static_cast<int>(w.set_reset));
  const __m128i v_write = _mm_set1_epi32(static_cast<int>(w.write));
  const __m128i v_latch = _mm_set1_epi32(static_cast<int>(w.latches));
  const __m128i v_mask = _mm_set1_epi32(static_cast<int>(w.bit_mask));
  const __m128i v_latch_kept = _mm_set1_epi32(static_cast<int>(w.latches & ~w.bit_mask));
  auto combine = [&](__m128i spread, uint8_t* dst) {
    __m128i x = _mm_or_si128(_mm_and_si128(spread, v_data), v_sr);
    if constexpr (kLogic) {
      if (w.func == 1) x = _mm_and_si128(x, v_latch);
      else if (w.func == 2) x = _mm_or_si128(x, v_latch);
      else if (w.func == 3) x = _mm_xor_si128(x, v_latch);
      x = _mm_and_si128(_mm_or_si128(_mm_and_si128(x, v_mask), v_latch_kept), v_write);
    }
    auto* p = reinterpret_cast<__m128i*>(dst);
    if constexpr (!kAllPlanes) x = _mm_or_si128(x, _mm_andnot_si128(v_write, _mm_loadu_si128(p)));
    _mm_storeu_si128(p, x);
  };
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Unpacking a vector with itself twice spreads each byte over a 32-bit lane.
    const __m128i lo = _mm_unpacklo_epi8(b, b), hi = _mm_unpackhi_epi8(b, b);
    uint8_t* dst = cells + i * 4;
    combine(_mm_unpacklo_epi16(lo, lo), dst);
    combine(_mm_unpackhi_epi16(lo, lo), dst + 16);
    combine(_mm_unpacklo_epi16(hi, hi), dst + 32);
    combine(_mm_unpackhi_epi16(hi, hi), dst + 48);
  }
  return i;
}
#endif

#if defined(PC_VIDEO_AVX2)
// The same with 256-bit words where the processor has them: a byte shuffle spreads eight
// CPU bytes over eight cells at once.
struct PlanarWordAvx2 {
  __m256i data, set_reset, write, latches, bit_mask, latches_kept;
  int func;
};

template <bool kLogic, bool kAllPlanes>
__attribute__((target("avx2"))) inline void planar_cells_avx2(const PlanarWordAvx2& w,
                                                               __m256i spread, uint8_t* dst) {
  __m256i x = _mm256_or_si256(_mm256_and_si256(spread, w.data), w.set_reset);
  if constexpr (kLogic) {
    if (w.func == 1) x = _mm256_and_si256(x, w.latches);
    else if (w.func == 2) x = _mm256_or_si256(x, w.latches);
    else if (w.func == 3) x = _mm256_xor_si256(x, w.latches);
    x = _mm256_and_si256(_mm256_or_si256(_mm256_and_si256(x, w.bit_mask), w.latches_kept),
                         w.write);
  }
  auto* p = reinterpret_cast<__m256i*>(dst);
  if constexpr (!kAllPlanes)
    x = _mm256_or_si256(x, _mm256_andnot_si256(w.write, _mm256_loadu_si256(p)));
  _mm256_storeu_si256(p, x);
}

template <bool kLogic, bool kAllPlanes = false>
__attribute__((target("avx2"))) size_t planar_run_avx2(const PlanarWord& word, const uint8_t* bytes,
                                                       size_t count, uint8_t* cells) {
  // Copied into registers: the stores into the cells could otherwise alias the words.
  const PlanarWordAvx2 w{_mm256_set1_epi32(static_cast<int>(word.data)),
                         _mm256_set1_epi32(static_cast<int>(word.set_reset)),
                         _mm256_set1_epi32(static_cast<int>(word.write)),
                         _mm256_set1_epi32(static_cast<int>(word.latches)),
                         _mm256_set1_epi32(static_cast<int>(word.bit_mask)),
                         _mm256_set1_epi32(static_cast<int>(word.latches & ~word.bit_mask)),
                         word.func};
  // Lane 0 takes bytes 0-3 of each group of eight, lane 1 bytes 4-7.
  const __m256i first = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                                         5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  const __m256i second = _mm256_add_epi8(first, _mm256_set1_epi8(8));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i b = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    uint8_t* dst = cells + i * 4;
    planar_cells_avx2<kLogic, kAllPlanes>(w, _mm256_shuffle_epi8(b, first), dst);
    planar_cells_avx2<kLogic, kAllPlanes>(w, _mm256_shuffle_epi8(b, second), dst + 32);
  }
  return i;
}
#endif

// Four rows of plane bytes (row p at rows + p * stride) into the cells they fill whole:
// byte i of row p becomes byte p of cell i. Each kernel below does a whole run: its own
// step as far as it goes, then the smaller steps (inlined) and the plain loop for the rest.
[[gnu::always_inline]] inline void interleave_rest(const uint8_t* rows, size_t stride, size_t i,
                                                   size_t count, uint8_t* cells) {
  for (; i < count; ++i) {
    const uint8_t cell[4] = {rows[i], rows[stride + i], rows[2 * stride + i], rows[3 * stride + i]};
    std::memcpy(cells + i * 4, cell, 4);
  }
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline size_t interleave_16(const uint8_t* rows, size_t stride, size_t i,
                                                   size_t count, uint8_t* cells) {
  for (; i + 16 <= count; i += 16) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + stride + i));
    const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 2 * stride + i));
    const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 3 * stride + i));
    const __m128i lo01 = _mm_unpacklo_epi8(p0, p1), hi01 = _mm_unpackhi_epi8(p0, p1);
    const __m128i lo23 = _mm_unpacklo_epi8(p2, p3), hi23 = _mm_unpackhi_epi8(p2, p3);
    auto* dst = reinterpret_cast<__m128i*>(cells + i * 4);
    _mm_storeu_si128(dst, _mm_unpacklo_epi16(lo01, lo23));
    _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(lo01, lo23));
    _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(hi01, hi23));
    _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(hi01, hi23));
  }
  return i;
}

void interleave_rows_sse2(const uint8_t* rows, size_t stride, size_t count, uint8_t* cells) {
  interleave_rest(rows, stride, interleave_16(rows, stride, 0, count, cells), count, cells);
}
#endif

#if defined(PC_VIDEO_AVX2)
// The 256-bit unpacks work within each 128-bit half: half 0 of the results holds the cells
// of bytes 0-15, half 1 those of bytes 16-31, each half stored where its cells go.
__attribute__((target("avx2"), always_inline)) inline size_t interleave_32(
    const uint8_t* rows, size_t stride, size_t i, size_t count, uint8_t* cells) {
  for (; i + 32 <= count; i += 32) {
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + stride + i));
    const __m256i p2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + 2 * stride + i));
    const __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + 3 * stride + i));
    const __m256i lo01 = _mm256_unpacklo_epi8(p0, p1), hi01 = _mm256_unpackhi_epi8(p0, p1);
    const __m256i lo23 = _mm256_unpacklo_epi8(p2, p3), hi23 = _mm256_unpackhi_epi8(p2, p3);
    const __m256i c0 = _mm256_unpacklo_epi16(lo01, lo23);  // bytes 0-3 | 16-19
    const __m256i c1 = _mm256_unpackhi_epi16(lo01, lo23);  // bytes 4-7 | 20-23
    const __m256i c2 = _mm256_unpacklo_epi16(hi01, hi23);  // bytes 8-11 | 24-27
    const __m256i c3 = _mm256_unpackhi_epi16(hi01, hi23);  // bytes 12-15 | 28-31
    auto* dst = reinterpret_cast<__m256i*>(cells + i * 4);
    _mm256_storeu_si256(dst, _mm256_permute2x128_si256(c0, c1, 0x20));
    _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(c2, c3, 0x20));
    _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(c0, c1, 0x31));
    _mm256_storeu_si256(dst + 3, _mm256_permute2x128_si256(c2, c3, 0x31));
  }
  return i;
}

__attribute__((target("avx2"))) void interleave_rows_avx2(const uint8_t* rows, size_t stride,
                                                          size_t count, uint8_t* cells) {
  size_t i = interleave_32(rows, stride, 0, count, cells);
  interleave_rest(rows, stride, interleave_16(rows, stride, i, count, cells), count, cells);
}

// And 512-bit words where there are such: half the stores of the 256-bit kernel, which
// leaves the store queue room for what the program does between lines. The unpacks work
// within each 128-bit quarter, so the rows' dwords are first put in the order that makes
// quarter j of result t the cells of bytes 16t + 4j to 16t + 4j + 3: each result is then
// 16 cells in a row.
__attribute__((target("avx2,avx512f,avx512bw"))) void interleave_rows_avx512(
    const uint8_t* rows, size_t stride, size_t count, uint8_t* cells) {
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i p0 = _mm512_maskz_permutexvar_epi32(0xFFFF, order, _mm512_loadu_si512(rows + i));
    const __m512i p1 =
        _mm512_maskz_permutexvar_epi32(0xFFFF, order, _mm512_loadu_si512(rows + stride + i));
    const __m512i p2 =
        _mm512_maskz_permutexvar_epi32(0xFFFF, order, _mm512_loadu_si512(rows + 2 * stride + i));
    const __m512i p3 =
        _mm512_maskz_permutexvar_epi32(0xFFFF, order, _mm512_loadu_si512(rows + 3 * stride + i));
    const __m512i lo01 = _mm512_unpacklo_epi8(p0, p1), hi01 = _mm512_unpackhi_epi8(p0, p1);
    const __m512i lo23 = _mm512_unpacklo_epi8(p2, p3), hi23 = _mm512_unpackhi_epi8(p2, p3);
    uint8_t* dst = cells + i * 4;
    _mm512_storeu_si512(dst, _mm512_unpacklo_epi16(lo01, lo23));
    _mm512_storeu_si512(dst + 64, _mm512_unpackhi_epi16(lo01, lo23));
    _mm512_storeu_si512(dst + 128, _mm512_unpacklo_epi16(hi01, hi23));
    _mm512_storeu_si512(dst + 192, _mm512_unpackhi_epi16(hi01, hi23));
  }
  i = interleave_32(rows, stride, i, count, cells);
  interleave_rest(rows, stride, interleave_16(rows, stride, i, count, cells), count, cells);
}
#endif

}  // namespace

[[gnu::always_inline]] inline const BankWindowRegs* VideoAdapter::window_at(uint32_t addr,
                                                                             bool write,
                                                                             uint32_t& start) const {
  const uint8_t need = write ? 0x04 : 0x02;
  for (const auto& w : windows_) {
    if ((w.attributes & 0x01) == 0 || (w.attributes & need) == 0) continue;
    start = static_cast<uint32_t>(w.segment) * 16;
    if (start < Memory::kVideoStart) continue;
    start -= Memory::kVideoStart;
    if (addr < start || addr - start >= w.size) continue;
    return &w;
  }
  return nullptr;
}

// Inline: every CPU access starts here, and the single-byte paths are the busiest.
[[gnu::always_inline]] inline VideoAdapter::Decoded VideoAdapter::decode(uint32_t addr,
                                                                         bool write) const {
  Decoded d;
  if (svga_.active) {
    uint32_t start = 0;
    if (const BankWindowRegs* found = window_at(addr, write, start)) {
      const BankWindowRegs& w = *found;
      d.ok = true;
      d.linear = w.position * w.granularity + (addr - start);
      d.packed = svga_.bits != 4;
      const uint32_t limit = d.packed ? static_cast<uint32_t>(vram_size_) : plane_size();
      if (d.linear >= limit) {
        d.ok = false;
        return d;
      }
      d.run = std::min(w.size - (addr - start), limit - d.linear);
    }
    return d;
  }
  static constexpr uint32_t kBase[4] = {0, 0, 0x10000, 0x18000};
  static constexpr uint32_t kSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
  int map = (gc_[6] >> 2) & 3;
  if (addr < kBase[map] || addr - kBase[map] >= kSize[map]) return d;
  uint32_t a = addr - kBase[map];
  d.ok = true;
  // Each organisation wraps at 64 KB of CPU addresses; the map's end comes first in the
  // 32 KB maps.
  const uint32_t room = std::min(kSize[map] - a, 0x10000 - (a & 0xFFFF));
  if (seq_[4] & 0x08) {
    d.plane_mode = 1;
    d.plane = static_cast<int>(a & 3);
    d.linear = (a >> 2) & 0x3FFF;
    d.run = room;  // in bytes of the memory: plane a % 4 at offset a / 4 is byte a
  } else if (!(seq_[4] & 0x04)) {
    d.plane_mode = 2;
    d.plane = static_cast<int>(a & 1);
    d.linear = (a >> 1) & 0x7FFF;
  } else {
    d.linear = a & 0xFFFF;
    d.run = room;
  }
  return d;
}

void VideoAdapter::write_planes(uint32_t offset, uint8_t planes, uint8_t value) {
  uint8_t* cell = &vram_[static_cast<size_t>(offset) * 4];
  int mode = gc_[5] & 3;
  if (mode == 1) {
    // Write mode 1: the latches (loaded by the last read) go to memory unchanged.
    for (int p = 0; p < 4; ++p)
      if (planes & (1 << p)) cell[p] = latch_[p];
    return;
  }
  uint8_t rot = gc_[3] & 7, func = (gc_[3] >> 3) & 3, mask = gc_[8], sr = gc_[0], sre = gc_[1];
  uint8_t rotated = ror8(value, rot);
  for (int p = 0; p < 4; ++p) {
    if (!(planes & (1 << p))) continue;
    uint8_t bit = static_cast<uint8_t>(1 << p);
    uint8_t v, m = mask;
    if (mode == 0) {
      v = (sre & bit) ? ((sr & bit) ? 0xFF : 0x00) : rotated;
    } else if (mode == 2) {
      v = (value & bit) ? 0xFF : 0x00;
    } else {
      m = mask & rotated;
      v = (sr & bit) ? 0xFF : 0x00;
    }
    switch (func) {
      case 1: v &= latch_[p]; break;
      case 2: v |= latch_[p]; break;
      case 3: v ^= latch_[p]; break;
      default: break;
    }
    cell[p] = static_cast<uint8_t>((v & m) | (latch_[p] & ~m));
  }
}

// Write mode 0 over a run of plane offsets, as write_planes does it byte by byte. With the
// memory held as one 32-bit cell per plane offset (byte p is plane p), every register of
// write mode 0 is a bitwise operation on the cell with a constant word:
//   x    = spread(byte) & data | set_reset       (data: planes that take the CPU byte)
//   x    = x op latches                          (AND, OR, XOR or nothing)
//   x    = x & bit_mask | latches & ~bit_mask
//   cell = cell & ~map_mask | x & map_mask
// Returns how many bytes it wrote from the start; the caller writes the rest exactly.
// Rotated writes and the other write modes are left to the caller.
size_t VideoAdapter::write_planes_block(uint32_t offset, const uint8_t* bytes, size_t count) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  if ((gc_[5] & 3) != 0 || (gc_[3] & 7) != 0) return 0;
  // FFh in the byte of every plane whose bit is set.
  static constexpr auto kPlaneWord = [] {
    std::array<uint32_t, 16> t{};
    for (int planes = 0; planes < 16; ++planes)
      for (int p = 0; p < 4; ++p)
        if (planes & (1 << p)) t[planes] |= 0xFFu << (8 * p);
    return t;
  }();
  const uint32_t write = kPlaneWord[seq_[2] & 0x0F];
  if (write == 0) return count;  // no plane takes the bytes
  const uint32_t data = kPlaneWord[~gc_[1] & 0x0F];
  const uint32_t set_reset = kPlaneWord[gc_[1] & gc_[0] & 0x0F];
  const int func = (gc_[3] >> 3) & 3;
  const uint32_t bit_mask = gc_[8] * 0x01010101u;
  uint32_t latches = 0;
  std::memcpy(&latches, latch_.data(), 4);
  const bool logic = func != 0 || bit_mask != 0xFFFFFFFFu;
  uint8_t* cells = &vram_[static_cast<size_t>(offset) * 4];
  size_t i = 0;
#if defined(__SSE2__)
  const PlanarWord w{data & write, set_reset & write, write, latches, bit_mask, func};
#if defined(PC_VIDEO_AVX2)
  if (avx2_) {
    if (logic) i = planar_run_avx2<true>(w, bytes, count, cells);
    else if (write == 0xFFFFFFFFu) i = planar_run_avx2<false, true>(w, bytes, count, cells);
    else i = planar_run_avx2<false, false>(w, bytes, count, cells);
  }
#endif
  if (i == 0) {
    if (logic) i = planar_run_sse2<true>(w, bytes, count, cells);
    else if (write == 0xFFFFFFFFu) i = planar_run_sse2<false, true>(w, bytes, count, cells);
    else i = planar_run_sse2<false, false>(w, bytes, count, cells);
  }
#endif
  for (; i < count; ++i) {
    uint32_t x = ((bytes[i] * 0x01010101u) & data) | set_reset;
    if (func == 1) x &= latches;
    else if (func == 2) x |= latches;
    else if (func == 3) x ^= latches;
    x = (x & bit_mask) | (latches & ~bit_mask);
    uint32_t cell;
    std::memcpy(&cell, cells + i * 4, 4);
    cell = (cell & ~write) | (x & write);
    std::memcpy(cells + i * 4, &cell, 4);
  }
  return count;
}

uint8_t VideoAdapter::read_planes(uint32_t offset, int plane) {
  const uint8_t* cell = &vram_[static_cast<size_t>(offset) * 4];
  std::memcpy(latch_.data(), cell, 4);
  if (gc_[5] & 0x08) {
    // Read mode 1: colour compare over the planes that are not "don't care".
    uint8_t cc = gc_[2], dc = gc_[7], r = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(dc & (1 << p))) continue;
      uint8_t want = (cc & (1 << p)) ? 0xFF : 0x00;
      r &= static_cast<uint8_t>(~(latch_[p] ^ want));
    }
    return r;
  }
  return latch_[plane & 3];
}

uint8_t VideoAdapter::read_decoded(const Decoded& d) {
  if (!d.ok) return 0xFF;
  if (d.packed) return vram_[d.linear];
  switch (d.plane_mode) {
    case 1: return read_planes(d.linear, d.plane);
    case 2: return read_planes(d.linear, (gc_[4] & 2) | d.plane);
    default: return read_planes(d.linear, gc_[4] & 3);
  }
}

void VideoAdapter::write_decoded(const Decoded& d, uint8_t value) {
  if (!d.ok) return;
  if (d.packed) {
    vram_[d.linear] = value;
    return;
  }
  uint8_t mm = seq_[2] & 0x0F;
  switch (d.plane_mode) {
    case 1: write_planes(d.linear, mm & (1 << d.plane), value); break;
    case 2: write_planes(d.linear, mm & (d.plane ? 0x0A : 0x05), value); break;
    default: write_planes(d.linear, mm, value); break;
  }
}

bool VideoAdapter::plain_writes() const {
  return (gc_[5] & 3) == 0 && (gc_[1] & 0x0F) == 0 && (gc_[3] & 0x1F) == 0 && gc_[8] == 0xFF &&
         (seq_[2] & 0x0F) == 0x0F;
}

uint8_t VideoAdapter::mem_read(uint32_t addr) { return read_decoded(decode(addr, false)); }

void VideoAdapter::mem_write(uint32_t addr, uint8_t value) {
  write_decoded(decode(addr, true), value);
}

void VideoAdapter::mem_write16(uint32_t addr, uint16_t value) {
  const Decoded d = decode(addr, true);
  // Odd/even at an even address: the odd address that follows is plane 1 at the same
  // offset. With the write logic transparent and the map mask on planes 0 and 1 alone
  // (a mask with plane 2 or 3 would copy the bytes there too), the two bytes are stored
  // as they come.
  if (d.ok && d.plane_mode == 2 && d.plane == 0 && (gc_[5] & 3) == 0 && (gc_[1] & 0x0F) == 0 &&
      (gc_[3] & 0x1F) == 0 && gc_[8] == 0xFF && (seq_[2] & 0x0F) == 0x03) {
    uint8_t* cell = &vram_[static_cast<size_t>(d.linear) * 4];
    cell[0] = static_cast<uint8_t>(value);
    cell[1] = static_cast<uint8_t>(value >> 8);
    return;
  }
  write_decoded(d, static_cast<uint8_t>(value));
  mem_write(addr + 1, static_cast<uint8_t>(value >> 8));
}

void VideoAdapter::mem_write_block(uint32_t addr, std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t a = addr + static_cast<uint32_t>(i);
    Decoded d = decode(a, true);
    if (!d.ok) {
      ++i;
      continue;
    }
    const size_t run = std::min<size_t>(bytes.size() - i, d.run);
    const uint8_t* src = bytes.data() + i;
    if (d.packed || (d.plane_mode == 1 && plain_writes())) {
      // Packed memory, and chain-4 with the write logic transparent: CPU byte a of the run
      // is one byte of the memory.
      const uint32_t lin = d.packed ? d.linear : d.linear * 4 + static_cast<uint32_t>(d.plane);
      std::memcpy(&vram_[lin], src, run);
      i += run;
    } else if (d.plane_mode == 0) {
      // Planar: the CPU bytes of the run go to consecutive plane offsets. The latches do not
      // change on writes, so every byte is written with the same register state.
      size_t done = write_planes_block(d.linear, src, run);
      for (; done < run; ++done)
        write_planes(d.linear + static_cast<uint32_t>(done), seq_[2] & 0x0F, src[done]);
      i += run;
    } else {
      write_decoded(d, bytes[i]);
      ++i;
    }
  }
}

void VideoAdapter::write_plane_rows(uint32_t addr, const uint8_t* rows, uint32_t stride,
                                    uint32_t count) {
  // Only where the map mask is the one register that shapes the bytes: each plane's cells
  // then take its row's bytes as they are, and the four rows together fill whole cells.
  // The run must go to consecutive plane offsets: planar memory, no window end or wrap.
  bool one_step = (gc_[5] & 3) == 0 && (gc_[3] & 0x1F) == 0 && (gc_[1] & 0x0F) == 0 &&
                  gc_[8] == 0xFF;
  uint32_t offset = 0;
  if (one_step && svga_.active) {
    // The 4-bit modes' window as decode finds it, in plain numbers on the busiest path.
    uint32_t start = 0;
    const BankWindowRegs* w = window_at(addr, true, start);
    offset = w != nullptr ? w->position * w->granularity + (addr - start) : 0;
    one_step = w != nullptr && svga_.bits == 4 && offset < plane_size() &&
               count <= std::min(w->size - (addr - start), plane_size() - offset);
  } else if (one_step) {
    const Decoded d = decode(addr, true);
    offset = d.linear;
    one_step = d.ok && !d.packed && d.plane_mode == 0 && d.run >= count;
  }
  if (!one_step) {
    hw_.mem.write_plane_rows_one_by_one(addr + Memory::kVideoStart, rows, stride, count);
    return;
  }
  uint8_t* cells = &vram_[static_cast<size_t>(offset) * 4];
  // Where the last OUT of the sequence leaves the sequencer; set first, so that the kernel
  // is the last thing the line does.
  seq_index_ = 2;
  seq_[2] = 0x0F;
#if defined(PC_VIDEO_AVX2)
  if (avx512_) return interleave_rows_avx512(rows, stride, count, cells);
  if (avx2_) return interleave_rows_avx2(rows, stride, count, cells);
#endif
#if defined(__SSE2__)
  interleave_rows_sse2(rows, stride, count, cells);
#else
  interleave_rest(rows, stride, 0, count, cells);
#endif
}

uint8_t* VideoAdapter::packed_run(uint32_t addr, uint32_t& run) {
  const Decoded d = decode(addr, true);
  if (!d.ok || !d.packed) return nullptr;
  run = d.run;
  return &vram_[d.linear];
}

void VideoAdapter::mem_read_block(uint32_t addr, std::span<uint8_t> out) {
  for (size_t i = 0; i < out.size(); ++i) out[i] = mem_read(addr + static_cast<uint32_t>(i));
}

}  // namespace pc
