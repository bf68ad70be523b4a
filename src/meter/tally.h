#pragma once
// A whole non-negative number without an upper bound. Amounts come from chat
// that any player can write, so a tally never wraps around or saturates.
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
  Tally(std::uint64_t value);  // NOLINT: implicit, so small constants read naturally

  // Digit values 0-9, most significant first; an empty list is 0.
  static Tally from_digit_values(const std::vector<std::uint8_t>& digits);

  bool is_zero() const { return limbs_.empty(); }
  std::optional<std::uint64_t> to_u64() const;
  // Nearest double for numbers up to 2^64, close beyond; +infinity past the double range.
  double to_double() const;

  std::string to_string() const;  // plain decimal
  std::string grouped() const;    // "," between every three digits from the right

  Tally& operator+=(const Tally& other);
  friend Tally operator+(Tally a, const Tally& b) { return a += b; }
  friend Tally operator*(const Tally& a, const Tally& b);
  // Quotient truncated toward zero; divisor must not be 0.
  Tally divided_by(std::uint64_t divisor) const;

  friend bool operator==(const Tally&, const Tally&) = default;
  friend std::strong_ordering operator<=>(const Tally& a, const Tally& b);

 private:
  static constexpr std::uint32_t kBase = 1000000000;  // nine decimal digits a limb
  void trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// Groups a plain run of decimal digits: "1234567" -> "1,234,567".
std::string group_digits(std::string_view digits);

}  // namespace zolva
