// Direct-colour word packing: the tables and the SSSE3, AVX2 and AVX-512 vector paths.
//
// The general vector step spreads the components of 8 pixels (one 128-bit lane) over
// 16-bit lanes with byte shuffles, then applies the same drop, shift and keep as the
// tables, ((value >> drop) << shift) & keep, a field at bit 16 or beyond clearing its part
// as a table entry of 0 does. The three parts are OR'ed, as the table words are.
//
// Where the fields land on disjoint bits (every layout a real 15 or 16-bit mode has), OR
// is the same as +, and the AVX2 step instead puts one pixel in each 32-bit lane with a
// single shuffle and moves all three fields into place with two multiply-adds: fewer
// operations than the shifts and masks, which is what bounds the step's speed.
//
// The loads never reach past the last pixel of the step.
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

// The sum form (WordVectors::sums). Bit j of a component's source byte goes to bit
// j + shift - drop of the word when j is not dropped, lands below bit 16 and is one the
// field keeps; those source bits are the component's `keep`. With no word bit reached
// twice, the word is the sum over components of (byte & keep) * 2^(shift - drop). All
// of it is worked out `down` bits higher, so that no power is negative, and shifted back
// at the end.
//
// In each 32-bit lane the pixel's bytes are [x, y, alone, 0]. A multiply-add of unsigned
// bytes by signed bytes (at most 64) gives x * 2^bx + y * 2^by and alone * 2^bz as two
// 16-bit sums (at most 2 * 255 * 64, so never saturated), and a multiply-add of those by
// signed words (at most 2^14) their 32-bit total. A layout whose powers do not split so
// keeps the general step.
void build_sums(const WordFields& fields, WordVectors& v) {
  std::array<uint8_t, 3> keep{};
  std::array<int, 3> at{};
  uint32_t landed = 0;
  int lowest = 0;
  for (int c = 0; c < 3; ++c) {
    const WordField& w = fields[c];
    if (w.shift >= 16) continue;
    at[c] = static_cast<int>(w.shift) - static_cast<int>(w.drop);
    for (int j = w.drop; j < 8; ++j) {
      const int bit = j + at[c];
      if (bit >= 16 || ((w.keep >> bit) & 1) == 0) continue;
      if ((landed >> bit) & 1) return;  // overlapping fields: the general step
      landed |= 1u << bit;
      keep[c] = static_cast<uint8_t>(keep[c] | 1 << j);
    }
    if (keep[c] != 0) lowest = std::min(lowest, at[c]);
  }
  const int down = -lowest;
  // The byte and word powers for the components in one 16-bit sum (a second of -1: none),
  // or false when they do not fit.
  const auto split = [&](int first, int second, int& word, std::array<int, 3>& byte) {
    int common = 14;
    for (int c : {first, second})
      if (c >= 0 && keep[c] != 0) common = std::min(common, at[c] + down);
    word = common;
    for (int c : {first, second}) {
      if (c < 0 || keep[c] == 0) continue;
      byte[c] = at[c] + down - common;
      if (byte[c] > 6) return false;
    }
    return true;
  };
  for (int alone = 2; alone >= 0; --alone) {
    const int x = alone == 0 ? 1 : 0, y = alone == 2 ? 1 : 2;
    std::array<int, 3> byte{};
    int pair_word = 0, alone_word = 0;
    if (!split(x, y, pair_word, byte) || !split(alone, -1, alone_word, byte)) continue;
    const std::array<int, 3> lane{x, y, alone};  // component in lane byte b
    for (int k = 0; k < 4; ++k) {
      for (int b = 0; b < 4; ++b) {
        const bool used = b < 3 && keep[lane[b]] != 0;
        const int at_byte = 3 * k + (used ? fields[lane[b]].source : 0);
        v.spread[4 * k + b] = used ? static_cast<uint8_t>(at_byte) : 0x80;
        v.spread_late[4 * k + b] = used ? static_cast<uint8_t>(at_byte + 4) : 0x80;
      }
    }
    v.spread_keep = 0;
    v.byte_factor = 0;
    for (int b = 0; b < 3; ++b) {
      const int c = lane[b];
      if (keep[c] == 0) continue;
      v.spread_keep |= static_cast<uint32_t>(keep[c]) << (8 * b);
      v.byte_factor |= (1u << byte[c]) << (8 * b);
    }
    v.pair_factor = 1u << pair_word | (1u << alone_word) << 16;
    v.sum_shift = static_cast<uint8_t>(down);
    v.sums = true;
    return;
  }
}

}  // namespace

// The vector form of the three fields. Blue and green share one vector, blue in the low
// byte of each lane and green in the high byte; red has one to itself. A field is then
// ((value >> drop) << shift) & keep in a single shift by shift - drop (left when not
// negative; for green, which starts 8 bits up, by 8 less), then one mask: the bits any
// value of the component can set, which is the OR of its table. Neither the dropped bits
// nor the other byte of the lane can reach those: after the shift the dropped bits lie
// below `shift`, green's byte lies above all of blue's bits and blue's byte below all of
// green's.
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
    v.mask[c] = 0;
    for (const uint16_t word : pk.word[c]) v.mask[c] = static_cast<uint16_t>(v.mask[c] | word);
  }
  gather8(fields[0].source, fields[1].source, v.pair_low, v.pair_high);
  gather8(fields[2].source, -1, v.single_low, v.single_high);
  gather32(fields[0].source, fields[1].source, v.pair_wide);
  gather32(fields[2].source, -1, v.single_wide);
  build_sums(fields, v);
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
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t* p = s + i * 3;
    const __m128i low = load16(p), high = load16(p + 8);
    const __m128i pair = _mm_or_si128(_mm_shuffle_epi8(low, pair_low), _mm_shuffle_epi8(high, pair_high));
    const __m128i single =
        _mm_or_si128(_mm_shuffle_epi8(low, single_low), _mm_shuffle_epi8(high, single_high));
    const __m128i blue = _mm_and_si128(shift_lanes<(kLeft & 1) != 0>(pair, n0), m0);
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
    const __m256i blue = _mm256_and_si256(shift_lanes<(kLeft & 1) != 0>(pair, n0), m0);
    const __m256i green = _mm256_and_si256(shift_lanes<(kLeft & 2) != 0>(pair, n1), m1);
    const __m256i red = _mm256_and_si256(shift_lanes<(kLeft & 4) != 0>(single, n2), m2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 2),
                        _mm256_or_si256(_mm256_or_si256(blue, green), red));
  }
  return i;
}

// The sum form, 16 pixels a step, each 128-bit lane taking 4 pixels from the 16 bytes at
// its piece. The first vector holds pixels 0-3 and 8-11, the second 4-7 and 12-15, so
// that the final pack, which works lane by lane, puts all 16 in order. The last piece is
// read from byte 32, its pixels from byte 4 on, so that no load passes the step's 48 bytes.
// Two 16-byte pieces as the lower and upper lane. Broadcast loads and a blend measured a
// little faster than inserting the upper lane.
__attribute__((target("avx2"))) inline __m256i pieces(const uint8_t* lower, const uint8_t* upper) {
  return _mm256_blend_epi32(_mm256_broadcastsi128_si256(load16(lower)),
                            _mm256_broadcastsi128_si256(load16(upper)), 0xF0);
}

__attribute__((target("avx2"))) inline __m256i lane_words(__m256i pixels, __m256i keep,
                                                          __m256i bytes, __m256i pairs,
                                                          __m128i down) {
  const __m256i sums = _mm256_maddubs_epi16(_mm256_and_si256(pixels, keep), bytes);
  return _mm256_srl_epi32(_mm256_madd_epi16(sums, pairs), down);
}

__attribute__((target("avx2"))) uint32_t pack_avx2_sums(const WordVectors& plan, const uint8_t* s,
                                                        uint32_t count, uint8_t* out) {
  const __m256i early = both(plan.spread);
  const __m256i late = _mm256_inserti128_si256(early, load16(plan.spread_late.data()), 1);
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(plan.spread_keep));
  const __m256i bytes = _mm256_set1_epi32(static_cast<int>(plan.byte_factor));
  const __m256i pairs = _mm256_set1_epi32(static_cast<int>(plan.pair_factor));
  const __m128i down = _mm_cvtsi32_si128(plan.sum_shift);
  const uint32_t steps = count / 16;
  const uint8_t* const end = s + steps * 48;
  for (const uint8_t* p = s; p != end; p += 48, out += 32) {
    const __m256i first = pieces(p, p + 24), second = pieces(p + 12, p + 32);
    const __m256i low = lane_words(_mm256_shuffle_epi8(first, early), keep, bytes, pairs, down);
    const __m256i high = lane_words(_mm256_shuffle_epi8(second, late), keep, bytes, pairs, down);
    // Every lane's word is below 2^16, so the saturating pack keeps it as it is.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi32(low, high));
  }
  return steps * 16;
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
    const __m512i blue = _mm512_and_si512(shift_lanes<(kLeft & 1) != 0>(pair, n0), m0);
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

namespace {

PackPath pick_pack_path() {
  // A build with VIEWER_PACK_NO_AVX512 defined measures the AVX2 path on a processor
  // that has both.
#if !defined(VIEWER_PACK_NO_AVX512)
  if (pack_path_runs(PackPath::Avx512)) return PackPath::Avx512;
#endif
  if (pack_path_runs(PackPath::Avx2)) return PackPath::Avx2;
  if (pack_path_runs(PackPath::Ssse3)) return PackPath::Ssse3;
  return PackPath::Tables;
}

}  // namespace

// Asked for every line: the processor is asked only once.
PackPath fastest_pack_path() {
  static const PackPath fastest = pick_pack_path();
  return fastest;
}

void pack_words(const DirectPacking& pk, PackPath path, const uint8_t* source, uint32_t count,
                uint8_t* out) {
  uint32_t done = 0;
#if defined(VIEWER_PACK_X86)
  // Each narrower step takes what the wider one leaves, and is only called when that is
  // at least one step: at a few thousand pixels a line, even setting up the constants of
  // a step with nothing to do shows in the line's time.
  const WordVectors& plan = pk.vectors;
  if (path == PackPath::Avx512 && count >= 32)
    done = kAvx512Runs[plan.left](plan, source, count, out);
  if ((path == PackPath::Avx512 || path == PackPath::Avx2) && count - done >= 16)
    done += (plan.sums ? pack_avx2_sums : kAvx2Runs[plan.left])(plan, source + done * 3,
                                                                count - done, out + done * 2);
  if (path != PackPath::Tables && count - done >= 8)
    done += kSsse3Runs[plan.left](plan, source + done * 3, count - done, out + done * 2);
#else
  static_cast<void>(path);
#endif
  pack_tables(pk, source + done * 3, count - done, out + done * 2);
}

}  // namespace viewer::display_detail
