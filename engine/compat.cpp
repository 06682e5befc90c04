// compat.cpp: shortest round-trip text of a float or double for libraries without it.
#include "engine/compat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine::compat_detail {

// Converts floating-point values to and from text with the C library's printf and strtod families.
// ShortestFloat raises the precision until the text reads back equal, builds a scientific and a
// fixed layout from those digits, and copies one into the caller's range with no terminator.
// ParseFloat screens the start of its input, converts a terminated copy, and maps the stopping
// point back onto the caller's range. Neither keeps state between calls.
std::to_chars_result ShortestFloat(char* first, char* last, double v, bool isFloat) {
  std::string out;
  if (std::signbit(v)) out += '-';
  if (std::isnan(v)) {
    out += "nan";
  } else if (std::isinf(v)) {
    out += "inf";
  } else if (v == 0) {
    out += '0';
  } else {
    // The correctly rounded P-digit form for the smallest P that reads back unchanged.
    char buf[40];
    // 9 significant digits identify any float and 17 any double, so the last pass matches if no
    // earlier one did.
    const int maxDigits = isFloat ? 9 : 17;
    for (int p = 1; p <= maxDigits; ++p) {
      std::snprintf(buf, sizeof buf, "%.*e", p - 1, std::fabs(v));
      // A float is read back with strtof, since strtod followed by narrowing would round twice.
      bool same = isFloat ? std::strtof(buf, nullptr) == float(std::fabs(v))
                          : std::strtod(buf, nullptr) == std::fabs(v);
      if (same) break;
    }
    std::string s = buf;
    const auto e = s.find('e');
    const int exp = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
      if (s[i] != '.') digits += s[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = int(digits.size());

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci.append(1, '.').append(digits, 1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    sci += eb;

    std::string fixed;
    // All significant digits lie left of the point: 1500 has digits "15" and exp 3, so 2 <= 4.
    if (exp >= 0 && n <= exp + 1) {
      // A whole number is written with all its exact digits, as printf's %.0f does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
      fixed = whole;
    } else if (exp >= 0) {
      fixed.append(digits, 0, std::size_t(exp + 1))
          .append(1, '.')
          .append(digits, std::size_t(exp + 1));
    } else {
      // 0.00015 has exp -4, giving three zeros after the point; "1.5e-04" is also 7 characters, so
      // fixed wins.
      fixed.append("0.").append(std::size_t(-exp - 1), '0').append(digits);
    }
    out += sci.size() < fixed.size() ? sci : fixed;
  }
  if (out.size() > std::size_t(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc{}};
}

std::from_chars_result ParseFloat(const char* first, const char* last, double* out, bool isFloat) {
  // from_chars takes no leading space or '+', and reads "0x1p3" as 0 followed by "x1p3".
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                     *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  // strtod needs a terminator, which the caller's range need not have.
  std::string text(first, last);
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    text.resize(std::size_t(p - first) + 1);
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  double v = isFloat ? double(std::strtof(text.c_str(), &end)) : std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  *out = v;
  return {stop, std::errc{}};
}

}  // namespace engine::compat_detail
