// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>

#include <optional>

namespace quillmere::e2e {

// The screen's pixels over area, as the X server shows them.
QImage grabScreen(QRect area);
// Keeps a screenshot for people to look at, as name in the build folder's
// screenshots/ folder.
void saveScreenshot(const QImage &shot, const QString &name);

// The stage picture as the program ships it, decoded here for comparisons.
const QImage &stagePicture();

// True when shot shows exactly the picture's pixels over area: the window draws
// its picture at natural size from its top-left corner, so window and picture
// coordinates are the same.
bool showsPicture(const QImage &shot, QRect area);
bool samePixels(const QImage &a, QRect inA, const QImage &b, QRect inB);
bool allPixelsAre(const QImage &shot, QRect area, QColor colour);
// How many pixels of area are strongly red (the link's hover colour is 192, 0, 0).
int redPixels(const QImage &shot, QRect area);
// How tall, in pixels, the text written in ink over the picture stands within area.
// Both give -1 for a shot that could not be taken.
int inkHeight(const QImage &shot, QRect area, QColor ink);
// The pixels of area written in ink over the picture, 255 in a Grayscale8 image
// of area's size, the rest 0; null for a shot that could not be taken.
QImage inkMask(const QImage &shot, QRect area, QColor ink);
// The smallest rectangle holding every ink pixel of a mask; empty without ink.
QRect inkBounds(const QImage &mask);

// In a shot of a message box, a drag from its message's first letter to just
// beyond the last one; nullopt when the shot shows no message above a button.
std::optional<QLine> messageSpan(const QImage &shot);

} // namespace quillmere::e2e
