#pragma once
// A whole non-negative number without an upper bound. Amounts come from chat
// that any player can write, so a tally never wraps around or saturates, and
// its arithmetic and decimal forms stay quick for numbers of millions of
// digits (GMP's multiplication and conversions are sub-quadratic). Nearly
// every tally fits 64 bits: it is then kept as a plain word, and GMP takes
// over only beyond, so a meter's sums and its breakdown maps' comparisons
// cost no call or allocation.
#include <gmp.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolva {

class Tally {
 public:
  Tally() = default;
  Tally(std::uint64_t value) : small_(value) {}  // NOLINT: implicit, so small constants read naturally
  Tally(const Tally& other) : small_(other.small_), big_(other.big_) {
    if (big_) mpz_init_set(value_, other.value_);
  }
  Tally(Tally&& other) noexcept : small_(other.small_), big_(other.big_) {
    if (big_) steal(other);
  }
  Tally& operator=(const Tally& other);
  Tally& operator=(Tally&& other) noexcept;
  ~Tally() {
    if (big_) mpz_clear(value_);
  }

  // Digit values 0-9, most significant first; an empty list is 0.
  static Tally from_digit_values(const std::vector<std::uint8_t>& digits);

  // A plain run of decimal digits (leading zeros allowed); nullopt for
  // anything else, an empty text included.
  static std::optional<Tally> from_decimal(std::string_view digits);

  bool is_zero() const { return !big_ && small_ == 0; }
  std::optional<std::uint64_t> to_u64() const;
  // Nearest double for numbers up to 2^64, close beyond; +infinity past the double range.
  double to_double() const;

  std::string to_string() const;  // plain decimal
  std::string grouped() const;    // "," between every three digits from the right

  Tally& operator+=(const Tally& other);
  friend Tally operator+(Tally a, const Tally& b) { return a += b; }
  friend Tally operator*(const Tally& a, const Tally& b);
  // a - b, or 0 when b is the larger: a tally never goes below zero.
  friend Tally saturating_minus(const Tally& a, const Tally& b);
  // Quotient truncated toward zero; divisor must not be 0.
  Tally divided_by(std::uint64_t divisor) const;

  friend bool operator==(const Tally& a, const Tally& b) {
    if (!a.big_ && !b.big_) return a.small_ == b.small_;
    return a.big_ == b.big_ && mpz_cmp(a.value_, b.value_) == 0;
  }
  friend std::strong_ordering operator<=>(const Tally& a, const Tally& b) {
    if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
    return compare_big(a, b);
  }

 private:
  static std::strong_ordering compare_big(const Tally& a, const Tally& b);
  // Holds `z` (which it clears) in the form that fits it.
  void take(mpz_t z);
  // value_ of a tally that is not big_ yet, holding small_.
  void make_big();
  // Takes over other's value_ (this one's is not initialised); other becomes 0.
  void steal(Tally& other) noexcept;

  // A value that fits 64 bits is always small_, so each value has one form.
  std::uint64_t small_ = 0;
  bool big_ = false;
  mpz_t value_;  // the value, initialised only while big_; never negative
};

Tally saturating_minus(const Tally& a, const Tally& b);

// Groups a plain run of decimal digits: "1234567" -> "1,234,567".
std::string group_digits(std::string_view digits);

}  // namespace zolva
