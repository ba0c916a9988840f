// SPDX-License-Identifier: MIT

#include "stage/design.h"

#include <QPalette>

namespace quillmere::design {

// A set top bit marks a system colour, looked up in the palette by its low byte; otherwise the low
// byte is red, so 0x000000C0 gives red 192, green 0, blue 0.
QColor colour(quint32 value, const QPalette &palette)
{
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 0x11:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case 0x12:
            return palette.color(QPalette::Active, QPalette::ButtonText);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

} // namespace quillmere::design
