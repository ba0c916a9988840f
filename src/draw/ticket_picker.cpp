// SPDX-License-Identifier: MIT

#include "draw/ticket_picker.h"

#include "draw/unit_random.h"

#include <cmath>
#include <cstdint>

namespace quillmere {

namespace {

constexpr std::uint64_t valueSteps = std::uint64_t{1} << 24; // r = k / 2^24

// Scaling 2^24 equally likely values onto span tickets gives each ticket
// floor(2^24 / span) values, and 2^24 mod span tickets one value more: at span
// 32767, 512 tickets would be 0.2 % likelier than the rest. Ticket t owns the
// k with floor(k * span / 2^24) = t, and the low 24 bits of k * span fall below
// 2^24 mod span for exactly one of each ticket's values when it has the extra
// one, and for none when it does not (Lemire's multiply-and-reject method,
// 2019). Discarding those values leaves every ticket floor(2^24 / span) of
// them. A span that divides 2^24 discards nothing; span 32767 discards 512 of
// the 2^24 values. k is the value's 24-bit step, r = k / 2^24.
bool inUnevenRemainder(float r, int span)
{
    const auto k = static_cast<std::uint64_t>(double(r) * double(valueSteps));
    const std::uint64_t low = (k * std::uint64_t(span)) % valueSteps;
    // 2^24 mod span is below span, so the division is needed only for the rare
    // low part below span.
    return low < std::uint64_t(span) && low < valueSteps % std::uint64_t(span);
}

} // namespace

qint16 pickTicket(UnitRandom &random, qint16 rUpper, qint16 rLower)
{
    random.reseed();
    float r = random.next();
    const int span = int(rUpper) - int(rLower) + 1;
    Q_ASSERT(span >= 1 && span <= 32767);
    while (inUnevenRemainder(r, span))
        r = random.next();
    Q_ASSERT(r >= 0.0f && r < 1.0f);
    return static_cast<qint16>(std::floor(double(span) * double(r) + double(rLower)));
}

} // namespace quillmere
