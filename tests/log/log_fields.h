// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace quillmere::testing {

// The numbers a log line's time or date field holds, in the order written.
inline QList<int> numbersIn(const QString &field)
{
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    for (const QRegularExpressionMatch &match : number.globalMatch(field))
        numbers.append(match.captured().toInt());
    return numbers;
}

} // namespace quillmere::testing
