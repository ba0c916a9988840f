// SPDX-License-Identifier: MIT

#pragma once

namespace quillmere {

// A source of single-precision values r with 0 <= r < 1, reseeded before each
// pick. The ticket picker reads a value in steps of 2^-24 (24 random bits), and
// may take more than one value per pick. The program uses ClockSeededRandom;
// tests hand out chosen values.
class UnitRandom
{
public:
    virtual ~UnitRandom() = default;

    virtual void reseed() = 0;
    virtual float next() = 0;
};

} // namespace quillmere
