// The shortest decimal text that reads back to the same double or float, and
// the reading of decimal numbers, both without <charconv>'s floating-point
// calls (the browser build's libc++ has none) and with the same results:
// the digits come from {fmt}, the reading from strtod.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// A finite value as the fewest significant decimal digits that read back to
// it (the one nearest the value when several have that many; an exact tie
// goes to the even last digit): value = ±d.ddd × 10^exponent.
struct ShortestDecimal {
  bool negative = false;  // also for -0
  std::string digits;     // no trailing zeros; "0" for zero
  int exponent = 0;
};

// Infinity and NaN are not taken: callers write them themselves.
ShortestDecimal ShortestDigits(double value);
ShortestDecimal ShortestDigits(float value);

// "1.5e+300", "1e-06", "0e+00", "-2.5e+00": what std::to_chars writes in
// std::chars_format::scientific without a precision.
std::string ScientificText(const ShortestDecimal& decimal);

// Fixed notation, what std::to_chars writes in std::chars_format::fixed
// without a precision for a finite value below 1e16 in magnitude: the
// shortest digits placed around the point ("0.00001", "-12.5"), and a whole
// number exactly as it is, for a float like 1e14f "100000000376832" (every
// whole number near it reads back, and the library takes the nearest).
// Larger values are not taken.
std::string FixedText(double value);
std::string FixedText(float value);

// Reads a decimal number that takes up all of `text`, with the rules of
// std::from_chars in std::chars_format::general followed by a finiteness
// check: an optional '-' (no '+', no blanks), digits with an optional '.'
// (at least one digit), an optional exponent 'e'/'E' with an optional sign
// and digits; no hexadecimal, no "inf" or "nan". A value too large for the
// type, or a nonzero one that would round to zero, is refused. The result is
// correctly rounded; `out` is left alone when the text is refused.
bool ParseFiniteNumber(std::string_view text, double& out);
bool ParseFiniteNumber(std::string_view text, float& out);

}  // namespace Engine
