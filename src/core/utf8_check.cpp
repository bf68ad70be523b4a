#include "core/utf8_check.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZOLVA_UTF8_AVX2 1
#endif

namespace zolva {
namespace {

// Length of the well-formed sequence whose lead byte is s[i], or 0.
std::size_t sequence_length(const unsigned char* s, std::size_t n, std::size_t i) {
  const unsigned char b0 = s[i];
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + need >= n) return 0;
  if (s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (std::size_t k = 2; k <= need; ++k)
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  return need + 1;
}

#ifdef ZOLVA_UTF8_AVX2

// The lookup method of Keiser and Lemire ("Validating UTF-8 in less than one
// instruction per byte", 2021): three 16-entry tables, indexed by the high
// and low nibble of each byte's predecessor and the high nibble of the byte,
// hold a bit for each kind of error that pair can begin; a pair is wrong when
// all three agree on a bit. Two continuation bytes in a row are right exactly
// where the byte two or three back is a three- or four-byte lead.
constexpr std::uint8_t kTooShort = 1 << 0;      // lead, then no continuation
constexpr std::uint8_t kTooLong = 1 << 1;       // ASCII, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;     // E0 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;      // F4 90..BF, F5..FF
constexpr std::uint8_t kSurrogate = 1 << 4;     // ED A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;     // C0, C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr std::uint8_t kOverlong4 = 1 << 6;     // F0 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("avx2"))) inline __m256i table(std::uint8_t t0, std::uint8_t t1, std::uint8_t t2,
                                                     std::uint8_t t3, std::uint8_t t4, std::uint8_t t5,
                                                     std::uint8_t t6, std::uint8_t t7, std::uint8_t t8,
                                                     std::uint8_t t9, std::uint8_t t10, std::uint8_t t11,
                                                     std::uint8_t t12, std::uint8_t t13, std::uint8_t t14,
                                                     std::uint8_t t15) {
  const __m128i half = _mm_setr_epi8(
      static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
      static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
      static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
      static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14), static_cast<char>(t15));
  return _mm256_broadcastsi128_si256(half);
}

struct Avx2Checker {
  __m256i error = _mm256_setzero_si256();
  __m256i previous = _mm256_setzero_si256();
  __m256i previous_incomplete = _mm256_setzero_si256();

  __m256i byte1_high, byte1_low, byte2_high, nibble_mask, incomplete_max;

  __attribute__((target("avx2"))) Avx2Checker() {
    byte1_high =
        table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
              kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
              kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    constexpr std::uint8_t kAbove4 = kCarry | kTooLarge | kTooLarge1000;
    byte1_low = table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                      kCarry | kTooLarge, kAbove4, kAbove4, kAbove4, kAbove4, kAbove4, kAbove4, kAbove4,
                      kAbove4, kAbove4 | kSurrogate, kAbove4, kAbove4);
    constexpr std::uint8_t kCont = kTooLong | kOverlong2 | kTwoConts;
    byte2_high = table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                       kCont | kOverlong3 | kTooLarge1000 | kOverlong4, kCont | kOverlong3 | kTooLarge,
                       kCont | kSurrogate | kTooLarge, kCont | kSurrogate | kTooLarge, kTooShort, kTooShort,
                       kTooShort, kTooShort);
    nibble_mask = _mm256_set1_epi8(0x0F);
    // A block may not end inside a sequence: its last three bytes stay
    // below a four-, three- and two-byte lead respectively.
    incomplete_max = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                      static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  }

  // The bytes of `input` shifted by n against those of `previous` before them.
  template <int N>
  __attribute__((target("avx2"))) static __m256i prev(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
  }

  // A run of ASCII ending in `last`: only a sequence left open before it is wrong.
  __attribute__((target("avx2"))) void ascii(__m256i last) {
    error = _mm256_or_si256(error, previous_incomplete);
    previous = last;
    previous_incomplete = _mm256_setzero_si256();
  }

  // No shortcut for an ASCII block here: in chat text, blocks of markup and
  // of Japanese alternate, and a branch on each costs more than the check
  // it would spare.
  __attribute__((target("avx2"))) void block(__m256i input) {
    const __m256i prev1 = prev<1>(input, previous);
    const __m256i high1 =
        _mm256_shuffle_epi8(byte1_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble_mask));
    const __m256i low1 = _mm256_shuffle_epi8(byte1_low, _mm256_and_si256(prev1, nibble_mask));
    const __m256i high2 =
        _mm256_shuffle_epi8(byte2_high, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble_mask));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(high1, low1), high2);
    const __m256i prev2 = prev<2>(input, previous);
    const __m256i prev3 = prev<3>(input, previous);
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must_continue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    error = _mm256_or_si256(error, _mm256_xor_si256(must_continue, special));
    previous_incomplete = _mm256_subs_epu8(input, incomplete_max);
    previous = input;
  }
};

__attribute__((target("avx2"))) inline __m256i load(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) bool well_formed_avx2(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  Avx2Checker checker;
  std::size_t i = 0;
  // Long runs of ASCII (a hostile line) are passed over four blocks at a
  // time; a chat line is too short for that to pay.
  for (; n >= 512 && i + 128 <= n; i += 128) {
    const __m256i a = load(s + i), b = load(s + i + 32), c = load(s + i + 64), d = load(s + i + 96);
    if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d))) == 0) {
      checker.ascii(d);
      continue;
    }
    checker.block(a);
    checker.block(b);
    checker.block(c);
    checker.block(d);
  }
  for (; i + 32 <= n; i += 32) checker.block(load(s + i));
  if (i < n && n >= 64) {
    // The last 32 bytes again, after the 32 before them: bytes checked twice
    // get the same answer, and nothing is read past the end.
    checker.previous = load(s + n - 64);
    checker.block(load(s + n - 32));
  } else if (i < n) {
    // The rest padded with NUL bytes, which close nothing: a sequence cut
    // off at the end fails as one followed by ASCII.
    alignas(32) unsigned char last[32] = {};
    std::memcpy(last, s + i, n - i);
    checker.block(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
  }
  checker.error = _mm256_or_si256(checker.error, checker.previous_incomplete);
  return _mm256_testz_si256(checker.error, checker.error) != 0;
}

bool detect_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

bool utf8_is_well_formed_portable(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: a chat line is mostly markup.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    // Kana and most kanji: a lead byte whose second byte may be any
    // continuation byte (E0 and ED restrict it; they take the long way).
    if (s[i] >= 0xE1 && s[i] <= 0xEF && s[i] != 0xED && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const std::size_t len = sequence_length(s, n, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool utf8_check_uses_avx2() {
#ifdef ZOLVA_UTF8_AVX2
  static const bool has = detect_avx2();
  return has;
#else
  return false;
#endif
}

bool utf8_is_well_formed(std::string_view text) {
#ifdef ZOLVA_UTF8_AVX2
  // Short texts cost more to set up than to walk.
  if (text.size() >= 16 && utf8_check_uses_avx2()) return well_formed_avx2(text);
#endif
  return utf8_is_well_formed_portable(text);
}

}  // namespace zolva
