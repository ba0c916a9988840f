// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

namespace quillmere::assetgen {

// A star of `points` points round c, the first pointing `rotation` degrees
// from the x axis (-90: straight up).
QPainterPath starPath(QPointF c, double outer, double inner, int points = 5, double rotation = -90.0);

// A raffle ticket centred on the origin: rounded rectangle with a
// semicircular notch bitten out of each short side.
QPainterPath ticketPath(double w, double h, double corner, double notch);

QColor withAlpha(QColor c, int alpha);

} // namespace quillmere::assetgen
