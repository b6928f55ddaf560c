// A double rounded to 15 significant digits, the digits every number rendering of the report
// starts from.
#pragma once

namespace tiebreak {

// x rounded to 15 significant digits, as the decimal d0.d1...d14 x 10^exponent.
struct Decimal15 {
    bool negative = false;
    bool zero = false;
    char digits[15] = {};
    int exponent = 0;

    bool operator==(const Decimal15&) const = default;
};

// The same digits as printf's "%.14e": the binary value correctly rounded to 15 digits. Values
// in quarters (points, halves, most tiebreak values) are worked out directly, and so are other
// values from 1e-8 to 1e15 but for an exact half; a value that is not finite is a run-time error
// of the report.
Decimal15 ToDecimal15(double x);

// The general form through std::to_chars, for every value.
Decimal15 ToDecimal15ByCharconv(double x);

}  // namespace tiebreak
