// SPDX-License-Identifier: MIT

// The draw engine alone: one pick, the slowest single draw of the largest game,
// and that whole game, with the program's own generator.
#include "draw/clock_seeded_random.h"
#include "draw/game.h"
#include "draw/ticket_picker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

using namespace quillmere;

namespace {

// Every allocation in the process is counted, so a benchmark can show that its
// loop allocates nothing.
std::atomic<long long> allocations{0};

// The largest game: tickets 1..32767, one fewer prize than tickets.
constexpr qint16 firstTicket = 1;
constexpr qint16 lastTicket = 32767;
constexpr qint16 largestPrizeCount = 32766;

EntryTexts largestGame()
{
    return {.first = QString::number(firstTicket),
            .last = QString::number(lastTicket),
            .prizes = QString::number(largestPrizeCount)};
}

void pickOneTicket(benchmark::State &state)
{
    ClockSeededRandom random;
    const long long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(pickTicket(random, lastTicket, firstTicket));
    state.counters["allocs/pick"] =
        benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(pickOneTicket)->Name("pickTicket/ClockSeededRandom")->Repetitions(5)->ReportAggregatesOnly(true);

// The two parts of a pick, to see where its time goes.
void readClock(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ClockSeededRandom::timeOfDayNanoseconds());
}
BENCHMARK(readClock)->Name("pickTicket/part:clock reading")->Repetitions(5)->ReportAggregatesOnly(true);

void hashOnce(benchmark::State &state)
{
    const ClockSeededRandom::Key key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    std::uint64_t count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sipHash24(key, 1'386'000'000'000'000'000ULL, count++));
}
BENCHMARK(hashOnce)->Name("pickTicket/part:SipHash-2-4")->Repetitions(5)->ReportAggregatesOnly(true);

// The last draw of the largest game: 32765 tickets are out and two are left, so
// the draw repeats its pick 32767 / 2 times on average (median 32767 ln 2 / 2).
// The earlier draws are played outside the timed part, once per sample.
void lastDrawOfLargestGame(benchmark::State &state)
{
    ClockSeededRandom random;
    const EntryTexts entries = largestGame();
    for (auto _ : state) {
        Game game(random);
        for (int prize = 1; prize < largestPrizeCount; ++prize)
            game.press(entries);

        const auto start = std::chrono::steady_clock::now();
        const PressOutcome outcome = game.press(entries);
        const auto stop = std::chrono::steady_clock::now();

        if (outcome.kind != PressOutcome::Kind::Drew || outcome.prize != largestPrizeCount) {
            state.SkipWithError("the timed press was not the last draw");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(lastDrawOfLargestGame)
    ->Name("Game/last draw of 1..32767 with 32766 prizes")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(201)
    ->ComputeStatistics("p90",
                        [](const std::vector<double> &v) {
                            std::vector<double> sorted = v;
                            std::sort(sorted.begin(), sorted.end());
                            return sorted[sorted.size() * 9 / 10];
                        })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Every press of that game: 32766 draws and the press that closes it.
void wholeLargestGame(benchmark::State &state)
{
    ClockSeededRandom random;
    const EntryTexts entries = largestGame();
    for (auto _ : state) {
        Game game(random);
        for (int prize = 1; prize <= largestPrizeCount; ++prize)
            game.press(entries);
        const PressOutcome closing = game.press(entries);
        if (closing.kind != PressOutcome::Kind::Closed) {
            state.SkipWithError("the game did not close");
            break;
        }
        game.markClosed();
    }
}
BENCHMARK(wholeLargestGame)
    ->Name("Game/whole game of 1..32767 with 32766 prizes")
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
