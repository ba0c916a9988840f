// SPDX-License-Identifier: MIT

#include "image_bytes.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstdio>

namespace quillmere::assetgen {

namespace {

// Encodes an image into memory through a QBuffer, with the public functions differing only in
// format, quality and optimisation; a failed write is reported on stderr and returns an empty
// array, discarding any partial output.
QByteArray encoded(const QImage &image, const char *format, int quality, bool optimized)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setOptimizedWrite(optimized);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s encoding failed: %s\n", QByteArray(format).toUpper().constData(),
                     qPrintable(writer.errorString()));
        return {};
    }
    return bytes;
}

} // namespace

QByteArray pngBytes(const QImage &image)
{
    // -1 selects the writer's default; PNG is lossless, so no pixels depend on it.
    return encoded(image, "png", -1, false);
}

// Optimised Huffman tables: a smaller file with the same pixels.
QByteArray jpegBytes(const QImage &image, int quality)
{
    return encoded(image, "jpeg", quality, true);
}

} // namespace quillmere::assetgen
