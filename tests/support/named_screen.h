#pragma once

#include <QGuiApplication>
#include <QScreen>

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

} // namespace quillmere::testing
