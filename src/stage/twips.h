// SPDX-License-Identifier: MIT

#pragma once

#include <cmath>

namespace quillmere::twips {

// Positions and sizes of the window and its controls are kept in twips,
// 15 to a logical pixel.
inline constexpr int perPixel = 15;

inline constexpr float fromPixels(int pixels)
{
    return float(pixels * perPixel);
}

inline int toPixels(float twips)
{
    return int(std::lround(twips / float(perPixel)));
}

} // namespace quillmere::twips
