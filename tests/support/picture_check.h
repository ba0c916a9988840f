#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>

namespace quillmere::testing {

// Every sampled pixel of the window's surface that no control covers shows the
// stage picture at its natural size from the top-left corner, or the yellow
// back colour where the picture does not reach. Returns how many were compared.
inline int comparePictureWithSurface(QWidget &window, int step)
{
    const QImage picture = QImage(QStringLiteral(":/background.jpg")).convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int compared = 0;
    for (int y = 0; y < window.height(); y += step) {
        for (int x = 0; x < window.width(); x += step) {
            if (window.childAt(x, y))
                continue;
            const QRgb expected = picture.rect().contains(x, y) ? picture.pixel(x, y) : qRgb(255, 255, 0);
            if (shown.pixel(x, y) != expected) {
                qWarning("pixel %d,%d is %08x, expected %08x", x, y, shown.pixel(x, y), expected);
                return -1;
            }
            ++compared;
        }
    }
    return compared;
}

} // namespace quillmere::testing
