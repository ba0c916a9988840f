// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>

namespace quillmere::testing {

// Every sampled pixel of the window's surface that no control covers shows the
// stage picture at its natural size from the top-left corner, one image pixel to
// a device pixel, or the yellow back colour where the picture does not reach.
// Returns how many were compared.
// Exact: the picture is drawn unscaled, and both sides are the same
// libjpeg-turbo's accurate integer decode, which gives the same pixels on every
// processor with or without its SIMD paths.
inline int comparePictureWithSurface(QWidget &window, int step)
{
    const QImage picture = QImage(QStringLiteral(":/background.jpg")).convertToFormat(QImage::Format_RGB32);
    const QPixmap grabbed = window.grab();
    const qreal ratio = grabbed.devicePixelRatio();
    const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    // At a fractional scale a control's edge can fall inside a device pixel.
    const auto nearControl = [&window](QPointF logical) {
        return window.childAt(logical.toPoint()) || window.childAt((logical + QPointF(1, 1)).toPoint())
            || window.childAt((logical - QPointF(1, 1)).toPoint());
    };
    int compared = 0;
    for (int y = 0; y < shown.height(); y += step) {
        for (int x = 0; x < shown.width(); x += step) {
            if (ratio == 1 ? window.childAt(x, y) != nullptr : nearControl(QPointF(x, y) / ratio))
                continue;
            const QRgb expected = picture.rect().contains(x, y) ? picture.pixel(x, y) : qRgb(255, 255, 0);
            if (shown.pixel(x, y) != expected) {
                qWarning("device pixel %d,%d is %08x, expected %08x", x, y, shown.pixel(x, y), expected);
                return -1;
            }
            ++compared;
        }
    }
    return compared;
}

} // namespace quillmere::testing
