// SPDX-License-Identifier: MIT

#include "draw/entry_value.h"

#include <cmath>
#include <limits>

namespace quillmere {

// Parses an entry as a double, then rounds and narrows it to 16 bits.
std::optional<qint16> entryValue(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // default rounding: halves to even
    // Tested after rounding and before the cast: 32767.4 becomes 32767 and passes, 32767.5 becomes
    // 32768 and gives nothing.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace quillmere
