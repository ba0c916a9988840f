// SPDX-License-Identifier: MIT

#include "shapes.h"

#include <QRectF>

#include <cmath>
#include <numbers>

namespace quillmere::assetgen {

// Builds outline geometry as painter paths around a given centre or the origin, plus a colour
// helper; each function is stateless and returns a new value.
QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotation)
{
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Vertices sit 180/points degrees apart, outer and inner alternating: with 5 points from
        // -90, i = 1 is an inner vertex at -54.
        const double a = (rotation + i * 180.0 / points) * std::numbers::pi / 180.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

QPainterPath ticketPath(double w, double h, double corner, double notch)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), corner, corner);
    QPainterPath bites;
    // Each circle is centred on the edge itself, so only its inner half overlaps the body and the
    // subtraction leaves a semicircle of radius notch.
    bites.addEllipse(QPointF(-w / 2, 0), notch, notch);
    bites.addEllipse(QPointF(w / 2, 0), notch, notch);
    return body.subtracted(bites);
}

// The colour is taken by value, so the caller's copy keeps its alpha; alpha runs from 0
// (transparent) to 255 (opaque).
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

} // namespace quillmere::assetgen
