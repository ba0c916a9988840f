// SPDX-License-Identifier: MIT

#include "draw/ticket_picker.h"

#include "draw/unit_random.h"

#include <cmath>

namespace quillmere {

qint16 pickTicket(UnitRandom &random, qint16 rUpper, qint16 rLower)
{
    random.reseed();
    const float r = random.next();
    const int span = int(rUpper) - int(rLower) + 1;
    Q_ASSERT(span >= 1 && span <= 32767);
    Q_ASSERT(r >= 0.0f && r < 1.0f);
    return static_cast<qint16>(std::floor(double(span) * double(r) + double(rLower)));
}

} // namespace quillmere
