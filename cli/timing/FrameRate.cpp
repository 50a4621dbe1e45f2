/*
 * Reads frame rates written as whole numbers, decimals or ratios into fractions in lowest terms,
 * and writes them back as text. Both parsers go through rateOf, which looks for a slash first and
 * a point second, and the numbers it finds end in reduced, where the range is checked. The parsers
 * differ only in the highest rate they allow and in their failure message.
 */
#include "timing/FrameRate.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace timing {

namespace {

constexpr long long lowestRate = 1;
constexpr long long highestRate = 240;
constexpr long long highestHostRate = 1000;
// Of a ratio: 240000/1001 is the largest broadcast rate, and a duration of
// 10^13 microseconds times a term stays within 64 bits.
constexpr long long largestTerm = 240240;
constexpr int largestDecimals = 3;

const char* const accepted =
    "a frame rate is a whole number or a decimal from 1 to 240 (30, 12.5), a broadcast rate (23.976, 29.97, "
    "59.94) or a ratio (24000/1001, 30000/1001, 60000/1001)";

// Digits only, at most 7 of them, as a number; nullopt otherwise.
std::optional<long long> wholeNumber(const std::string& text) {
  // Seven digits at most keep the products formed later from these values well within 64 bits.
  if (text.empty() || text.size() > 7) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Lowest terms let operator== compare rates term by term: 60/2 and 30/1 both become 30/1. A zero
// term gives nullopt before anything is divided.
std::optional<FrameRate> reduced(long long numerator, long long denominator, long long highest) {
  if (numerator <= 0 || denominator <= 0) return std::nullopt;
  const long long divisor = std::gcd(numerator, denominator);
  const FrameRate rate{numerator / divisor, denominator / divisor};
  // Cross-multiplied, so that the limits hold exactly: 240000/1001 passes a highest rate of 240
  // because 240000 <= 240 x 1001 = 240240.
  if (rate.numerator < lowestRate * rate.denominator || rate.numerator > highest * rate.denominator)
    return std::nullopt;
  return rate;
}

// `rate` written with `decimals` decimals, as printf rounds it.
std::string withDecimals(const FrameRate& rate, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, rate.perSecond());
  return text;
}

// A decimal such as "29.97": the broadcast rate N x 1000/1001 that it
// rounds to, or else the decimal itself as a ratio.
std::optional<FrameRate> decimalRate(const std::string& whole, const std::string& fraction, long long highest) {
  const auto wholePart = wholeNumber(whole);
  const auto fractionPart = fraction.empty() ? std::optional<long long>(0) : wholeNumber(fraction);
  if (!wholePart || !fractionPart || fraction.size() > largestDecimals) return std::nullopt;
  long long scale = 1;
  for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
  const long long exact = *wholePart * scale + *fractionPart;
  // A fraction of zeros skips the broadcast search, so "30.00" stays 30/1.
  if (exact % scale != 0 && !fraction.empty()) {
    // 29.97 gives 2997 x 1.001 / 100 = 29.99997, so N is 30, and 30000/1001 printed with 2
    // decimals is 29.97 again: a match. 12.5 gives 12.5125, so N is 13, but 13000/1001 prints as
    // 13.0, and the decimal is kept as 125/10 = 25/2.
    const long long nearestWhole = std::llround(static_cast<double>(exact) * 1.001 / static_cast<double>(scale));
    const FrameRate broadcast{nearestWhole * 1000, 1001};
    // Compared with as many decimals as were written, so 23.98 and 23.976 both become 24000/1001.
    if (nearestWhole > 0 && withDecimals(broadcast, static_cast<int>(fraction.size())) == whole + "." + fraction)
      return reduced(broadcast.numerator, broadcast.denominator, highest);
  }
  return reduced(exact, scale, highest);
}

// A rate from 1 to `highest` in any of the forms parseFrameRate takes.
std::optional<FrameRate> rateOf(const std::string& text, long long highest) {
  const size_t slash = text.find('/');
  const size_t point = text.find('.');
  if (slash != std::string::npos) {
    const auto numerator = wholeNumber(text.substr(0, slash));
    const auto denominator = wholeNumber(text.substr(slash + 1));
    // The limit is on the terms as written, before they are reduced.
    if (numerator && denominator && *numerator <= largestTerm && *denominator <= largestTerm)
      return reduced(*numerator, *denominator, highest);
    return std::nullopt;
  }
  if (point != std::string::npos) return decimalRate(text.substr(0, point), text.substr(point + 1), highest);
  if (const auto whole = wholeNumber(text)) return reduced(*whole, 1, highest);
  return std::nullopt;
}

}  // namespace

std::string FrameRate::text() const {
  if (denominator == 1) return std::to_string(numerator);
  // With what it needs of 3 decimals: 23.976, 29.97, 59.94, 12.5.
  std::string shown = withDecimals(*this, 3);
  while (shown.back() == '0') shown.pop_back();
  // The point ended the loop above, so zeros of the whole part stay: "10.000" becomes "10." and
  // then "10".
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

std::string FrameRate::ratio() const { return std::to_string(numerator) + "/" + std::to_string(denominator); }

platform::Result<FrameRate> parseFrameRate(const std::string& text) {
  const std::optional<FrameRate> rate = rateOf(text, highestRate);
  if (!rate) return platform::fail("'" + text + "' is no frame rate: " + accepted);
  return *rate;
}

platform::Result<FrameRate> parseHostRate(const std::string& text) {
  const std::optional<FrameRate> rate = rateOf(text, highestHostRate);
  if (!rate)
    return platform::fail("'" + text +
                          "' is no host rate: a host rate is a whole number or a decimal from 1 to 1000 (60, 50, "
                          "144), a broadcast rate (59.94, 29.97) or a ratio (60000/1001, 30000/1001)");
  return *rate;
}

std::optional<FrameRate> nearBroadcastRate(const FrameRate& rate) {
  // Whole rates and rates over 1001 are taken as meant, so they get no suggestion.
  if (rate.denominator == 1 || rate.denominator == 1001) return std::nullopt;
  for (const long long whole : {24, 30, 48, 60, 120}) {
    const FrameRate broadcast{whole * 1000, 1001};
    // 29.7 is 0.27 below 29.97, within the 0.2997 allowed, and gives 30000/1001; 25.5 is too far
    // from all five and gives nullopt.
    if (std::fabs(rate.perSecond() - broadcast.perSecond()) <= 0.01 * broadcast.perSecond()) return broadcast;
  }
  return std::nullopt;
}

FrameRate wholeRate(int perSecond) { return FrameRate{perSecond, 1}; }

}  // namespace timing
