// SPDX-License-Identifier: MIT

#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace quillmere::testing {

// A screen of the offscreen platform's configuration file, by the name it has there.
inline QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// Moves the window's middle onto the screen's, as the operator drags it there,
// and waits until Qt counts the window as on that screen.
[[nodiscard]] inline bool dragOnto(QWidget &window, const QScreen &screen)
{
    const QRect outer = window.frameGeometry();
    window.move(screen.geometry().center() - outer.center() + outer.topLeft());
    return QTest::qWaitFor([&] { return window.screen() == &screen; });
}

} // namespace quillmere::testing
