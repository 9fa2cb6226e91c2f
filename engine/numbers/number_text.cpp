// Shortest round-trip digits found with the C library's correctly rounded
// printf and strtod, and a strict reader in front of strtod.
//
// printf and strtod follow the LC_NUMERIC locale. The program never calls
// setlocale, so they run in the "C" locale and use '.' as the point.
#include "engine/numbers/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Engine {
namespace {

double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }
float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }

// A positive decimal d.ddd × 10^exponent with a fixed number of digits.
struct Digits {
  std::string digits;
  int exponent = 0;
};

std::string AsText(const Digits& d) {
  std::string text;
  text += d.digits.front();
  if (d.digits.size() > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  text += 'e';
  text += std::to_string(d.exponent);
  return text;
}

// The positive `value` rounded to `count` significant digits, to nearest
// with ties to even: printf's "%.*e" is exact in glibc and in musl.
template <class F>
Digits Rounded(F value, int count) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, static_cast<double>(value));
  Digits out;
  int i = 0;
  for (; i < length && buffer[i] != 'e'; ++i) {
    if (buffer[i] != '.') out.digits += buffer[i];
  }
  out.exponent = std::atoi(buffer + i + 1);
  return out;
}

// One unit more in the last digit; 9.99 becomes 1.00 of the next exponent.
Digits NextUp(Digits d) {
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    ++d.exponent;
  }
  return d;
}

template <class F>
bool ReadsBackAs(const Digits& d, F value) {
  return ReadBack(AsText(d).c_str(), F{}) == value;
}

// A `count`-digit decimal that reads back to `value`, when there is one:
// the nearest (printf's rounding) unless it falls outside the value's
// rounding interval. That happens only below a power of two, where the
// interval is half as wide as above it; then the one above may still fit,
// and nothing farther does.
template <class F>
bool Fits(F value, int count, Digits& out) {
  Digits nearest = Rounded(value, count);
  if (ReadsBackAs(nearest, value)) {
    out = std::move(nearest);
    return true;
  }
  Digits up = NextUp(std::move(nearest));
  if (ReadsBackAs(up, value)) {
    out = std::move(up);
    return true;
  }
  return false;
}

template <class F>
ShortestDecimal Shortest(F value) {
  ShortestDecimal out;
  out.negative = std::signbit(value);
  if (value == 0) {
    out.digits.push_back('0');
    return out;
  }
  const F magnitude = std::fabs(value);
  // Whether some decimal of n digits reads back grows with n, so the least n
  // is found by bisection; max_digits10 digits always read back.
  int low = 1;
  int high = std::numeric_limits<F>::max_digits10;
  Digits best = Rounded(magnitude, high);
  while (low < high) {
    const int middle = (low + high) / 2;
    Digits found;
    if (Fits(magnitude, middle, found)) {
      high = middle;
      best = std::move(found);
    } else {
      low = middle + 1;
    }
  }
  while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();
  out.digits = std::move(best.digits);
  out.exponent = best.exponent;
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is a whole decimal number in from_chars' general syntax;
// `nonzero` says whether a digit of the significand is not 0.
bool WellFormed(std::string_view text, bool& nonzero) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  std::size_t digits = 0;
  nonzero = false;
  auto significand = [&] {
    for (; i < n && IsDigit(text[i]); ++i, ++digits) {
      if (text[i] != '0') nonzero = true;
    }
  };
  significand();
  if (i < n && text[i] == '.') {
    ++i;
    significand();
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == start) return false;
  }
  return i == n;
}

template <class F>
bool Parse(std::string_view text, F& out) {
  bool nonzero = false;
  if (!WellFormed(text, nonzero)) return false;
  const std::string terminated(text);
  const F value = ReadBack(terminated.c_str(), F{});
  if (!std::isfinite(value)) return false;
  if (value == 0 && nonzero) return false;
  out = value;
  return true;
}

}  // namespace

ShortestDecimal ShortestDigits(double value) { return Shortest(value); }
ShortestDecimal ShortestDigits(float value) { return Shortest(value); }

std::string ScientificText(const ShortestDecimal& decimal) {
  std::string text;
  if (decimal.negative) text += '-';
  text += decimal.digits.front();
  if (decimal.digits.size() > 1) {
    text += '.';
    text.append(decimal.digits, 1);
  }
  text += decimal.exponent < 0 ? "e-" : "e+";
  const int magnitude = decimal.exponent < 0 ? -decimal.exponent : decimal.exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

namespace {

std::string Placed(const ShortestDecimal& decimal) {
  std::string text;
  if (decimal.negative) text += '-';
  const std::string& digits = decimal.digits;
  const int count = static_cast<int>(digits.size());
  if (decimal.exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-decimal.exponent - 1), '0');
    text += digits;
  } else if (count <= decimal.exponent + 1) {
    text += digits;
    text.append(static_cast<std::size_t>(decimal.exponent + 1 - count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(decimal.exponent + 1);
    text.append(digits, 0, whole);
    text += '.';
    text.append(digits, whole);
  }
  return text;
}

template <class F>
std::string Fixed(F value) {
  const F magnitude = std::fabs(value);
  if (magnitude < F(1e16) && std::trunc(magnitude) == magnitude) {
    std::string text;
    if (std::signbit(value)) text.push_back('-');
    text += std::to_string(static_cast<std::uint64_t>(magnitude));
    return text;
  }
  return Placed(Shortest(value));
}

}  // namespace

std::string FixedText(double value) { return Fixed(value); }
std::string FixedText(float value) { return Fixed(value); }

bool ParseFiniteNumber(std::string_view text, double& out) { return Parse(text, out); }
bool ParseFiniteNumber(std::string_view text, float& out) { return Parse(text, out); }

}  // namespace Engine
