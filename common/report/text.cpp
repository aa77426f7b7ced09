// A value's hex digits, put together for a finding. Out of line, as few
// findings quote one: the conversions' passes stay as small as they were.
#include "report/text.h"

namespace report {

Text& Text::hex(unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        add(kHexDigits[(value >> shift) & 0xF]);
    return *this;
}

} // namespace report
