// SPDX-License-Identifier: MIT

#include "screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QList>
#include <QPixmap>
#include <QScreen>

#include <utility>

using namespace Qt::StringLiterals;

namespace quillmere::e2e {

// Reads pixels off the screen and answers questions about them, so that a test can judge the
// program by what it paints. Grabbed shots and the stage picture are both converted to
// Format_RGB32, which lets samePixels compare them directly. The ink measurements build on one
// another: inkMask marks the matching pixels, inkBounds boxes them and inkHeight takes the height
// of that box. An area reaching outside the shot is refused with false, -1 or a null image instead
// of being clipped.
QImage grabScreen(QRect area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void saveScreenshot(const QImage &shot, const QString &name)
{
    const QDir folder(QStringLiteral(QUILLMERE_SCREENSHOT_DIR));
    // mkpath(".") creates the folder with its missing parents and succeeds when it already exists.
    // A failure ends in a warning, so the test goes on without its picture.
    if (!folder.mkpath(u"."_s) || !shot.save(folder.filePath(name)))
        qWarning("could not save the screenshot %s", qPrintable(name));
}

// Compared exactly with the program's own, unscaled: libjpeg-turbo's accurate
// integer decode gives the same pixels on every processor, with or without its
// SIMD paths, and the program's own build of it does too.
const QImage &stagePicture()
{
    // Decoded on the first call and kept for later ones. A file that does not load leaves a null
    // image, which makes showsPicture false and inkMask null.
    static const QImage picture =
        QImage(QStringLiteral(QUILLMERE_ASSETS_DIR "/background.jpg")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

bool samePixels(const QImage &a, QRect inA, const QImage &b, QRect inB)
{
    // QImage::copy pads what lies outside the image, and copies of two null images are equal, so
    // without these checks a bad grab could pass as a match.
    if (a.isNull() || b.isNull() || !a.rect().contains(inA) || !b.rect().contains(inB))
        return false;
    return a.copy(inA) == b.copy(inB);
}

bool showsPicture(const QImage &shot, QRect area)
{
    return samePixels(shot, area, stagePicture(), area);
}

bool allPixelsAre(const QImage &shot, QRect area, QColor colour)
{
    if (shot.isNull() || !shot.rect().contains(area))
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // QColor's comparison covers alpha and colour model too, so colour has to be an opaque
            // RGB one to match an RGB32 shot.
            if (shot.pixelColor(x, y) != colour)
                return false;
        }
    }
    return true;
}

int redPixels(const QImage &shot, QRect area)
{
    if (shot.isNull() || !shot.rect().contains(area))
        return -1;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            count += colour.red() > 150 && colour.green() < 60 && colour.blue() < 60;
        }
    }
    return count;
}

QImage inkMask(const QImage &shot, QRect area, QColor ink)
{
    const QImage &picture = stagePicture();
    if (shot.isNull() || !shot.rect().contains(area) || !picture.rect().contains(area))
        return QImage();
    // A channel may be 40 off either way, which takes in edge pixels blended close to the ink: for
    // ink 128, 0, 128 the pixel 160, 30, 100 counts, but 180, 0, 128 does not.
    const auto near = [](int a, int b) { return qAbs(a - b) <= 40; };
    QImage mask(area.size(), QImage::Format_Grayscale8);
    // A new QImage's pixels are uninitialised, and the loop writes only the ink.
    mask.fill(0);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            // Purple confetti in the picture is not ink.
            if (near(colour.red(), ink.red()) && near(colour.green(), ink.green()) && near(colour.blue(), ink.blue())
                && shot.pixel(x, y) != picture.pixel(x, y))
                mask.setPixel(x - area.left(), y - area.top(), 255);
        }
    }
    return mask;
}

QRect inkBounds(const QImage &mask)
{
    // Uniting with a null rectangle gives the other one, so the box starts at the first ink pixel
    // and not at 0, 0.
    QRect bounds;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (row[x])
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int inkHeight(const QImage &shot, QRect area, QColor ink)
{
    const QImage mask = inkMask(shot, area, ink);
    // An area without ink gives 0, which keeps it apart from the -1 of a failed shot.
    return mask.isNull() ? -1 : inkBounds(mask).height();
}

std::optional<QLine> messageSpan(const QImage &shot)
{
    // Bands of rows with black text: the message's lines, then the caption of
    // the button at the bottom.
    const auto isText = [&shot](int x, int y) {
        const QColor colour = shot.pixelColor(x, y);
        return qMax(colour.red(), qMax(colour.green(), colour.blue())) < 90;
    };
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < shot.height(); ++y) {
        bool rowHasText = false;
        for (int x = 0; x < shot.width() && !rowHasText; ++x)
            rowHasText = isText(x, y);
        if (!rowHasText)
            continue;
        // Up to two blank rows stay inside a band, so a dot just above its letter does not split a
        // line: text in rows 20 and 23 joins, in rows 20 and 24 it separates.
        if (!bands.isEmpty() && bands.last().second >= y - 3)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    if (bands.size() < 2)
        return std::nullopt;
    const int top = bands.first().first;
    // The last band is the button's caption, so the message ends one band earlier. For a one-line
    // message this is the first band again.
    const int bottom = bands.at(bands.size() - 2).second;
    int left = shot.width();
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (isText(x, y)) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    // The drag runs from the middle of the first line to the middle of the last: bands 10 to 20,
    // 24 to 34 and 60 to 70 give y 15 and y 29. The x values come from the outermost text pixels
    // of the whole message.
    return QLine(QPoint(left, (bands.first().first + bands.first().second) / 2),
                 QPoint(right + 2, (bands.at(bands.size() - 2).first + bottom) / 2));
}

} // namespace quillmere::e2e
