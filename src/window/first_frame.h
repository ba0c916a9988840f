// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

class QWidget;

namespace quillmere {

class Quillmere;
class Runtime;
class StagePicture;

// The window's share of the start-up, which docs/architecture.md ("From main()
// to the first frame") tells in order: the icon it starts with, the backing
// store made while the font configuration loads, and what waits for the first
// frame.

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
