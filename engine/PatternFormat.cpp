/*
 * Turns a Double into its shortest round-trip decimal digits and writes them by a parsed pattern
 * section. DecimalDigits keeps up to 24 digits and the exponent of the first; every rounding ends
 * in RoundKeeping, which cuts, carries and strips trailing zeros. AppendSection takes its own copy
 * of the digits and picks the scientific writer when the section has an exponent, else the fixed
 * one. NumberPattern::AppendTo chooses the section, writes the sign itself and passes on only the
 * magnitude.
 */
#include "engine/PatternFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tarvo {

DecimalDigits DecimalDigits::Of(double x) {
    DecimalDigits d;
    x = std::fabs(x);
    if (!std::isfinite(x) || x == 0.0) return d;
    // Shortest round-trip form: "d.ddde+XX" or "de-XX", at most 17 digits.
    std::array<char, 40> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    const char* p = buf.data();
    while (p < res.ptr && *p != 'e') {
        if (*p != '.' && d.count_ < static_cast<int>(d.digits_.size())) d.digits_[d.count_++] = *p;
        ++p;
    }
    if (p < res.ptr) {
        ++p;
        // std::from_chars does not accept a leading '+', so it is skipped; a '-' is read as part
        // of the exponent.
        if (p < res.ptr && *p == '+') ++p;
        std::from_chars(p, res.ptr, d.exponent_);
    }
    while (d.count_ > 0 && d.digits_[d.count_ - 1] == '0') --d.count_;
    if (d.count_ == 0) d.exponent_ = 0;
    return d;
}

char DecimalDigits::DigitAt(int place) const {
    // index counts from the first kept digit: 123.45 is "12345" with exponent 2, so place -1 gives
    // index 3, the '4'.
    const int index = exponent_ - place;
    return index >= 0 && index < count_ ? digits_[index] : '0';
}

int DecimalDigits::IntegerDigits() const { return IsZero() || exponent_ < 0 ? 0 : exponent_ + 1; }

int DecimalDigits::FractionDigits() const { return IsZero() ? 0 : std::max(0, count_ - exponent_ - 1); }

void DecimalDigits::RoundToDecimals(int decimals) {
    // Keeps exponent + 1 + decimals digits: 0.5 with 0 decimals keeps no digit, and the dropped
    // '5' rounds up to 1.
    if (!IsZero()) RoundKeeping(exponent_ + 1 + decimals);
}

void DecimalDigits::RoundToSignificant(int digits) {
    if (!IsZero()) RoundKeeping(std::max(digits, 1));
}

void DecimalDigits::ScaleByPowerOfTen(int n) {
    if (!IsZero()) exponent_ += n;
}

void DecimalDigits::RoundKeeping(int keep) {
    if (keep >= count_) return;
    // The whole value lies below the rounding place, as 0.04 with 0 decimals, so it becomes zero.
    if (keep < 0) {
        *this = DecimalDigits{};
        return;
    }
    const bool up = digits_[keep] >= '5';
    count_ = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits_[i] == '9') --i;
        // Every kept digit was 9: 9.96 to two significant digits carries into "1" one place
        // higher, giving 10.
        if (i < 0) {
            digits_[0] = '1';
            count_ = 1;
            ++exponent_;
        } else {
            ++digits_[i];
            count_ = i + 1;
        }
    }
    while (count_ > 0 && digits_[count_ - 1] == '0') --count_;
    if (count_ == 0) exponent_ = 0;
}

namespace {

void appendDecimals(std::string& out, const DecimalDigits& d, int firstPlace, int available,
                    const PatternSection& s, const Separators& seps) {
    if (s.point) out += seps.decimal;
    // Between minDecimals and maxDecimals digits: with "0.0#" a whole number still writes one
    // zero, and 1.25 writes both decimals.
    const int written = std::clamp(available, s.minDecimals, std::max(s.minDecimals, s.maxDecimals));
    for (int k = 1; k <= written; ++k) out += d.DigitAt(firstPlace - k);
}

void appendFixed(std::string& out, DecimalDigits d, const PatternSection& s, const Separators& seps) {
    // Rounded before the integer digits are counted, since a carry can add one: 999.96 with one
    // decimal becomes 1000.0.
    d.RoundToDecimals(s.maxDecimals);
    const int integerDigits = std::max(d.IntegerDigits(), s.minInteger);
    for (int place = integerDigits - 1; place >= 0; --place) {
        out += d.DigitAt(place);
        if (s.grouping && place > 0 && place % 3 == 0) out += seps.group;
    }
    appendDecimals(out, d, 0, d.FractionDigits(), s, seps);
}

void appendScientific(std::string& out, DecimalDigits d, const PatternSection& s, const Separators& seps) {
    // The exponent is read after rounding because a carry can raise it: 9.96 with one decimal
    // writes 1.0E+01.
    d.RoundToSignificant(1 + s.maxDecimals);
    const int e = d.Exponent();
    out += d.DigitAt(e);
    appendDecimals(out, d, e, std::max(d.SignificantDigits() - 1, 0), s, seps);
    out += 'E';
    AppendExponent(out, e, s.exponentDigits);
}

} // namespace

void AppendExponent(std::string& out, int exponent, int minDigits) {
    out += exponent < 0 ? '-' : '+';
    std::array<char, 16> buf{};
    // Negated in unsigned arithmetic, so the most negative int does not overflow.
    const unsigned magnitude =
        exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
    const auto length = static_cast<int>(res.ptr - buf.data());
    for (int k = length; k < std::min(minDigits, kMaxPatternDigits); ++k) out += '0';
    out.append(buf.data(), res.ptr);
}

void AppendSection(std::string& out, DecimalDigits magnitude, const PatternSection& section,
                   const Separators& seps) {
    if (section.exponentDigits > 0) appendScientific(out, magnitude, section, seps);
    else appendFixed(out, magnitude, section, seps);
}

void NumberPattern::AppendTo(std::string& out, double value, const Separators& seps) const {
    if (!std::isfinite(value)) {
        out += "Error";
        return;
    }
    const bool negative = value < 0.0;
    int index = 0;
    // Negative zero compares equal to 0.0, so it takes the zero section; with only two sections it
    // is not below zero and takes the first.
    if (value == 0.0 && count_ >= 3) index = 2;
    else if (negative && count_ >= 2) index = 1;
    const PatternSection& s = sections_[index];
    if (s.sign == '+') out += negative ? '-' : '+';
    else if (s.sign == '-' && negative) out += '-';
    AppendSection(out, DecimalDigits::Of(value), s, seps);
}

std::string NumberPattern::Format(double value, const Separators& seps) const {
    std::string out;
    AppendTo(out, value, seps);
    return out;
}

std::string FormatPattern(double value, std::string_view pattern, const Separators& seps) {
    return NumberPattern(pattern).Format(value, seps);
}

} // namespace Tarvo
