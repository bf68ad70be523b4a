/*
 * Keeps each number in one GMP integer, set up by every constructor and freed by the destructor.
 * Values come in as 64-bit integers or decimal digits and leave as a 64-bit value, a double or
 * text. Subtraction stops at zero, so no operation here yields a negative and the conversions need
 * not handle a sign.
 */
#include "meter/tally.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zolva {

namespace {

// GMP's own unsigned long is 32 bits on Windows: 64-bit values go through
// import and export.
void set_u64(mpz_t z, std::uint64_t v) { mpz_import(z, 1, -1, sizeof v, 0, 0, &v); }

}  // namespace

Tally::Tally() { mpz_init(value_); }

Tally::Tally(std::uint64_t value) {
  mpz_init(value_);
  set_u64(value_, value);
}

Tally::Tally(const Tally& other) { mpz_init_set(value_, other.value_); }

Tally::Tally(Tally&& other) noexcept {
  mpz_init(value_);  // allocates nothing
  // The source receives the fresh zero, so it stays a valid tally.
  mpz_swap(value_, other.value_);
}

Tally& Tally::operator=(const Tally& other) {
  mpz_set(value_, other.value_);
  return *this;
}

Tally& Tally::operator=(Tally&& other) noexcept {
  // The source takes over this tally's old number and frees it in its own destructor.
  mpz_swap(value_, other.value_);
  return *this;
}

Tally::~Tally() { mpz_clear(value_); }

Tally Tally::from_digit_values(const std::vector<std::uint8_t>& digits) {
  Tally t;
  if (digits.empty()) return t;
  std::string text(digits.size(), '0');
  for (std::size_t i = 0; i < digits.size(); ++i) text[i] = static_cast<char>('0' + digits[i] % 10);
  mpz_set_str(t.value_, text.c_str(), 10);
  return t;
}

std::optional<Tally> Tally::from_decimal(std::string_view digits) {
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  Tally t;
  mpz_set_str(t.value_, std::string(digits).c_str(), 10);
  return t;
}

std::optional<std::uint64_t> Tally::to_u64() const {
  if (mpz_sizeinbase(value_, 2) > 64) return std::nullopt;
  // GMP exports no words for zero, so this start value is then the result.
  std::uint64_t v = 0;
  mpz_export(&v, nullptr, -1, sizeof v, 0, 0, value_);
  return v;
}

double Tally::to_double() const {
  if (auto small = to_u64()) return static_cast<double>(*small);
  // max_exponent is 1024, and a number of 1025 bits is at least 2^1024, past the largest double.
  if (mpz_sizeinbase(value_, 2) > static_cast<std::size_t>(std::numeric_limits<double>::max_exponent)) {
    return std::numeric_limits<double>::infinity();
  }
  return mpz_get_d(value_);
}

std::string Tally::to_string() const {
  // The base 10 size may be one too high, and mpz_get_str wants two more for a sign and the
  // terminator; the resize below cuts at the terminator.
  std::string out(mpz_sizeinbase(value_, 10) + 2, '\0');
  mpz_get_str(out.data(), 10, value_);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::string Tally::grouped() const { return group_digits(to_string()); }

Tally& Tally::operator+=(const Tally& other) {
  mpz_add(value_, value_, other.value_);
  return *this;
}

Tally operator*(const Tally& a, const Tally& b) {
  Tally r;
  mpz_mul(r.value_, a.value_, b.value_);
  return r;
}

Tally saturating_minus(const Tally& a, const Tally& b) {
  Tally r;
  if (mpz_cmp(a.value_, b.value_) > 0) mpz_sub(r.value_, a.value_, b.value_);
  return r;
}

Tally Tally::divided_by(std::uint64_t divisor) const {
  Tally d = divisor;
  Tally q;
  mpz_tdiv_q(q.value_, value_, d.value_);
  return q;
}

std::strong_ordering operator<=>(const Tally& a, const Tally& b) {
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
    // For "1234567", n is 7: commas go in before i = 1 (6 digits left) and i = 4 (3 left).
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace zolva
