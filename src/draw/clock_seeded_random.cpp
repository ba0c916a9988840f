// SPDX-License-Identifier: MIT

#include "draw/clock_seeded_random.h"

#include <QRandomGenerator>

#include <bit>
#include <chrono>

namespace quillmere {

namespace {

// Computes SipHash-2-4 over two 64-bit words and turns its top bits into fractions for the draw.
// reseed() stores a clock reading, and next() hashes it with the running count under the key.
// Neither call resets the count, so values keep changing between reseeds; before the first reseed
// the reading is zero.
struct SipState
{
    std::uint64_t v0, v1, v2, v3;

    // One SipRound, in the four lines SipHash is usually written in.
    // clang-format off
    void round()
    {
        v0 += v1; v1 = std::rotl(v1, 13); v1 ^= v0; v0 = std::rotl(v0, 32);
        v2 += v3; v3 = std::rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = std::rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = std::rotl(v1, 17); v1 ^= v2; v2 = std::rotl(v2, 32);
    }
    // clang-format on

    void compress(std::uint64_t m)
    {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

} // namespace

std::uint64_t sipHash24(ClockSeededRandom::Key key, std::uint64_t m0, std::uint64_t m1)
{
    SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
               key.k1 ^ 0x7465646279746573ULL};
    s.compress(m0);
    s.compress(m1);
    s.compress(std::uint64_t{16} << 56); // message length, no tail bytes
    s.v2 ^= 0xff;
    // These four finalization rounds are the 4 in SipHash-2-4; compress() runs the 2 per message
    // word.
    for (int i = 0; i < 4; ++i)
        s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t ClockSeededRandom::timeOfDayNanoseconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

ClockSeededRandom::Key ClockSeededRandom::keyFromSystemEntropy()
{
    QRandomGenerator *system = QRandomGenerator::system();
    return Key{system->generate64(), system->generate64()};
}

ClockSeededRandom::ClockSeededRandom(ClockReading clock, Key key)
    : m_clock(clock)
    , m_key(key)
{
}

void ClockSeededRandom::reseed()
{
    m_reading = m_clock();
}

float ClockSeededRandom::next()
{
    const std::uint64_t bits = sipHash24(m_key, m_reading, m_count++) >> 40;
    // The shift leaves 24 bits, which a float holds exactly, so nothing rounds up to 1: the
    // largest value is 16777215 / 16777216.
    return static_cast<float>(bits) * 0x1p-24f;
}

} // namespace quillmere
