#include "platform/hardware/video_adapter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PC_VIDEO_AVX2 1
#endif

#include "platform/hardware/hardware.h"

namespace pc {

namespace {

inline uint8_t ror8(uint8_t v, int n) {
  n &= 7;
  return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

// A monochrome monitor on the VGA's analog output takes the green signal alone and shows it
// as one level: the BIOS puts the grey sum of a colour into every component for such a
// monitor, and a colour a program writes into the DAC itself shows as its green. (On the
// EGA the mode's grey DAC table stands for the monitor's two signals and stays as it is.)
inline uint32_t mono_monitor_level(uint32_t rgb) {
  const uint32_t g = (rgb >> 8) & 0xFF;
  return (g << 16) | (g << 8) | g;
}

inline uint32_t rgb6(uint8_t r, uint8_t g, uint8_t b) {
  auto e = [](uint8_t v) -> uint32_t {
    v &= 0x3F;
    return static_cast<uint32_t>((v << 2) | (v >> 4));
  };
  return (e(r) << 16) | (e(g) << 8) | e(b);
}

// Expands a colour field of `size` bits to 8 bits (replicating the top bits).
inline uint32_t expand(uint32_t v, int size) {
  if (size <= 0) return 0;
  if (size >= 8) return (v >> (size - 8)) & 0xFF;
  uint32_t r = v << (8 - size);
  r |= r >> size;
  if (size < 4) r |= r >> (2 * size);
  return r & 0xFF;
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

}  // namespace

VideoAdapter::VideoAdapter(Hardware& hw) : hw_(hw) {
  size_t bytes = std::max<size_t>(256 * 1024, static_cast<size_t>(hw_.config.vesa.memory_kb) * 1024);
  bytes &= ~static_cast<size_t>(3);
  void* memory =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  vram_ = std::unique_ptr<uint8_t[], UnmapVideoMemory>(static_cast<uint8_t*>(memory),
                                                       UnmapVideoMemory{bytes});
  vram_size_ = bytes;
#if defined(PC_VIDEO_AVX2)
  avx2_ = __builtin_cpu_supports("avx2");
#endif
  seq_[0] = 0x03;
  seq_[4] = 0x02;
  mono_monitor_ =
      hw_.config.adapter == AdapterKind::VgaMono || hw_.config.adapter == AdapterKind::EgaMono;
}

VideoAdapter::~VideoAdapter() = default;

void UnmapVideoMemory::operator()(uint8_t* p) const { munmap(p, size); }

void VideoAdapter::clear_memory(size_t begin, size_t end) {
  end = std::min(end, vram_size_);
  if (begin >= end) return;
  // Below this the pages are cheaper to clear than to give back and fault in again.
  constexpr size_t kGiveBackFrom = 512 * 1024;
  uint8_t* const base = vram_.get();
  if (end - begin >= kGiveBackFrom) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The mapping starts on a page, so offsets round like addresses.
    const size_t first = (begin + page - 1) / page * page;
    const size_t last = end / page * page;
    if (first < last && madvise(base + first, last - first, MADV_DONTNEED) == 0) {
      std::memset(base + begin, 0, first - begin);
      std::memset(base + last, 0, end - last);
      return;
    }
  }
  std::memset(base + begin, 0, end - begin);
}

// ---------------------------------------------------------------------------------------
// Ports

uint8_t VideoAdapter::port_in(uint16_t port) {
  bool colour = misc_ & 1;
  switch (port) {
    case 0x3C0: return ac_index_;
    case 0x3C1: return ac_[ac_index_ & 0x1F];
    case 0x3C2: return 0x10;  // input status 0: switch sense
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_[seq_index_];
    case 0x3C6: return pel_mask_;
    case 0x3C7:
    case 0x3C8:
    case 0x3C9: return dac_in(port);
    case 0x3CA: return feature_;
    case 0x3CC: return misc_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_[gc_index_];
    default: break;
  }
  if ((port == 0x3D4 && colour) || (port == 0x3B4 && !colour)) return crtc_index_;
  if ((port == 0x3D5 && colour) || (port == 0x3B5 && !colour)) return crtc_[crtc_index_];
  if ((port == 0x3DA && colour) || (port == 0x3BA && !colour)) {
    // Input status 1: the retrace follows the machine's clock. A second read at the same
    // instant is a program waiting for the bit to change, which the clock turns into a wait.
    int64_t t = hw_.clock.read_retrace(refresh_hz());
    hw_.after_time_read(hw_.clock.last_read_waited());
    ac_flip_ = false;
    return Clock::in_retrace(t, refresh_hz()) ? 0x09 : 0x00;
  }
  return 0xFF;
}

void VideoAdapter::port_out(uint16_t port, uint8_t value) {
  bool colour = misc_ & 1;
  switch (port) {
    case 0x3C0:
      if (!ac_flip_) {
        ac_index_ = value & 0x3F;
      } else {
        uint8_t i = ac_index_ & 0x1F;
        if (i < 0x15) ac_[i] = value;
      }
      ac_flip_ = !ac_flip_;
      return;
    case 0x3C2: misc_ = value; return;
    case 0x3C4: seq_index_ = value & 7; return;
    case 0x3C5: seq_[seq_index_] = value; return;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9: dac_out(port, value); return;
    case 0x3CE: gc_index_ = value & 15; return;
    case 0x3CF: gc_[gc_index_] = value; return;
    default: break;
  }
  if ((port == 0x3D4 && colour) || (port == 0x3B4 && !colour)) {
    crtc_index_ = value & 0x1F;
    return;
  }
  if ((port == 0x3D5 && colour) || (port == 0x3B5 && !colour)) {
    uint8_t i = crtc_index_;
    if (i > 0x18) return;
    // Bit 7 of register 11h protects the horizontal and vertical timing registers 00h-07h;
    // only the line compare bit of the overflow register stays writable.
    if ((crtc_[0x11] & 0x80) && i <= 7) {
      if (i == 7) crtc_[7] = static_cast<uint8_t>((crtc_[7] & ~0x10) | (value & 0x10));
      return;
    }
    crtc_[i] = value;
    return;
  }
  if ((port == 0x3DA && colour) || (port == 0x3BA && !colour)) feature_ = value;
}

void VideoAdapter::dac_out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_comp_ = 0;
      dac_state_ = 3;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_comp_ = 0;
      dac_state_ = 0;
      break;
    case 0x3C9:
      dac_latch_[dac_write_comp_++] = value & 0x3F;
      if (dac_write_comp_ == 3) {
        std::memcpy(&dac_[dac_write_index_ * 3], dac_latch_.data(), 3);
        ++dac_write_index_;
        dac_write_comp_ = 0;
      }
      break;
    default: break;
  }
}

uint8_t VideoAdapter::dac_in(uint16_t port) {
  switch (port) {
    case 0x3C7: return dac_state_;
    case 0x3C8: return dac_write_index_;
    default: {
      uint8_t v = dac_[dac_read_index_ * 3 + dac_read_comp_];
      if (++dac_read_comp_ == 3) {
        dac_read_comp_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
  }
}

// ---------------------------------------------------------------------------------------
// CPU memory access

VideoAdapter::Decoded VideoAdapter::decode(uint32_t addr, bool write) const {
  Decoded d;
  if (svga_.active) {
    uint8_t need = write ? 0x04 : 0x02;
    for (const auto& w : windows_) {
      if ((w.attributes & 0x01) == 0 || (w.attributes & need) == 0) continue;
      uint32_t start = static_cast<uint32_t>(w.segment) * 16;
      if (start < Memory::kVideoStart) continue;
      start -= Memory::kVideoStart;
      if (addr < start || addr - start >= w.size) continue;
      d.ok = true;
      d.linear = w.position * w.granularity + (addr - start);
      d.packed = svga_.bits != 4;
      const uint32_t limit = d.packed ? static_cast<uint32_t>(vram_size_) : plane_size();
      if (d.linear >= limit) {
        d.ok = false;
        return d;
      }
      d.run = std::min(w.size - (addr - start), limit - d.linear);
      return d;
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

void VideoAdapter::mem_read_block(uint32_t addr, std::span<uint8_t> out) {
  for (size_t i = 0; i < out.size(); ++i) out[i] = mem_read(addr + static_cast<uint32_t>(i));
}

// ---------------------------------------------------------------------------------------
// Scanout

void VideoAdapter::dac_table(uint32_t out[256]) const {
  for (int i = 0; i < 256; ++i) {
    int j = i & pel_mask_;
    out[i] = rgb6(dac_[j * 3], dac_[j * 3 + 1], dac_[j * 3 + 2]);
  }
}

void VideoAdapter::colours16(uint32_t out[16], const uint32_t dac_rgb[256]) const {
  for (int i = 0; i < 16; ++i) {
    uint8_t pv = ac_[i & ac_[0x12] & 0x0F] & 0x3F;
    if (ac_[0x10] & 0x80) pv = static_cast<uint8_t>((pv & 0x0F) | ((ac_[0x14] & 3) << 4));
    uint8_t idx = static_cast<uint8_t>(pv | ((ac_[0x14] & 0x0C) << 4));
    out[i] = dac_rgb[idx];
  }
}

double VideoAdapter::refresh_hz() {
  if (svga_.active) return 60.0;
  return (misc_ >> 6) == 3 ? 60.0 : 70.0;
}

Frame VideoAdapter::scanout() {
  Frame f = svga_.active ? scan_svga() : !(ac_[0x10] & 1) ? scan_text() : scan_vga();
  if (mono_monitor_)
    for (uint32_t& p : f.pixels) p = mono_monitor_level(p);
  return f;
}

namespace {
struct CrtGeometry {
  int hde, vde, msl;
  bool double_scan;
  uint32_t step, start;
  int line_compare;
};
CrtGeometry crt_geometry(const std::array<uint8_t, 32>& c) {
  CrtGeometry g;
  g.hde = c[1] + 1;
  g.vde = (c[0x12] | ((c[7] & 0x02) << 7) | ((c[7] & 0x40) << 3)) + 1;
  g.msl = c[9] & 0x1F;
  g.double_scan = c[9] & 0x80;
  g.step = static_cast<uint32_t>(c[0x13]) * 2;
  g.start = (static_cast<uint32_t>(c[0x0C]) << 8) | c[0x0D];
  g.line_compare = c[0x18] | ((c[7] & 0x10) << 4) | ((c[9] & 0x40) << 3);
  return g;
}
}  // namespace

Frame VideoAdapter::scan_vga() {
  CrtGeometry g = crt_geometry(crtc_);
  bool shift256 = gc_[5] & 0x40;
  int repeat = (g.msl + 1) * (g.double_scan ? 2 : 1);
  Frame f;
  f.refresh_hz = refresh_hz();
  f.width = g.hde * (shift256 ? 4 : 8);
  f.height = std::max(1, g.vde / repeat);
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  // Screen off (sequencer clocking bit 5) or the attribute controller cut off from the
  // palette (index bit 5 clear): the monitor sees black.
  if ((seq_[1] & 0x20) || !(ac_index_ & 0x20)) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  // Memory organisation against CRT controller addressing (see the header).
  int org = (seq_[4] & 0x08) ? 1 : !(seq_[4] & 0x04) ? 2 : 0;
  int crt_mode = (crtc_[0x14] & 0x40) ? 2 : !(crtc_[0x17] & 0x40) ? 1 : 0;
  bool wrap15 = crtc_[0x17] & 0x20;
  auto address = [&](uint32_t ma) -> uint32_t {
    if (org == 1) return ma & 0x3FFF;
    if (org == 2) return ma & 0x7FFF;
    switch (crt_mode) {
      case 2: return ((ma << 2) | ((ma >> 12) & 3)) & 0xFFFF;
      case 1: return ((ma << 1) | ((ma >> (wrap15 ? 15 : 13)) & 1)) & 0xFFFF;
      default: return ma & 0xFFFF;
    }
  };
  const uint8_t* mem = vram_.get();
  for (int y = 0; y < f.height; ++y) {
    int s = y * repeat;
    uint32_t ma = s > g.line_compare
                      ? static_cast<uint32_t>((s - g.line_compare - 1) / repeat) * g.step
                      : g.start + static_cast<uint32_t>(y) * g.step;
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    for (int c = 0; c < g.hde; ++c) {
      const uint8_t* p = mem + static_cast<size_t>(address(ma + static_cast<uint32_t>(c))) * 4;
      if (shift256) {
        out[0] = dac_rgb[p[0]];
        out[1] = dac_rgb[p[1]];
        out[2] = dac_rgb[p[2]];
        out[3] = dac_rgb[p[3]];
        out += 4;
      } else {
        for (int b = 7; b >= 0; --b) {
          int idx = ((p[0] >> b) & 1) | (((p[1] >> b) & 1) << 1) | (((p[2] >> b) & 1) << 2) |
                    (((p[3] >> b) & 1) << 3);
          *out++ = col[idx];
        }
      }
    }
  }
  return f;
}

Frame VideoAdapter::scan_text() {
  CrtGeometry g = crt_geometry(crtc_);
  int char_h = g.msl + 1;
  int dots = (seq_[1] & 1) ? 8 : 9;
  Frame f;
  f.refresh_hz = refresh_hz();
  f.width = g.hde * dots;
  f.height = g.vde / (g.double_scan ? 2 : 1);
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  if ((seq_[1] & 0x20) || !(ac_index_ & 0x20)) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  bool blink = ac_[0x10] & 0x08;
  bool mono = ac_[0x10] & 0x02;
  bool line_graphics = ac_[0x10] & 0x04;
  int underline = crtc_[0x14] & 0x1F;
  // Character maps A (attribute bit 3 set) and B, as plane 2 offsets.
  auto map_base = [](int m) -> uint32_t {
    return m < 4 ? static_cast<uint32_t>(m) * 0x4000 : static_cast<uint32_t>(m - 4) * 0x4000 + 0x2000;
  };
  uint8_t s3 = seq_[3];
  uint32_t map_a = map_base(((s3 >> 2) & 3) | (((s3 >> 5) & 1) << 2));
  uint32_t map_b = map_base((s3 & 3) | (((s3 >> 4) & 1) << 2));
  uint32_t cursor = (static_cast<uint32_t>(crtc_[0x0E]) << 8) | crtc_[0x0F];
  int cs = crtc_[0x0A] & 0x1F, ce = crtc_[0x0B] & 0x1F;
  bool cursor_on = !(crtc_[0x0A] & 0x20) && cs <= ce;
  const uint8_t* mem = vram_.get();
  for (int y = 0; y < f.height; ++y) {
    int s = y;
    int row, line;
    uint32_t ma;
    if (s > g.line_compare) {
      int k = s - g.line_compare - 1;
      row = k / char_h;
      line = k % char_h;
      ma = static_cast<uint32_t>(row) * g.step;
    } else {
      row = s / char_h;
      line = s % char_h;
      ma = g.start + static_cast<uint32_t>(row) * g.step;
    }
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    for (int c = 0; c < g.hde; ++c) {
      uint32_t cell = (ma + static_cast<uint32_t>(c)) & 0x7FFF;
      uint8_t ch = mem[cell * 4], at = mem[cell * 4 + 1];
      uint32_t base = (at & 0x08) ? map_a : map_b;
      uint8_t bits = mem[((base + ch * 32u + static_cast<uint32_t>(line)) & 0xFFFF) * 4 + 2];
      const TextCellLook look = text_cell_look(at, mono, blink);
      if (look.underline && line == underline) bits = 0xFF;
      if (cursor_on && ((ma + static_cast<uint32_t>(c)) & 0xFFFF) == cursor && line >= cs &&
          line <= ce)
        bits = 0xFF;
      const uint32_t fg = col[look.fg];
      const uint32_t bg = col[look.bg];
      for (int b = 7; b >= 0; --b) *out++ = ((bits >> b) & 1) ? fg : bg;
      if (dots == 9) {
        bool ninth = line_graphics && ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        *out++ = ninth ? fg : bg;
      }
    }
  }
  return f;
}

Frame VideoAdapter::scan_svga() {
  const SvgaMode& m = svga_;
  Frame f;
  f.refresh_hz = 60.0;
  f.width = m.width;
  f.height = m.height;
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  if (seq_[1] & 0x20) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  uint32_t start = (static_cast<uint32_t>(crtc_[0x0C]) << 8) | crtc_[0x0D];
  const uint8_t* mem = vram_.get();
  const size_t size = vram_size_;
  for (int y = 0; y < f.height; ++y) {
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    if (m.bits == 4) {
      size_t line = start + static_cast<size_t>(y) * m.pitch;
      for (int x = 0; x < f.width; x += 8) {
        size_t off = (line + static_cast<size_t>(x / 8)) * 4;
        if (off + 4 > size) break;
        const uint8_t* p = mem + off;
        for (int b = 7; b >= 0 && x + 7 - b < f.width; --b) {
          int idx = ((p[0] >> b) & 1) | (((p[1] >> b) & 1) << 1) | (((p[2] >> b) & 1) << 2) |
                    (((p[3] >> b) & 1) << 3);
          out[x + 7 - b] = col[idx];
        }
      }
      continue;
    }
    size_t line = static_cast<size_t>(start) * 4 + static_cast<size_t>(y) * m.pitch;
    int bpp = m.bits == 8 ? 1 : m.bits == 24 ? 3 : 2;
    size_t need = static_cast<size_t>(f.width) * bpp;
    if (line + need > size) break;
    const uint8_t* p = mem + line;
    if (m.bits == 8) {
      for (int x = 0; x < f.width; ++x) out[x] = dac_rgb[p[x]];
    } else if (m.bits == 24) {
      int rb = m.red_pos / 8, gb = m.green_pos / 8, bb = m.blue_pos / 8;
      for (int x = 0; x < f.width; ++x, p += 3)
        out[x] = (static_cast<uint32_t>(p[rb]) << 16) | (static_cast<uint32_t>(p[gb]) << 8) | p[bb];
    } else {
      const uint32_t* lut = direct_lut();
      for (int x = 0; x < f.width; ++x, p += 2) out[x] = lut[p[0] | (p[1] << 8)];
    }
  }
  return f;
}

const uint32_t* VideoAdapter::direct_lut() {
  // One colour per 16-bit pixel value, rebuilt when the field layout changes.
  const SvgaMode& m = svga_;
  uint64_t key = (static_cast<uint64_t>(m.red_size) << 40) | (static_cast<uint64_t>(m.red_pos) << 32) |
                 (static_cast<uint64_t>(m.green_size) << 24) | (static_cast<uint64_t>(m.green_pos) << 16) |
                 (static_cast<uint64_t>(m.blue_size) << 8) | m.blue_pos | (1ull << 63);
  if (direct_lut_key_ != key) {
    direct_lut_.resize(65536);
    uint32_t rmask = (1u << m.red_size) - 1, gmask = (1u << m.green_size) - 1,
             bmask = (1u << m.blue_size) - 1;
    for (uint32_t w = 0; w < 65536; ++w)
      direct_lut_[w] = (expand((w >> m.red_pos) & rmask, m.red_size) << 16) |
                       (expand((w >> m.green_pos) & gmask, m.green_size) << 8) |
                       expand((w >> m.blue_pos) & bmask, m.blue_size);
    direct_lut_key_ = key;
  }
  return direct_lut_.data();
}

TextScreen VideoAdapter::text_screen() {
  TextScreen t;
  if (svga_.active || (ac_[0x10] & 1)) return t;
  CrtGeometry g = crt_geometry(crtc_);
  int char_h = g.msl + 1;
  t.text_mode = true;
  t.columns = g.hde;
  t.rows = std::max(1, (g.vde / (g.double_scan ? 2 : 1)) / char_h);
  t.cells.resize(static_cast<size_t>(t.columns) * t.rows);
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.columns; ++c) {
      uint32_t cell = (g.start + static_cast<uint32_t>(r) * g.step + static_cast<uint32_t>(c)) & 0x7FFF;
      t.cells[static_cast<size_t>(r) * t.columns + c] = {vram_[cell * 4], vram_[cell * 4 + 1]};
    }
  uint32_t cursor = (static_cast<uint32_t>(crtc_[0x0E]) << 8) | crtc_[0x0F];
  int cs = crtc_[0x0A] & 0x1F, ce = crtc_[0x0B] & 0x1F;
  uint32_t rel = (cursor - g.start) & 0xFFFF;
  if (g.step > 0) {
    t.cursor_row = static_cast<int>(rel / g.step);
    t.cursor_column = static_cast<int>(rel % g.step);
  }
  t.cursor_visible = !(crtc_[0x0A] & 0x20) && cs <= ce && cs < char_h && t.cursor_row < t.rows &&
                     t.cursor_column < t.columns;
  t.blink_enabled = ac_[0x10] & 0x08;
  t.mono_attributes = ac_[0x10] & 0x02;
  t.mono_monitor = mono_monitor_;
  uint32_t dac_rgb[256];
  dac_table(dac_rgb);
  colours16(t.colours, dac_rgb);
  if (mono_monitor_)
    for (uint32_t& c : t.colours) c = mono_monitor_level(c);
  return t;
}

}  // namespace pc
