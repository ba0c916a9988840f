// SPDX-License-Identifier: MIT

#pragma once

#include "draw/unit_random.h"

#include <deque>
#include <random>

namespace quillmere::testing {

// Hands out the values a test scripts, then a fixed pseudo-random sequence of
// 24-bit values, so long games stay reproducible.
class ScriptedRandom final : public UnitRandom
{
public:
    void script(std::initializer_list<float> values) { m_values.insert(m_values.end(), values); }
    void reseed() override { ++reseeds; }
    float next() override
    {
        ++handedOut;
        if (m_values.empty())
            return float(m_engine() >> 8) * 0x1p-24f;
        const float value = m_values.front();
        m_values.pop_front();
        return value;
    }

    int reseeds = 0;
    int handedOut = 0; // how many values next() gave

private:
    std::deque<float> m_values;
    std::mt19937 m_engine{20131209u};
};

} // namespace quillmere::testing
