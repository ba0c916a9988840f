// SPDX-License-Identifier: MIT

#pragma once

#include "draw/unit_random.h"

#include <cstdint>

namespace quillmere {

// The draw's generator. Every reseed takes a reading of the clock; every value is
// SipHash-2-4, keyed with 128 bits from the operating system's entropy at start,
// over that reading and a running count. The count keeps two equal readings from
// ever repeating a value, and the secret key keeps tickets from being predictable
// from the time of day. Each value carries 24 random bits: k / 2^24.
class ClockSeededRandom final : public UnitRandom
{
public:
    using ClockReading = std::uint64_t (*)();

    struct Key
    {
        std::uint64_t k0 = 0;
        std::uint64_t k1 = 0;
    };

    // Nanoseconds since the epoch: the time of day, to the clock's resolution.
    static std::uint64_t timeOfDayNanoseconds();
    static Key keyFromSystemEntropy();

    explicit ClockSeededRandom(ClockReading clock = &timeOfDayNanoseconds, Key key = keyFromSystemEntropy());

    void reseed() override;
    float next() override;

private:
    ClockReading m_clock;
    Key m_key;
    std::uint64_t m_reading = 0;
    std::uint64_t m_count = 0;
};

// SipHash-2-4 of the 16-byte message (m0, m1), little-endian words.
std::uint64_t sipHash24(ClockSeededRandom::Key key, std::uint64_t m0, std::uint64_t m1);

} // namespace quillmere
