// SPDX-License-Identifier: MIT

#pragma once

// What every benchmark here measures with: medians, the process's peak resident
// memory and page faults, and the platform they run on by default.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace quillmere::bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The range that holds the true median with about 95 % confidence, whatever the
// values' distribution: the order statistics at ranks (n - 1.96 sqrt n) / 2 and
// 1 + (n + 1.96 sqrt n) / 2, rounded outwards. Few values give the whole range.
inline std::pair<double, double> medianInterval(std::vector<double> values)
{
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    const double n = double(values.size());
    const double spread = 1.96 * std::sqrt(n);
    const auto rank = [&](double r) { return std::size_t(std::clamp(r, 1.0, n)) - 1; };
    return {values[rank(std::floor((n - spread) / 2))], values[rank(std::ceil(1 + (n + spread) / 2))]};
}

// The process's resource usage so far, all threads.
inline rusage selfUsage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// The process's peak resident set so far, in KiB.
inline long peakResidentKiB()
{
    return selfUsage().ru_maxrss;
}

// The page faults the process has taken so far, all threads. Where a fault is
// dear, as on some virtual machines, they decide much of a start-up's time.
inline long pageFaults()
{
    const rusage usage = selfUsage();
    return usage.ru_minflt + usage.ru_majflt;
}

// Offscreen unless the caller asked for a platform.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace quillmere::bench
