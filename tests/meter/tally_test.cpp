/*
 * Checks the Tally number type against decimal strings worked out in advance, since its values
 * outgrow every built-in integer. Operands come from built-in integers, from digit values or from
 * decimal text, pass through sums, products, divisions and clamped differences, and are compared
 * as text, as a 64-bit value or with each other. Many cases sit next to 2^64, the first value that
 * to_u64() can no longer return. The tests share no state and can run in any order.
 */
#include "meter/tally.h"

#include <gtest/gtest.h>

#include <limits>

namespace zolva {
namespace {

// Turns each character into its digit value, most significant first, so "120" becomes 1, 2, 0. The
// characters are not checked: pass only '0' to '9', because any other character would give a value
// outside 0 to 9.
Tally from_text(const std::string& digits) {
  std::vector<std::uint8_t> v;
  for (char c : digits) v.push_back(static_cast<std::uint8_t>(c - '0'));
  return Tally::from_digit_values(v);
}

TEST(Tally, GroupingTable) {
  struct Case {
    std::string digits, grouped;
  };
  const Case cases[] = {
      {"0", "0"},
      {"7", "7"},
      {"999", "999"},
      {"1000", "1,000"},
      {"100000", "100,000"},
      {"1234567", "1,234,567"},
      {"0001000", "1,000"},  // leading zeros do not survive reading
      {"18446744073709551616", "18,446,744,073,709,551,616"},
      {"1234567890123456789012345678901234567890", "1,234,567,890,123,456,789,012,345,678,901,234,567,890"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text(c.digits).grouped(), c.grouped) << c.digits;
}

TEST(Tally, ArithmeticCarriesAcrossLimbsAndPast64Bits) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  Tally t = max;
  t += 1;
  EXPECT_EQ(t.to_string(), "18446744073709551616");
  EXPECT_FALSE(t.to_u64().has_value());
  EXPECT_EQ(Tally{max}.to_u64(), max);

  EXPECT_EQ((Tally{999999999} + Tally{1}).to_string(), "1000000000");
  // Eighteen nines plus one: the carry has to run through every digit and add a new one at the
  // front.
  EXPECT_EQ((from_text("999999999999999999") + Tally{1}).to_string(), "1000000000000000000");
  // (2^64 - 1)^2, the largest product of two 64-bit operands. The division below takes the same
  // number back to 2^64 - 1.
  EXPECT_EQ((Tally{max} * Tally{max}).to_string(), "340282366920938463426481119284349108225");
  EXPECT_EQ((from_text("123456789012345678901234567890") * Tally{0}).to_string(), "0");
  EXPECT_EQ(from_text("340282366920938463426481119284349108225").divided_by(max).to_string(),
            "18446744073709551615");
  // Division drops the remainder: 7 / 2 is 3, not 4.
  EXPECT_EQ(Tally{7}.divided_by(2).to_string(), "3");
  EXPECT_EQ(Tally{}.to_string(), "0");
  EXPECT_DOUBLE_EQ(from_text("1" + std::string(30, '0')).to_double(), 1e30);
}

// (10^n - 1)^2 = 9...980...01: every digit of the product is known, at
// sizes where the multiplication and the decimal conversion change method.
TEST(Tally, LongProductsAreExact) {
  for (std::size_t n : {1u, 9u, 10u, 1000u, 100000u, 600000u}) {
    SCOPED_TRACE(n);
    const Tally nines = from_text(std::string(n, '9'));
    const std::string product = (nines * nines).to_string();
    // For n = 1 this reads "81", for n = 2 it would read "9801". EXPECT_TRUE on the comparison
    // keeps a failure from printing strings of up to 1.2 million digits; the trace names n
    // instead.
    EXPECT_TRUE(product == std::string(n - 1, '9') + "8" + std::string(n - 1, '0') + "1");
    EXPECT_EQ((nines * nines).divided_by(1), nines * nines);
  }
}

TEST(Tally, OrdersByValue) {
  EXPECT_LT(Tally{999999999}, Tally{1000000000});
  EXPECT_LT(Tally{5}, from_text("18446744073709551616"));
  EXPECT_EQ(from_text("000123"), Tally{123});
  EXPECT_GT(Tally{2}, Tally{});
}

}  // namespace
}  // namespace zolva

namespace zolva {
namespace {

TEST(Tally, ReadsDecimalTextAndSubtractsNeverBelowZero) {
  EXPECT_EQ(Tally::from_decimal("000123456789012345678901234567890")->to_string(),
            "123456789012345678901234567890");
  // Only plain digits are accepted: an empty text, a sign, an exponent, a space or a grouping
  // comma gives no value at all, not a partly read one.
  for (const char* bad : {"", "-1", "1e5", " 1", "1,000", "+3"})
    EXPECT_FALSE(Tally::from_decimal(bad)) << bad;
  const Tally big = *Tally::from_decimal("100000000000000000000");
  EXPECT_EQ(saturating_minus(big, 1).to_string(), "99999999999999999999");
  // 1 - 10^20 would be negative, so the result stops at zero.
  EXPECT_EQ(saturating_minus(1, big), Tally());
  EXPECT_EQ(saturating_minus(big, big), Tally());
}

}  // namespace
}  // namespace zolva

namespace zolva {
namespace {

// Values on both sides of 2^64, where a tally changes how it is held: every
// operation must give what the decimal arithmetic gives, whichever form its
// operands and its result take.
TEST(Tally, SameResultsEitherSideOf64Bits) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  const Tally two64 = *Tally::from_decimal("18446744073709551616");
  const Tally big = *Tally::from_decimal("36893488147419103230");  // 2 * max

  EXPECT_EQ((Tally{max} + Tally{max}).to_string(), "36893488147419103230");
  EXPECT_EQ(Tally{max} + Tally{max}, big);
  EXPECT_EQ(Tally{1} + two64, two64 + Tally{1});
  EXPECT_EQ((Tally{1} + two64).to_string(), "18446744073709551617");
  EXPECT_EQ((Tally{4294967296} * Tally{4294967296}), two64);
  // 2^32 * (2^32 - 1) = 2^64 - 2^32, which still fits in 64 bits; the product one line above is
  // the first that does not.
  EXPECT_EQ((Tally{4294967296} * Tally{4294967295}).to_u64(), max - 4294967295);

  // Results that come back below 2^64 compare and convert as small ones.
  EXPECT_EQ(saturating_minus(two64, 1), Tally{max});
  EXPECT_EQ(saturating_minus(two64, 1).to_u64(), max);
  EXPECT_EQ(saturating_minus(big, Tally{max}), Tally{max});
  EXPECT_EQ(two64.divided_by(2), Tally{9223372036854775808u});
  EXPECT_EQ(two64.divided_by(2).to_u64(), 9223372036854775808u);
  // The value decides, not the length: 24 digits that are mostly leading zeros still equal 42.
  EXPECT_EQ(from_text("000000000000000000000042"), Tally{42});
  EXPECT_EQ(Tally::from_decimal("0000000000000000000000000")->to_u64(), 0u);
  EXPECT_TRUE(Tally::from_decimal("0000000000000000000000000")->is_zero());
  EXPECT_FALSE(two64.is_zero());
  EXPECT_EQ(from_text("18446744073709551615").to_u64(), max);
  EXPECT_FALSE(from_text("18446744073709551616").to_u64());

  EXPECT_LT(Tally{max}, two64);
  EXPECT_GT(big, two64);
  EXPECT_NE(two64, Tally{0});
  EXPECT_DOUBLE_EQ(two64.to_double(), 18446744073709551616.0);

  // Copies and moves keep the value; a moved-from tally is still usable.
  Tally a = big;
  Tally b = std::move(a);
  EXPECT_EQ(b, big);
  a = b;
  a += Tally{1};
  EXPECT_EQ(a.to_string(), "36893488147419103231");
  a = Tally{3};
  EXPECT_EQ(a.to_u64(), 3u);
  b = std::move(a);
  EXPECT_EQ(b.to_u64(), 3u);
  Tally self = big;
  // Both operands are the same object, so the addition must not read digits it has already
  // overwritten. The result is 4 * (2^64 - 1).
  self += self;
  EXPECT_EQ(self.to_string(), "73786976294838206460");
}

}  // namespace
}  // namespace zolva
