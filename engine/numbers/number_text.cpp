// Shortest round-trip digits from {fmt}, set out as <charconv> writes them,
// and a strict reader in front of the C library's correctly rounding strtod.
//
// strtod follows the LC_NUMERIC locale. The program never calls setlocale,
// so it runs in the "C" locale and takes '.' as the point; fmt's "{}" uses
// no locale.
#include "engine/numbers/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Engine {
namespace {

double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }
float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }

// fmt's "{}" is the shortest text that reads back (Dragonbox: the nearest
// such decimal, ties to even), for a float with a float's digits. It writes
// "0.0001" or "1000000000000000" for exponents from -4 to 15 and "1e-05",
// "1e+16" outside them; both forms come apart here into the digits and
// where the point goes.
template <class F>
ShortestDecimal Shortest(F value) {
  char buffer[64];
  const auto written = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
  std::string_view text(buffer, std::min(written.size, sizeof buffer));
  ShortestDecimal out;
  out.negative = std::signbit(value);
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  int exponent = 0;
  if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    text = text.substr(0, e);
  }
  // The digits without the point and the zeros in front ("0.0001") and at
  // the end ("1000"); the first one kept stands at 10^exponent.
  const std::size_t point = std::min(text.find('.'), text.size());
  int leadingZeros = 0;
  for (char c : text) {
    if (c == '.') continue;
    if (c == '0' && out.digits.empty()) {
      ++leadingZeros;
    } else {
      out.digits += c;
    }
  }
  while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
  if (out.digits.empty()) {
    out.digits.push_back('0');
    return out;
  }
  out.exponent = exponent + static_cast<int>(point) - 1 - leadingZeros;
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
