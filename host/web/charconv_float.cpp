/*
 * Supplies to_chars and from_chars for float and double when the standard library is libc++ older
 * than 15000, and compiles to nothing otherwise. Both directions go through the C library: writing
 * searches for the shortest text that reads back as the same value, reading filters out what
 * strtod accepts but from_chars must not. The include has to stay above the version test, since a
 * library header defines the macro tested.
 */
#include "charconv_float.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {
namespace {

// Parses in the precision of T: reading a float through strtod and narrowing it would round twice
// and could land on a neighbouring value.
template <class T>
T readBack(const char* text) {
    if constexpr (is_same_v<T, float>)
        return strtof(text, nullptr);
    else
        return strtod(text, nullptr);
}

template <class T>
to_chars_result shortestText(char* first, char* last, T value) {
    string text;
    // NaN equals nothing, itself included, so the search below would never match it; infinity
    // prints without the exponent that the code below looks for.
    if (isnan(value)) {
        text = signbit(value) ? "-nan" : "nan";
    } else if (isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        // Minus zero compares equal to zero, so only signbit can keep its sign.
        text = signbit(value) ? "-0" : "0";
    } else {
        // The fewest significant digits that read back as the value; printf rounds correctly,
        // so they are also the closest such digits.
        constexpr int kMaxDigits = is_same_v<T, float> ? 9 : 17;
        char sci[64];
        for (int digits = 1; digits <= kMaxDigits; ++digits) {
            snprintf(sci, sizeof sci, "%.*e", digits - 1, double(value));
            if (readBack<T>(sci) == value) break;
        }
        // sci is "-d.ddde+XX": its digits and its exponent, written out in fixed notation too.
        string s = sci;
        bool negative = s[0] == '-';
        size_t e = s.find('e');
        string mantissa = s.substr(negative, e - negative);
        int exponent = atoi(s.c_str() + e + 1);
        // 12.5 gives "1.25e+01": digits "125" and exponent 1, so the point goes after two digits.
        // 1500 gives "15" and exponent 3, padded with two zeros. 0.00125 has exponent -3, so two
        // zeros follow "0.".
        string digits;
        for (char c : mantissa)
            if (c != '.') digits += c;
        string fixed;
        int count = int(digits.size());
        if (exponent >= 0) {
            if (count <= exponent + 1)
                fixed = digits + string(size_t(exponent + 1 - count), '0');
            else
                fixed = digits.substr(0, size_t(exponent + 1)) + "." +
                        digits.substr(size_t(exponent + 1));
        } else {
            fixed = "0." + string(size_t(-exponent - 1), '0') + digits;
        }
        string scientific = s.substr(negative);
        // The shorter form wins and a tie goes to fixed: 10000 stays "10000" against "1e+04",
        // while 100000 becomes "1e+05".
        text = string(negative ? "-" : "") +
               (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    // When the text does not fit, nothing is written; when it does, no terminating zero is added.
    if (text.size() > size_t(last - first)) return {last, errc::value_too_large};
    memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}

template <class T>
from_chars_result readText(const char* first, const char* last, T& value) {
    // strtod reads more than the general format: a sign '+', spaces, hexadecimal.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || isspace(static_cast<unsigned char>(*p)))
        return {first, errc::invalid_argument};
    // The range need not end in a zero byte, which strtod requires. The copy keeps the minus sign,
    // so offsets in it match offsets from first.
    string text(first, size_t(last - first));
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        text.resize(size_t(p - first) + 1);  // only the "0" before the x is read
    // strtod sets errno on a range error but never clears it, so an old ERANGE would be taken for
    // a new one.
    errno = 0;
    char* end = nullptr;
    T read = is_same_v<T, float> ? T(strtof(text.c_str(), &end)) : T(strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // Leaves value untouched, yet returns the end of the number so the caller can skip it.
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = read;
    return {stop, errc()};
}

}  // namespace

to_chars_result to_chars(char* first, char* last, double value) {
    return shortestText(first, last, value);
}
// Keeps the float type: 0.1f is written "0.1", where widening it first would give
// "0.10000000149011612".
to_chars_result to_chars(char* first, char* last, float value) {
    return shortestText(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, double& value) {
    return readText(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, float& value) {
    return readText(first, last, value);
}

}  // namespace std
#endif
