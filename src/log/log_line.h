// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace quillmere {

// One game's record: the drawn list as shown (each number followed by ", "),
// the time, ",", the date, then CR LF. The time and date keep the locale's
// order and separators, in one shape for every locale: ASCII digits, no
// direction or other invisible marks, plain spaces, no comma or line break.
// The time always has seconds ("10:15:32 AM", "10.15.32"); the date is the
// locale's short one with a four-digit year and the month as a number
// ("7/9/2013"; the C locale's is "2013-07-09").
QString logLine(const QString &drawnList, QTime time, QDate date, const QLocale &locale = QLocale());

} // namespace quillmere
