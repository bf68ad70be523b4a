/*
 * Arithmetic, comparison and text conversion for unbounded non-negative integers that stay in a
 * 64-bit word while they fit and move to a GMP integer beyond. Operators try the word path first
 * and build GMP temporaries only when an operand is big or the result overflows. Results that may
 * have shrunk go through take(), which picks the form again. Comparison relies on this, since it
 * ranks a big tally above a small one without looking at digits.
 */
#include "meter/tally.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zolva {

namespace {

// GMP's own unsigned long is 32 bits on Windows: 64-bit values go through
// import and export.
void set_u64(mpz_t z, std::uint64_t v) { mpz_import(z, 1, -1, sizeof v, 0, 0, &v); }

}  // namespace

void Tally::steal(Tally& other) noexcept {
  mpz_init(value_);  // allocates nothing
  mpz_swap(value_, other.value_);
  mpz_clear(other.value_);
  other.big_ = false;
  other.small_ = 0;
}

void Tally::make_big() {
  mpz_init(value_);
  set_u64(value_, small_);
  big_ = true;
}

// z must be initialised and is cleared on both paths, so the caller must not clear it again. A
// 64-bit number such as 2^64 - 1 becomes a word, while 2^64 needs 65 bits and stays big. For zero
// mpz_export writes nothing, which is why v starts at 0.
void Tally::take(mpz_t z) {
  if (mpz_sizeinbase(z, 2) <= 64) {
    std::uint64_t v = 0;
    mpz_export(&v, nullptr, -1, sizeof v, 0, 0, z);
    mpz_clear(z);
    if (big_) mpz_clear(value_);
    big_ = false;
    small_ = v;
    return;
  }
  if (!big_) mpz_init(value_);
  mpz_swap(value_, z);
  mpz_clear(z);
  big_ = true;
  small_ = 0;
}

Tally& Tally::operator=(const Tally& other) {
  if (this == &other) return *this;
  if (other.big_) {
    if (!big_) mpz_init(value_);
    mpz_set(value_, other.value_);
  } else if (big_) {
    mpz_clear(value_);
  }
  big_ = other.big_;
  small_ = other.small_;
  return *this;
}

Tally& Tally::operator=(Tally&& other) noexcept {
  if (this == &other) return *this;
  // The old number has to go first: steal() initialises value_ without clearing it, so its memory
  // would leak.
  if (big_) mpz_clear(value_);
  big_ = other.big_;
  small_ = other.small_;
  if (big_) steal(other);
  return *this;
}

namespace {

// A tally's value as GMP reads it: its own, or `scratch` initialised to the
// small value (then the caller clears it).
const __mpz_struct* gmp_view(bool big, const mpz_t own, std::uint64_t small, mpz_t scratch) {
  if (big) return own;
  mpz_init(scratch);
  set_u64(scratch, small);
  return scratch;
}

}  // namespace

Tally Tally::from_digit_values(const std::vector<std::uint8_t>& digits) {
  Tally t;
  // Nineteen digits reach at most 10^19 - 1, below 2^64 (about 1.8 * 10^19), so the loop cannot
  // overflow; twenty digits could.
  if (digits.size() <= 19) {
    for (const std::uint8_t d : digits) t.small_ = t.small_ * 10 + d % 10;
    return t;
  }
  std::string text(digits.size(), '0');
  for (std::size_t i = 0; i < digits.size(); ++i) text[i] = static_cast<char>('0' + digits[i] % 10);
  mpz_t z;
  mpz_init_set_str(z, text.c_str(), 10);
  t.take(z);
  return t;
}

std::optional<Tally> Tally::from_decimal(std::string_view digits) {
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  Tally t;
  if (digits.size() <= 19) {
    for (const char c : digits) t.small_ = t.small_ * 10 + static_cast<std::uint64_t>(c - '0');
    return t;
  }
  mpz_t z;
  mpz_init_set_str(z, std::string(digits).c_str(), 10);
  t.take(z);
  return t;
}

std::optional<std::uint64_t> Tally::to_u64() const {
  if (big_) return std::nullopt;
  return small_;
}

double Tally::to_double() const {
  if (!big_) return static_cast<double>(small_);
  // A number of more than 1024 bits is at least 2^1024, beyond the double range. At exactly 1024
  // bits mpz_get_d truncates, so the result stays finite.
  if (mpz_sizeinbase(value_, 2) > static_cast<std::size_t>(std::numeric_limits<double>::max_exponent)) {
    return std::numeric_limits<double>::infinity();
  }
  return mpz_get_d(value_);
}

std::string Tally::to_string() const {
  if (!big_) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, small_);
    return std::string(digits, end);
  }
  // mpz_sizeinbase may be one too high in base 10, and mpz_get_str wants two more bytes for a sign
  // and the terminator; the resize then cuts to the real length.
  std::string out(mpz_sizeinbase(value_, 10) + 2, '\0');
  mpz_get_str(out.data(), 10, value_);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::string Tally::grouped() const { return group_digits(to_string()); }

Tally& Tally::operator+=(const Tally& other) {
  if (!big_ && !other.big_ && !__builtin_add_overflow(small_, other.small_, &small_)) return *this;
  // The sum outgrew 64 bits (small_ then holds it modulo 2^64) or one side already had.
  if (!big_) {
    if (!other.big_) {
      // The wrapped word lacks exactly 2^64, which setting bit 64 puts back: (2^64 - 1) + 2 wraps
      // to 1 and becomes 2^64 + 1.
      mpz_init(value_);
      set_u64(value_, small_);
      mpz_setbit(value_, 64);
      big_ = true;
      small_ = 0;
      return *this;
    }
    // Here other is big, so the overflow test above was skipped and small_ still holds the
    // unchanged left operand.
    make_big();
    small_ = 0;
  }
  if (other.big_) {
    mpz_add(value_, value_, other.value_);
  } else {
    mpz_t b;
    mpz_init(b);
    set_u64(b, other.small_);
    mpz_add(value_, value_, b);
    mpz_clear(b);
  }
  return *this;
}

Tally operator*(const Tally& a, const Tally& b) {
  Tally r;
  if (!a.big_ && !b.big_ && !__builtin_mul_overflow(a.small_, b.small_, &r.small_)) return r;
  r.small_ = 0;
  mpz_t x, y, z;
  const __mpz_struct* xa = gmp_view(a.big_, a.value_, a.small_, x);
  const __mpz_struct* yb = gmp_view(b.big_, b.value_, b.small_, y);
  mpz_init(z);
  mpz_mul(z, xa, yb);
  // gmp_view initialised x only for a small operand; for a big one x was never touched and must
  // not be cleared.
  if (!a.big_) mpz_clear(x);
  if (!b.big_) mpz_clear(y);
  r.take(z);
  return r;
}

Tally saturating_minus(const Tally& a, const Tally& b) {
  if (!a.big_ && !b.big_) return a.small_ > b.small_ ? Tally{a.small_ - b.small_} : Tally{};
  if (a <= b) return Tally{};
  // a is big here: b is smaller.
  mpz_t y, z;
  const __mpz_struct* yb = gmp_view(b.big_, b.value_, b.small_, y);
  mpz_init(z);
  mpz_sub(z, a.value_, yb);
  if (!b.big_) mpz_clear(y);
  Tally r;
  // The difference may fit a word again: (2^64 + 5) - 10 is stored small.
  r.take(z);
  return r;
}

Tally Tally::divided_by(std::uint64_t divisor) const {
  if (!big_) return Tally{small_ / divisor};
  mpz_t d, q;
  mpz_init(d);
  set_u64(d, divisor);
  mpz_init(q);
  mpz_tdiv_q(q, value_, d);
  mpz_clear(d);
  Tally r;
  r.take(q);
  return r;
}

std::strong_ordering Tally::compare_big(const Tally& a, const Tally& b) {
  // A big tally exceeds every small one.
  if (!a.big_) return std::strong_ordering::less;
  // Needs at least one big operand, as operator<=> ensures; two small ones would have come out as
  // less above.
  if (!b.big_) return std::strong_ordering::greater;
  const int c = mpz_cmp(a.value_, b.value_);
  return c < 0   ? std::strong_ordering::less
         : c > 0 ? std::strong_ordering::greater
                 : std::strong_ordering::equal;
}

std::string group_digits(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: of seven digits, before index
    // 1 (six left) and index 4 (three left).
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace zolva
