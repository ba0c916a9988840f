// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>

namespace quillmere::assetgen {

// The image as the bytes of a file. Both are empty, with the reason on
// stderr, when the encoder fails.
QByteArray pngBytes(const QImage &image);
QByteArray jpegBytes(const QImage &image, int quality);

} // namespace quillmere::assetgen
