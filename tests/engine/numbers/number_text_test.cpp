// The portable shortest text and reader against <charconv>'s floating-point
// calls on this desktop: the same text for every value tried, the same
// accept or refuse and the same value for every text tried.
#include "engine/numbers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Engine::ShortestDigits;

// The reference text: what the standard library writes for the value in its shortest form, since
// no precision is passed.
template <class F>
std::string Charconv(F value, std::chars_format format) {
  // Room for the fixed text of tiny values: 5e-324 takes "0." and 324 decimals, 326 characters,
  // and its negative one more.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  EXPECT_EQ(result.ec, std::errc());
  // to_chars writes no terminating NUL, so the text ends at the pointer it returns.
  return std::string(buffer, result.ptr);
}

// Scientific always; fixed where FixedText takes the value.
template <class F>
void ExpectSameText(F value, int& compared) {
  // Random bit patterns include infinities and NaNs. They are skipped without being counted, so
  // `compared` holds just the values whose texts were checked.
  if (!std::isfinite(value)) return;
  const Engine::ShortestDecimal decimal = ShortestDigits(value);
  const std::string scientific = Charconv(value, std::chars_format::scientific);
  // A failed ASSERT leaves this helper only, not the test that called it; that is why the long
  // random loops ask HasFatalFailure() after each value. The bits shown on failure are those of
  // the value widened to double.
  ASSERT_EQ(Engine::ScientificText(decimal), scientific) << std::bit_cast<std::uint64_t>(static_cast<double>(value));
  // The bound is on the magnitude and excludes 1e16 itself, which is compared in its scientific
  // form only.
  if (std::fabs(value) < F(1e16)) {
    ASSERT_EQ(Engine::FixedText(value), Charconv(value, std::chars_format::fixed)) << scientific;
  }
  // Reached only when every comparison above passed, so the totals checked at the end of the tests
  // can't be met by skipped or failed values.
  ++compared;
}

// The reader against from_chars on the same text: refused alike, or the
// same bits. from_chars' finite results are what ParseFiniteNumber takes.
template <class F>
void ExpectSameReading(const std::string& text) {
  // Both start at 7 so that a refusal can be told from a result: a refused text must leave the 7
  // in `got`.
  F expected = F(7), got = F(7);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
  // from_chars stops at the first character it can't use and still reports success: for "1.2.3" it
  // yields 1.2 and points at the second dot. Only a text read to its end counts as accepted, and
  // "inf", which from_chars reads, is ruled out by the finite check.
  const bool accept = result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(expected);
  const bool took = Engine::ParseFiniteNumber(text, got);
  ASSERT_EQ(took, accept) << '"' << text << '"';
  if (accept) {
    // Comparing bits tells -0 from 0, which == would not. Widening a float to double is exact, so
    // one comparison serves both types.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(got)),
              std::bit_cast<std::uint64_t>(static_cast<double>(expected)))
        << '"' << text << '"';
  } else {
    EXPECT_EQ(got, F(7)) << "a refused text left a value: \"" << text << '"';
  }
}

std::vector<double> AwkwardDoubles() {
  using L = std::numeric_limits<double>;
  // The ends of the normal and subnormal ranges with their neighbours, values around the 1e16
  // limit of the fixed form, and integers around 2^53 = 9007199254740992, above which a double can
  // no longer hold every integer.
  std::vector<double> v = {0.0, -0.0, L::denorm_min(), -L::denorm_min(), 2 * L::denorm_min(), L::min(),
                           std::nextafter(L::min(), 0.0), L::max(), -L::max(), std::nextafter(L::max(), 0.0),
                           L::epsilon(), 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 5e-324, 1e-5, 9.99999e-6, 1e-6,
                           0.00001, 0.000099999, 1e14, 1e15, 999999999999999.9, 99999999999999.98,
                           123456789012345.6, 1e16, 1e21, 1e22, 1e23, 9007199254740992.0,
                           -9007199254740992.0, 9007199254740993.0, 9007199254740991.0, 4503599627370496.5,
                           1125899906842624.25, 1.5, 2.5, 100.0, 1e300, 1.7976931348623157e308,
                           2.2250738585072014e-308, 4.9406564584124654e-324, 0.5, 1e-300, 5e-310};
  // Every power of two: the one place the rounding interval is lopsided.
  for (int e = -1074; e <= 1023; ++e) v.push_back(std::ldexp(1.0, e));
  // Each power of ten comes with the doubles just below and above it, where the digit count and
  // the exponent change. At e = -324 the power underflows to 0, so its upper neighbour is the
  // smallest subnormal.
  for (int e = -324; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, L::infinity())});
  }
  // Eighths from -125 to 125 are exact in binary and have at most three decimals, such as 0.125.
  for (std::int64_t i = -1000; i <= 1000; ++i) v.push_back(static_cast<double>(i) / 8);
  return v;
}

TEST(NumberText, DoublesWriteAsCharconvDoes) {
  int compared = 0;
  for (double value : AwkwardDoubles()) ExpectSameText(value, compared);
  // A fixed seed, so a failure comes back with the same values on the next run.
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 200000; ++i) {
    // Taking raw bits as a double spreads the values over all exponents, where a uniform range of
    // numbers would hardly touch the small ones. About one pattern in 2048 is infinite or NaN.
    ExpectSameText(std::bit_cast<double>(random()), compared);
    if (HasFatalFailure()) return;
  }
  // Short decimals: values people write, with their short digit strings.
  std::uniform_int_distribution<int> digits(0, 999999), exponent(-30, 30);
  for (int i = 0; i < 50000; ++i) {
    ExpectSameText(digits(random) * std::pow(10.0, exponent(random)), compared);
    if (HasFatalFailure()) return;
  }
  // Guards against a loop that skips its values: 200000 patterns lose about 100 as not finite, and
  // the 50000 short decimals and some 6000 awkward values bring the count to roughly 256000.
  EXPECT_GT(compared, 250000);
}

TEST(NumberText, FloatsWriteAsCharconvDoes) {
  int compared = 0;
  using L = std::numeric_limits<float>;
  // 16777216 is 2^24; the literal 16777217.0f has no float of its own and rounds to the same
  // value.
  for (float value : {0.0f, -0.0f, L::denorm_min(), L::min(), L::max(), -L::max(), 0.1f, 1e-5f, 1e-6f, 1e14f,
                      1e15f, 16777216.0f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f}) {
    ExpectSameText(value, compared);
  }
  // From 2^-149, the smallest subnormal float, to 2^127, the largest power of two a float holds.
  for (int e = -149; e <= 127; ++e) ExpectSameText(std::ldexp(1.0f, e), compared);
  // Every float near 1 and a spread over all bit patterns.
  for (std::uint32_t bits = 0x3f7ff000u; bits < 0x3f801000u; ++bits) ExpectSameText(std::bit_cast<float>(bits), compared);
  std::mt19937 random(7);
  for (int i = 0; i < 150000; ++i) {
    ExpectSameText(std::bit_cast<float>(static_cast<std::uint32_t>(random())), compared);
    if (HasFatalFailure()) return;
  }
  // About one float pattern in 256 is not finite, so some 600 of the 150000 drop out; the 8192
  // floats near 1 more than make up for them.
  EXPECT_GT(compared, 150000);
}

TEST(NumberText, ReadsAsFromCharsDoes) {
  // No expected results are listed, since from_chars decides each one. The texts ending in
  // 328e-324 and 327e-324 lie on either side of half the smallest subnormal, where rounding turns
  // to zero. 9007199254740993 is halfway between two doubles, and its version with a 1 far behind
  // the point has to round up.
  const std::vector<std::string> texts = {
      "0", "-0", "0.0", "00012", "1", "-1", ".5", "5.", "-.5", "1.e5", "1E5", "1e+5", "1e-5", "1e05",
      // refused syntax
      "", "-", ".", "-.", "+1", " 1", "1 ", "1e", "1e+", "1e-", "e5", "-e5", ".e1", "1..2", "1.2.3", "0x1",
      "0x1p3", "1_0", "1,5", "--1", "1e5.0", "1e+-5",
      // not finite
      "inf", "-inf", "infinity", "INF", "nan", "-nan", "NaN", "nan(1)",
      // edges of the range
      "5e-324", "3e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "2.47032822920623272088e-324",
      "2e-324", "1e-400", "-1e-400", "0e-400", "0e400", "0.000e99999999999999999999", "1e-99999999999999999999",
      "1e99999999999999999999", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "1.8e308", "-1.8e308", "2.2250738585072011e-308", "2.2250738585072014e-308",
      // float edges
      "3.4028235e38", "3.4028236e38", "3.40282356779733661637539395458142568e38", "1e-45", "7e-46", "1e-46",
      "1.4e-45", "1.17549435e-38",
      // long significands and halfway cases
      "9007199254740993", "9007199254740993.0000000000000000001", "0.1000000000000000055511151231257827",
      "0.30000000000000004", "123456789012345678901234567890", std::string(400, '9'),
      "0." + std::string(330, '0') + "1", "1" + std::string(310, '0'), "1" + std::string(308, '0'),
  };
  for (const std::string& text : texts) {
    ExpectSameReading<double>(text);
    // The float reading has its own edges: 1e-46 and 3.4028236e38 are ordinary doubles but fall
    // outside what a float can hold.
    ExpectSameReading<float>(text);
  }
  // Every shortest text reads back to its value, also as from_chars reads it.
  std::mt19937_64 random(99);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const auto decimal = ShortestDigits(value);
    std::vector<std::string> written = {Engine::ScientificText(decimal)};
    // Below 1e16 the value is read from its fixed text as well, which for a tiny value runs to
    // hundreds of characters.
    if (std::fabs(value) < 1e16) written.push_back(Engine::FixedText(value));
    for (const std::string& text : written) {
      ExpectSameReading<double>(text);
      // A random double is often far outside float's range, so this mostly tests that both readers
      // refuse the same texts.
      ExpectSameReading<float>(text);
      double back = 0;
      ASSERT_TRUE(Engine::ParseFiniteNumber(text, back)) << text;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
  }
}

}  // namespace
