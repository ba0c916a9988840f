// SPDX-License-Identifier: MIT

// quillmere_assetgen OUTDIR
//
// Draws Quillmere's artwork and writes it to OUTDIR:
//   background.jpg  1920x1080 stage backdrop
//   background-corner.rgb32  its top-left corner as the JPEG decodes, unpacked
//                   (src/stage/picture_corner.h)
//   quillmere.ico   window / file icon, ten images (4-, 8- and 32-bit DIBs
//                   plus a 256x256 PNG)
//   icons/quillmere-N.png  the same icon art as PNGs for the desktop's hicolor
//                   theme, N = 16, 32, 48, 64, 128, 256
//
// Everything is drawn with QPainter from formulas and a fixed-seed generator,
// so every run produces exactly the same bytes.

#include "background.h"
#include "ico_file.h"
#include "icon_art.h"
#include "image_bytes.h"
#include "stage/picture_corner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <array>
#include <cstdio>

using namespace quillmere::assetgen;

namespace {

// The sizes desktops look for in the hicolor icon theme.
constexpr std::array hicolorSizes = {16, 32, 48, 64, 128, 256};

QByteArray windowIcon()
{
    const auto art = [](int size, int bits, bool asPng = false) { return IcoImage{makeIconArt(size), bits, asPng}; };
    // Order matters: Windows and most readers pick the first good match.
    // clang-format off
    return icoFile({
        art(16, 4), art(32, 4),
        art(16, 8), art(32, 8), art(48, 8),
        art(16, 32), art(32, 32), art(48, 32), art(64, 32),
        art(256, 32, true),
    });
    // clang-format on
}

// The corner's bytes as the JPEG decodes, with the decoder the program uses;
// empty, with the reason on stderr, when the decoder fails.
QByteArray pictureCornerBytes(QByteArray jpeg)
{
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    reader.setClipRect(QRect(QPoint(0, 0), quillmere::pictureCornerSize));
    const QImage corner = reader.read().convertToFormat(QImage::Format_RGB32);
    if (corner.size() != quillmere::pictureCornerSize) {
        std::fprintf(stderr, "JPEG decoding failed: %s\n", qPrintable(reader.errorString()));
        return {};
    }
    QByteArray bytes;
    for (int y = 0; y < corner.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(corner.constScanLine(y)), quillmere::pictureCornerBytesPerLine);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Painting into QImage needs no display; the application object is only
    // here so the image format plugins are found.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: quillmere_assetgen OUTDIR\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.filePath(QStringLiteral("icons")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.filePath(QStringLiteral("icons"))));
        return 1;
    }

    QImage background = makeBackground();
    background.setDotsPerMeterX(3780); // 96 dpi, written into the JFIF header
    background.setDotsPerMeterY(3780);
    const QByteArray jpeg = jpegBytes(background, 85);
    if (jpeg.isEmpty())
        return 1;
    const QByteArray corner = pictureCornerBytes(jpeg);
    if (corner.isEmpty())
        return 1;
    const QByteArray ico = windowIcon();
    if (ico.isEmpty())
        return 1;

    const QString backgroundPath = out.filePath(QStringLiteral("background.jpg"));
    const QString cornerPath = out.filePath(QStringLiteral("background-corner.rgb32"));
    const QString icoPath = out.filePath(QStringLiteral("quillmere.ico"));
    if (!writeFile(backgroundPath, jpeg) || !writeFile(cornerPath, corner) || !writeFile(icoPath, ico))
        return 1;
    std::printf("wrote %s (%lld bytes), %s (%lld bytes) and %s (%lld bytes)\n", qPrintable(backgroundPath),
                qlonglong(jpeg.size()), qPrintable(cornerPath), qlonglong(corner.size()), qPrintable(icoPath),
                qlonglong(ico.size()));

    for (const int size : hicolorSizes) {
        const QByteArray icon = pngBytes(makeIconArt(size));
        const QString path = out.filePath(QStringLiteral("icons/quillmere-%1.png").arg(size));
        if (icon.isEmpty() || !writeFile(path, icon))
            return 1;
        std::printf("wrote %s (%lld bytes)\n", qPrintable(path), qlonglong(icon.size()));
    }
    return 0;
}
