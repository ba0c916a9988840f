// SPDX-License-Identifier: MIT

#pragma once

// What the append tests of every system start from and the cases they share.

#include "fake_clock.h"

#include <QByteArray>
#include <QTest>

namespace quillmere::testing {

// A game an earlier evening left in the log.
inline const QByteArray earlierGame = "12, 7, 9:00:00 AM,7/8/2013\r\n";

// Logs whose last line the append keeps apart from its own, in the columns
// "before" and "after": the file before the game "9, 8, " is appended at the
// fake clock's moment, and after.
inline void addTornLastLineRows()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray line = "9, 8, " + loggedAt;
    QTest::newRow("cut in the middle of a line")
        << earlierGame + "31, 5, 17, 9:1" << earlierGame + "31, 5, 17, 9:1\r\n" + line;
    QTest::newRow("cut between CR and LF") << earlierGame.chopped(1) << earlierGame + line;
    QTest::newRow("a whole last line") << earlierGame << earlierGame + line;
}

} // namespace quillmere::testing
