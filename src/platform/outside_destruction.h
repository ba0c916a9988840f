// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace quillmere {

// Another program can destroy a window of this one outright where the display
// server allows it (X11: `xdotool windowclose`, XDestroyWindow), without the
// close request a window manager sends. Qt does not notice: the widget stays
// "shown" with nothing on screen. `onDestroyed` runs, on the main thread, with
// the native id (QWidget::winId) of each window of this program the server
// destroys from then on, in `context`'s lifetime; the program's own windows
// are among them, so compare the id. Windows lets no other process destroy a
// window, so there it never runs.
void watchOutsideDestruction(QObject *context, std::function<void(quintptr nativeId)> onDestroyed);

} // namespace quillmere
