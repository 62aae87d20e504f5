// Direct-colour word packing: the tables and the SSSE3 and AVX2 byte-shuffle paths.
//
// Each vector step spreads the components of 8 pixels (one 128-bit lane) over 16-bit
// lanes with byte shuffles, then applies the same drop, shift and keep as the tables,
// ((value >> drop) << shift) & keep, a field at bit 16 or beyond clearing its part as a
// table entry of 0 does. The three parts are OR'ed, as the table words are. The loads
// never reach past the last pixel of the step.
#include "viewer/display/scan_line_simd.h"

#include <algorithm>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIEWER_PACK_X86 1
#endif

namespace viewer::display_detail {

WordFields word_fields(const BankWindow& b, const ComponentOrder& co) {
  const std::array<uint8_t, 3> sizes{b.blue_mask_size, b.green_mask_size, b.red_mask_size};
  const std::array<uint8_t, 3> positions{b.blue_field_position, b.green_field_position,
                                         b.red_field_position};
  // Ranked by an insertion sort: equal positions keep blue, green, red order, so a layout
  // always packs the same way.
  std::array<int, 3> rank{0, 1, 2};
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && positions[rank[j]] < positions[rank[j - 1]]; --j)
      std::swap(rank[j], rank[j - 1]);
  WordFields f{};
  for (int r = 0; r < 3; ++r) {
    const int c = rank[r];
    WordField& w = f[c];
    w.source = co.on ? co.order[c] : static_cast<uint8_t>(c);
    w.drop = static_cast<uint8_t>(8 - std::min<uint8_t>(sizes[c], 8));
    w.shift = r == 0 ? 0 : positions[c];
    w.keep = r == 2 ? 0xFF00 : 0xFFFF;
  }
  return f;
}

namespace {

// Lane i of 16-bit lanes takes byte `first` of pixel i as its low byte and byte `second`
// (none when negative) as its high byte. For 8 pixels in two 16-byte pieces at bytes 0 and
// 8 (pixels 0-4 lie wholly in the first, 5-7 in the second; index 80h clears a byte):
void gather8(int first, int second, std::array<uint8_t, 16>& low, std::array<uint8_t, 16>& high) {
  low.fill(0x80);
  high.fill(0x80);
  for (int i = 0; i < 8; ++i) {
    for (int half = 0; half < 2; ++half) {
      const int k = half == 0 ? first : second;
      if (k < 0) continue;
      const int at = 3 * i + k;
      if (at < 16) low[2 * i + half] = static_cast<uint8_t>(at);
      else high[2 * i + half] = static_cast<uint8_t>(at - 8);
    }
  }
}

// The same for 32 pixels in two 64-byte pieces at bytes 0 and 32, as indices into the
// 128 bytes of both (the second from 64 on); a byte of no component gets index 0 and is
// cleared by the step's byte mask.
void gather32(int first, int second, std::array<uint8_t, 64>& wide) {
  wide.fill(0);
  for (int i = 0; i < 32; ++i) {
    for (int half = 0; half < 2; ++half) {
      const int k = half == 0 ? first : second;
      if (k < 0) continue;
      const int at = 3 * i + k;
      wide[2 * i + half] = static_cast<uint8_t>(at < 64 ? at : 64 + (at - 32));
    }
  }
}

}  // namespace

// The vector form of the three fields. Blue and green share one vector, blue in the low
// byte of each lane and green in the high byte; red has one to itself. A field is then
// ((value >> drop) << shift) & keep in a single shift by shift - drop (left when not
// negative; for green, which starts 8 bits up, by 8 less), then one mask clearing the
// bits below `shift` and those outside `keep`. The bits cleared are exactly those of the
// dropped part and, for green, all that blue leaves behind after the shift; so only blue
// needs its lane isolated first.
void build_word_tables(const WordFields& fields, DirectPacking& pk) {
  WordVectors& v = pk.vectors;
  v = WordVectors{};
  for (int c = 0; c < 3; ++c) {
    const WordField& w = fields[c];
    for (unsigned value = 0; value < 256; ++value) {
      const uint32_t word = w.shift >= 16 ? 0 : ((value >> w.drop) << w.shift) & w.keep;
      pk.word[c][value] = static_cast<uint16_t>(word);
    }
    pk.source[c] = w.source;
    const int distance = static_cast<int>(w.shift) - static_cast<int>(w.drop) - (c == 1 ? 8 : 0);
    if (distance >= 0) v.left = static_cast<uint8_t>(v.left | 1u << c);
    v.count[c] = static_cast<uint8_t>(std::min(distance >= 0 ? distance : -distance, 16));
    v.mask[c] = w.shift >= 16 ? 0 : static_cast<uint16_t>(w.keep & (0xFFFFu << w.shift));
  }
  gather8(fields[0].source, fields[1].source, v.pair_low, v.pair_high);
  gather8(fields[2].source, -1, v.single_low, v.single_high);
  gather32(fields[0].source, fields[1].source, v.pair_wide);
  gather32(fields[2].source, -1, v.single_wide);
}

namespace {

void pack_tables(const DirectPacking& pk, const uint8_t* s, uint32_t count, uint8_t* out) {
  const uint16_t* blue = pk.word[0].data();
  const uint16_t* green = pk.word[1].data();
  const uint16_t* red = pk.word[2].data();
  const uint8_t sb = pk.source[0], sg = pk.source[1], sr = pk.source[2];
  for (uint32_t i = 0; i < count; ++i, s += 3, out += 2) {
    const uint16_t word = static_cast<uint16_t>(blue[s[sb]] | green[s[sg]] | red[s[sr]]);
    out[0] = static_cast<uint8_t>(word);
    out[1] = static_cast<uint8_t>(word >> 8);
  }
}

#if defined(VIEWER_PACK_X86)

template <bool kLeft>
__attribute__((target("ssse3"))) inline __m128i shift_lanes(__m128i x, __m128i count) {
  if constexpr (kLeft) return _mm_sll_epi16(x, count);
  else return _mm_srl_epi16(x, count);
}

template <bool kLeft>
__attribute__((target("avx2"))) inline __m256i shift_lanes(__m256i x, __m128i count) {
  if constexpr (kLeft) return _mm256_sll_epi16(x, count);
  else return _mm256_srl_epi16(x, count);
}

__attribute__((target("ssse3"))) inline __m128i load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The same shuffle control in both 128-bit lanes.
__attribute__((target("avx2"))) inline __m256i both(const std::array<uint8_t, 16>& ctl) {
  return _mm256_broadcastsi128_si256(load16(ctl.data()));
}

// One instantiation for each of the eight layouts of directions, so that the loop holds
// no branch.
template <unsigned kLeft>
__attribute__((target("ssse3"))) uint32_t pack_ssse3(const WordVectors& plan, const uint8_t* s,
                                                     uint32_t count, uint8_t* out) {
  const __m128i pair_low = load16(plan.pair_low.data()), pair_high = load16(plan.pair_high.data());
  const __m128i single_low = load16(plan.single_low.data());
  const __m128i single_high = load16(plan.single_high.data());
  const __m128i n0 = _mm_cvtsi32_si128(plan.count[0]), n1 = _mm_cvtsi32_si128(plan.count[1]),
                n2 = _mm_cvtsi32_si128(plan.count[2]);
  const __m128i m0 = _mm_set1_epi16(static_cast<short>(plan.mask[0])),
                m1 = _mm_set1_epi16(static_cast<short>(plan.mask[1])),
                m2 = _mm_set1_epi16(static_cast<short>(plan.mask[2]));
  const __m128i low_byte = _mm_set1_epi16(0x00FF);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* p = s + i * 3;
    const __m128i low = load16(p), high = load16(p + 8);
    const __m128i pair = _mm_or_si128(_mm_shuffle_epi8(low, pair_low), _mm_shuffle_epi8(high, pair_high));
    const __m128i single =
        _mm_or_si128(_mm_shuffle_epi8(low, single_low), _mm_shuffle_epi8(high, single_high));
    const __m128i blue = _mm_and_si128(shift_lanes<(kLeft & 1) != 0>(_mm_and_si128(pair, low_byte), n0), m0);
    const __m128i green = _mm_and_si128(shift_lanes<(kLeft & 2) != 0>(pair, n1), m1);
    const __m128i red = _mm_and_si128(shift_lanes<(kLeft & 4) != 0>(single, n2), m2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), _mm_or_si128(_mm_or_si128(blue, green), red));
  }
  return i;
}

// 16 pixels (48 bytes) a step: the lower 128-bit lane takes pixels 0-7 and the upper
// pixels 8-15, each lane with the same two overlapping 16-byte pieces as the SSSE3 path.
template <unsigned kLeft>
__attribute__((target("avx2"))) uint32_t pack_avx2(const WordVectors& plan, const uint8_t* s,
                                                   uint32_t count, uint8_t* out) {
  const __m256i pair_low = both(plan.pair_low), pair_high = both(plan.pair_high);
  const __m256i single_low = both(plan.single_low), single_high = both(plan.single_high);
  const __m128i n0 = _mm_cvtsi32_si128(plan.count[0]), n1 = _mm_cvtsi32_si128(plan.count[1]),
                n2 = _mm_cvtsi32_si128(plan.count[2]);
  const __m256i m0 = _mm256_set1_epi16(static_cast<short>(plan.mask[0])),
                m1 = _mm256_set1_epi16(static_cast<short>(plan.mask[1])),
                m2 = _mm256_set1_epi16(static_cast<short>(plan.mask[2]));
  const __m256i low_byte = _mm256_set1_epi16(0x00FF);
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const uint8_t* p = s + i * 3;
    // Three 32-byte loads, 8 apart, hold every pair: the low lane of the first two and the
    // high lane of the last two.
    const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i at8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
    const __m256i at16 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16));
    const __m256i low = _mm256_blend_epi32(at0, at8, 0xF0), high = _mm256_blend_epi32(at8, at16, 0xF0);
    const __m256i pair =
        _mm256_or_si256(_mm256_shuffle_epi8(low, pair_low), _mm256_shuffle_epi8(high, pair_high));
    const __m256i single = _mm256_or_si256(_mm256_shuffle_epi8(low, single_low),
                                           _mm256_shuffle_epi8(high, single_high));
    const __m256i blue =
        _mm256_and_si256(shift_lanes<(kLeft & 1) != 0>(_mm256_and_si256(pair, low_byte), n0), m0);
    const __m256i green = _mm256_and_si256(shift_lanes<(kLeft & 2) != 0>(pair, n1), m1);
    const __m256i red = _mm256_and_si256(shift_lanes<(kLeft & 4) != 0>(single, n2), m2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 2),
                        _mm256_or_si256(_mm256_or_si256(blue, green), red));
  }
  return i;
}

template <bool kLeft>
__attribute__((target("avx512f,avx512bw"))) inline __m512i shift_lanes(__m512i x, __m128i count) {
  if constexpr (kLeft) return _mm512_sll_epi16(x, count);
  else return _mm512_srl_epi16(x, count);
}

// 32 pixels (96 bytes) a step from two 64-byte loads 32 apart, each lane gathered from
// both by one two-source byte permute.
template <unsigned kLeft>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint32_t pack_avx512(
    const WordVectors& plan, const uint8_t* s, uint32_t count, uint8_t* out) {
  const __m512i pair_at = _mm512_loadu_si512(plan.pair_wide.data());
  const __m512i single_at = _mm512_loadu_si512(plan.single_wide.data());
  const __m128i n0 = _mm_cvtsi32_si128(plan.count[0]), n1 = _mm_cvtsi32_si128(plan.count[1]),
                n2 = _mm_cvtsi32_si128(plan.count[2]);
  const __m512i m0 = _mm512_set1_epi16(static_cast<short>(plan.mask[0])),
                m1 = _mm512_set1_epi16(static_cast<short>(plan.mask[1])),
                m2 = _mm512_set1_epi16(static_cast<short>(plan.mask[2]));
  constexpr __mmask64 kLowBytes = 0x5555555555555555ull;
  uint32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const uint8_t* p = s + i * 3;
    const __m512i first = _mm512_loadu_si512(p), second = _mm512_loadu_si512(p + 32);
    const __m512i pair = _mm512_permutex2var_epi8(first, pair_at, second);
    const __m512i single = _mm512_maskz_permutex2var_epi8(kLowBytes, first, single_at, second);
    const __m512i blue = _mm512_and_si512(
        shift_lanes<(kLeft & 1) != 0>(_mm512_maskz_mov_epi8(kLowBytes, pair), n0), m0);
    const __m512i green = _mm512_and_si512(shift_lanes<(kLeft & 2) != 0>(pair, n1), m1);
    const __m512i red = _mm512_and_si512(shift_lanes<(kLeft & 4) != 0>(single, n2), m2);
    _mm512_storeu_si512(out + i * 2, _mm512_or_si512(_mm512_or_si512(blue, green), red));
  }
  return i;
}

using PackRun = uint32_t (*)(const WordVectors&, const uint8_t*, uint32_t, uint8_t*);

template <unsigned... kLeft>
constexpr std::array<PackRun, 8> ssse3_runs(std::integer_sequence<unsigned, kLeft...>) {
  return {&pack_ssse3<kLeft>...};
}
template <unsigned... kLeft>
constexpr std::array<PackRun, 8> avx2_runs(std::integer_sequence<unsigned, kLeft...>) {
  return {&pack_avx2<kLeft>...};
}
template <unsigned... kLeft>
constexpr std::array<PackRun, 8> avx512_runs(std::integer_sequence<unsigned, kLeft...>) {
  return {&pack_avx512<kLeft>...};
}
constexpr auto kSsse3Runs = ssse3_runs(std::make_integer_sequence<unsigned, 8>{});
constexpr auto kAvx2Runs = avx2_runs(std::make_integer_sequence<unsigned, 8>{});
constexpr auto kAvx512Runs = avx512_runs(std::make_integer_sequence<unsigned, 8>{});

#endif

}  // namespace

bool pack_path_runs(PackPath path) {
  switch (path) {
    case PackPath::Tables: return true;
#if defined(VIEWER_PACK_X86)
    case PackPath::Ssse3: return __builtin_cpu_supports("ssse3");
    case PackPath::Avx2: return __builtin_cpu_supports("avx2");
    case PackPath::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vbmi");
#else
    case PackPath::Ssse3:
    case PackPath::Avx2:
    case PackPath::Avx512: return false;
#endif
  }
  return false;
}

PackPath fastest_pack_path() {
  if (pack_path_runs(PackPath::Avx512)) return PackPath::Avx512;
  if (pack_path_runs(PackPath::Avx2)) return PackPath::Avx2;
  if (pack_path_runs(PackPath::Ssse3)) return PackPath::Ssse3;
  return PackPath::Tables;
}

void pack_words(const DirectPacking& pk, PackPath path, const uint8_t* source, uint32_t count,
                uint8_t* out) {
  uint32_t done = 0;
#if defined(VIEWER_PACK_X86)
  if (path != PackPath::Tables && count >= 8) {
    const WordVectors& plan = pk.vectors;
    if (path == PackPath::Avx512) done = kAvx512Runs[plan.left](plan, source, count, out);
    // Each narrower step takes what the wider one leaves.
    if (path == PackPath::Avx512 || path == PackPath::Avx2)
      done += kAvx2Runs[plan.left](plan, source + done * 3, count - done, out + done * 2);
    done += kSsse3Runs[plan.left](plan, source + done * 3, count - done, out + done * 2);
  }
#else
  static_cast<void>(path);
#endif
  pack_tables(pk, source + done * 3, count - done, out + done * 2);
}

}  // namespace viewer::display_detail
