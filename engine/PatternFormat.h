#pragma once
// Our own locale-independent pattern number formatter. The pattern language of the calculator's texts:
//   "0" a digit always written, "#" a digit written only when significant, "," groups the integer
//   digits in threes, "." the decimal separator (written even when no digit follows), "E+00" /
//   "E+000" an exponent with its sign and at least that many digits, ";" separates the sections for
//   positive, negative and zero. A leading "+" writes the sign ("+" or "-"), "-" only a minus;
//   neither writes the magnitude only. Other characters are ignored. With an exponent the mantissa
//   has one integer digit.
//
// Rounding: a Double is taken as the shortest decimal that reads back as it (as keyed or as printed
// by std::to_chars), rounded at the last written digit with ties away from zero: 0.15 gives 0.2 and
// 2.5 gives 3 with "0", although the nearest Doubles of 0.15 and 1.005 lie just below the tie. A
// calculator user expects the digits shown.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvo {

// Separators written in place of "." and ",".
struct Separators {
    std::string_view decimal = ".";
    std::string_view group = ",";
};

// The decimal digits of a finite magnitude: digits d0 d1 ... with d0 at place
// 10^Exponent(). No leading or trailing zeros are kept; zero has no digits.
class DecimalDigits {
public:
    // The shortest decimal that reads back as |x|; a non-finite x gives zero.
    static DecimalDigits Of(double x);

    bool IsZero() const { return count_ == 0; }
    int Exponent() const { return exponent_; }
    // Digit at place 10^place, '0' outside the kept digits.
    char DigitAt(int place) const;
    // Digits before the point (0 below 1) and after it up to the last non-zero one.
    int IntegerDigits() const;
    int FractionDigits() const;
    int SignificantDigits() const { return count_; }

    // Rounding ties away from zero.
    void RoundToDecimals(int decimals);
    void RoundToSignificant(int digits);
    // Multiplies by 10^n exactly (moves the point).
    void ScaleByPowerOfTen(int n);

private:
    void RoundKeeping(int keep);

    std::array<char, 24> digits_{};
    int count_ = 0;
    int exponent_ = 0;
};

struct PatternSection {
    char sign = 0;          // '+', '-' or 0 (magnitude only)
    int minInteger = 0;     // "0"s before the point
    bool grouping = false;  // a "," before the point
    bool point = false;     // a "." written
    int minDecimals = 0;    // "0"s after the point
    int maxDecimals = 0;    // "0"s and "#"s after the point
    int exponentDigits = 0; // "0"s after "E+"; 0 for no exponent
};

// Counts beyond this come only from absurd patterns; they are cut to keep text bounded.
inline constexpr int kMaxPatternDigits = 400;

constexpr PatternSection ParseSection(std::string_view text) {
    PatternSection s;
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        s.sign = text[0];
        i = 1;
    }
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'E' && i + 1 < text.size() && text[i + 1] == '+') {
            int zeros = 0;
            for (std::size_t k = i + 2; k < text.size() && text[k] == '0'; ++k) ++zeros;
            s.exponentDigits = zeros < 1 ? 1 : zeros;
            break;
        }
        if (fraction) {
            if (c == '0') ++s.minDecimals;
            if (c == '0' || c == '#') ++s.maxDecimals;
        } else if (c == '0') {
            ++s.minInteger;
        } else if (c == ',') {
            s.grouping = true;
        } else if (c == '.') {
            s.point = true;
            fraction = true;
        }
    }
    auto cut = [](int& n) { n = n > kMaxPatternDigits ? kMaxPatternDigits : n; };
    cut(s.minInteger);
    cut(s.minDecimals);
    cut(s.maxDecimals);
    cut(s.exponentDigits);
    return s;
}

// A whole pattern: one to three sections (a fourth and later are ignored).
class NumberPattern {
public:
    constexpr explicit NumberPattern(std::string_view text) {
        while (count_ < 3) {
            const std::size_t end = text.find(';');
            sections_[count_++] = ParseSection(text.substr(0, end));
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
        }
    }
    constexpr explicit NumberPattern(const PatternSection& only) : count_(1) { sections_[0] = only; }

    // Zero (negative zero too) takes the third section if there is one, a negative value the second,
    // else the first. A value that is not finite writes "Error".
    void AppendTo(std::string& out, double value, const Separators& seps = {}) const;
    std::string Format(double value, const Separators& seps = {}) const;

private:
    std::array<PatternSection, 3> sections_{};
    int count_ = 0;
};

// Writes a magnitude by one section, without any sign of the number.
void AppendSection(std::string& out, DecimalDigits magnitude, const PatternSection& section,
                   const Separators& seps = {});
// Writes "+" or "-" and at least minDigits digits of an exponent (as "E+00" does).
void AppendExponent(std::string& out, int exponent, int minDigits);

std::string FormatPattern(double value, std::string_view pattern, const Separators& seps = {});

} // namespace Tarvo
