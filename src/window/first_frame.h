// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

class QWidget;

namespace quillmere {

class Quillmere;
class Runtime;
class StagePicture;

// The start-up, in order, and what each step leaves for later:
//  1. startGui (src/app) starts reading the system's font configuration on a
//     thread, then connects the application to the display meanwhile.
//  2. addCarriedNumberFace makes the big number's face known where the program
//     carries it; only then does it wait for the configuration.
//  3. The window's constructor: its title and startingIcon(); centred and its
//     geometry recorded (Form_Load) before anything makes the native window;
//     the stage picture's part for the design size, which is the corner
//     compiled in (no JPEG decoding); the buttons and labels, which measure no
//     text yet; prepareBackingStore while the font configuration still loads,
//     then the wait for it; the text boxes and every control's font; the
//     connections and the focus order.
//  4. show() and the first frame, painted from the corner into a store already
//     written.
//  5. afterFirstFrame: the icon's other sizes, and full screen's part of the
//     picture decoded on a thread.

// The icon the window starts with. Title bars draw it at 16 or 32 pixels, and
// so does the first frame's, so elsewhere than on Windows it holds those sizes
// alone and afterFirstFrame adds the larger ones, for task switchers and docks.
// Windows asks the icon for the sizes it draws, so it gets the whole file at once.
QIcon startingIcon();

// The first frame writes every pixel of the window's backing store, and the
// first write to each page of its memory is a page fault. While the window
// waits for the font configuration, this makes the native window and its store
// and writes the store once instead, so the first frame paints into memory
// already mapped. Without a wait to fill it would only move that work, and under
// X11 it measured slower done early.
void prepareBackingStore(Quillmere &window);

// Queues what waits for the window's first frame to be on screen: the icon's
// larger sizes, and full screen's part of the picture, decoded ahead for the
// screen the window then stands on.
void afterFirstFrame(QWidget &window, const Runtime &runtime, StagePicture &picture);

} // namespace quillmere
