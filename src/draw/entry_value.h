// SPDX-License-Identifier: MIT

#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace quillmere {

// The whole number an entry's text stands for, as the operator's locale writes
// numbers: surrounding blanks, a sign, group and decimal separators. A fraction
// goes to the nearest integer, an exact half to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Empty, non-numeric and out-of-range (-32768..32767) texts give nothing.
std::optional<qint16> entryValue(const QString &text, const QLocale &locale = QLocale());

} // namespace quillmere
