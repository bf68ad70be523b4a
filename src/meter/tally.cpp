#include "meter/tally.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zolva {

Tally::Tally(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
    value /= kBase;
  }
}

Tally Tally::from_digit_values(const std::vector<std::uint8_t>& digits) {
  Tally t;
  // Nine digits a limb, taken from the right, so reading stays linear in length.
  std::size_t end = digits.size();
  while (end > 0) {
    const std::size_t begin = end >= 9 ? end - 9 : 0;
    std::uint32_t limb = 0;
    for (std::size_t i = begin; i < end; ++i) limb = limb * 10 + digits[i];
    t.limbs_.push_back(limb);
    end = begin;
  }
  t.trim();
  return t;
}

void Tally::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::optional<std::uint64_t> Tally::to_u64() const {
  unsigned __int128 v = 0;
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
    v = v * kBase + *it;
    if (v > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint64_t>(v);
}

double Tally::to_double() const {
  if (auto small = to_u64()) return static_cast<double>(*small);
  double v = 0.0;
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) v = v * kBase + *it;
  return v;
}

std::string Tally::to_string() const {
  if (limbs_.empty()) return "0";
  std::string out = std::to_string(limbs_.back());
  for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
    const std::string part = std::to_string(*it);
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

std::string Tally::grouped() const { return group_digits(to_string()); }

Tally& Tally::operator+=(const Tally& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t sum = std::uint64_t{limbs_[i]} + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
    carry = sum >= kBase ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(sum - (carry ? kBase : 0));
    if (!carry && i >= other.limbs_.size()) break;
  }
  if (carry) limbs_.push_back(carry);
  return *this;
}

Tally operator*(const Tally& a, const Tally& b) {
  Tally r;
  if (a.is_zero() || b.is_zero()) return r;
  std::vector<std::uint64_t> acc(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // acc < 2^30 after each step, product < 2^60: no overflow.
      const std::uint64_t cur = acc[i + j] + std::uint64_t{a.limbs_[i]} * b.limbs_[j] + carry;
      acc[i + j] = cur % Tally::kBase;
      carry = cur / Tally::kBase;
    }
    std::size_t k = i + b.limbs_.size();
    while (carry != 0) {
      const std::uint64_t cur = acc[k] + carry;
      acc[k] = cur % Tally::kBase;
      carry = cur / Tally::kBase;
      ++k;
    }
  }
  r.limbs_.assign(acc.begin(), acc.end());
  r.trim();
  return r;
}

Tally Tally::divided_by(std::uint64_t divisor) const {
  Tally q;
  q.limbs_.resize(limbs_.size(), 0);
  unsigned __int128 rem = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    rem = rem * kBase + limbs_[i];
    q.limbs_[i] = static_cast<std::uint32_t>(rem / divisor);
    rem %= divisor;
  }
  q.trim();
  return q;
}

std::strong_ordering operator<=>(const Tally& a, const Tally& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  return std::strong_ordering::equal;
}

std::string group_digits(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace zolva
