// SPDX-License-Identifier: MIT

#include "icon_art.h"

#include "shapes.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quillmere::assetgen {

// Drawn on a 256-unit grid and scaled to each size.
QImage makeIconArt(int size)
{
    // Painting is done in premultiplied alpha; the conversion at the end returns the straight
    // alpha that the icon encoder reads.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // Three levels of detail: up to 16 pixels flat colours without outlines, 17 to 47 gradients
    // and outlines, from 48 also tilt, shadow and perforation.
    const bool small = size <= 16;
    const bool detailed = size >= 48;

    p.save();
    p.translate(128, 128);
    if (detailed)
        p.rotate(-8);
    // The tilted ticket must still fit inside the square, shadow included.
    const double w = small ? 256 : (detailed ? 224 : 244);
    // Tilted by 8 degrees, 224 x 150 spans about 243 units across, leaving room for the outline
    // within 256.
    const double h = small ? 176 : (detailed ? 150 : 168);
    const QPainterPath ticket = ticketPath(w, h, small ? 24 : 28, small ? 30 : 26);

    if (detailed)
        p.fillPath(ticket.translated(4, 8), QColor(40, 0, 50, 70));

    QLinearGradient body(0, -h / 2, 0, h / 2);
    body.setColorAt(0.0, QColor(0xA0, 0x2C, 0xA8));
    body.setColorAt(1.0, QColor(0x80, 0x00, 0x80));
    p.fillPath(ticket, small ? QBrush(QColor(0x80, 0x00, 0x80)) : QBrush(body));
    if (!small) {
        // Pen widths are in grid units: 10 comes to 1.25 pixels at size 32, and 6 to about 1.1 at
        // size 48.
        p.setPen(QPen(QColor(0x4A, 0x00, 0x52), detailed ? 6 : 10));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ticket);
    }
    if (detailed) {
        // Stub perforation.
        p.setPen(QPen(QColor(0xE6, 0xC2, 0xEA), 7, Qt::DotLine, Qt::RoundCap));
        p.drawLine(QPointF(-w / 2 + 54, -h / 2 + 14), QPointF(-w / 2 + 54, h / 2 - 14));
    }
    // Drops the centring and tilt, so the star below is placed in plain grid coordinates.
    p.restore();

    // Star centred on the ticket (shifted right onto the ticket body when the
    // stub is shown).
    const QPointF starCentre = detailed ? QPointF(150, 125) : QPointF(128, 128);
    const double outer = small ? 76 : (detailed ? 60 : 72);
    // -98 is the upright -90 plus the ticket's -8 tilt, so the star leans with it.
    const QPainterPath star = starPath(starCentre, outer, outer * 0.47, 5, detailed ? -98 : -90);
    QRadialGradient gold(starCentre - QPointF(outer * 0.3, outer * 0.35), outer * 1.3);
    gold.setColorAt(0.0, QColor(0xFF, 0xF3, 0x9A));
    gold.setColorAt(1.0, QColor(0xF5, 0xB8, 0x00));
    p.setBrush(small ? QBrush(QColor(0xFF, 0xD7, 0x00)) : QBrush(gold));
    p.setPen(small ? Qt::NoPen
                   : QPen(QColor(0xB0, 0x70, 0x00), detailed ? 5 : 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace quillmere::assetgen
