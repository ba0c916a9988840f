// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>

namespace quillmere::assetgen {

// The 1920x1080 stage backdrop, the same pixels on every run.
QImage makeBackground();

} // namespace quillmere::assetgen
