// SPDX-License-Identifier: MIT

#pragma once

#include "log/game_log.h"

#include <QByteArray>
#include <QDate>
#include <QTime>

#include <functional>

namespace quillmere::testing {

// The moment the tests' clocks stand at, unless a test moves them.
inline const QTime fakeTime{10, 15, 32};
inline const QDate fakeDate{2013, 7, 9};
// How a log line logged at that moment ends, in the US English locale the
// tests set.
inline const QByteArray loggedAt = "10:15:32 AM,7/9/2013\r\n";

// A log clock that stands still.
class FakeClock final : public LogClock
{
public:
    QTime currentTime() const override
    {
        if (onReading)
            onReading();
        return time;
    }
    QDate currentDate() const override { return date; }

    QTime time = fakeTime;
    QDate date = fakeDate;
    std::function<void()> onReading; // runs as the time is read
};

} // namespace quillmere::testing
