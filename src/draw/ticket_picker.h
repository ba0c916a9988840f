// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

namespace quillmere {

class UnitRandom;

// One ticket from rLower to rUpper, every ticket exactly as likely: the floor of
// span * r + rLower, worked in double precision so that the largest r below 1
// still lands on rUpper and never on rUpper + 1. Reseeds the generator first,
// then takes values until one falls outside the range's uneven remainder
// (see the .cpp). Needs 1 <= rUpper - rLower + 1 <= 32767.
qint16 pickTicket(UnitRandom &random, qint16 rUpper, qint16 rLower);

} // namespace quillmere
