// SPDX-License-Identifier: MIT

#include "window/ways_out.h"

#include "platform/end_requests.h"
#include "platform/outside_destruction.h"
#include "platform/paths.h"
#include "window/quillmere_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <optional>

namespace quillmere {

namespace {

// A journal that keeps the program's standard error keeps the game.
void reportUnlogged(const UnloggedGame &game)
{
    const QString text = QStringLiteral("quillmere: the game could not be written to the log %1 (%2); its line:\n%3")
                             .arg(displayPath(game.logPath), game.error, game.line);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

void leadWaysOutToTheWindow(Quillmere &window)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager &session) {
        if (!session.allowsInteraction()) {
            if (const std::optional<UnloggedGame> unlogged = window.endUnasked())
                reportUnlogged(*unlogged);
            return;
        }
        if (!window.endForSession())
            session.cancel();
        session.release();
    });

    watchEndRequests(&window, [&window] {
        const std::optional<UnloggedGame> unlogged = window.endUnasked();
        if (unlogged)
            reportUnlogged(*unlogged);
        // Every event loop ends, a modal box's too, and none starts again.
        QCoreApplication::exit(unlogged ? 1 : 0);
    });

    watchOutsideDestruction(&window, [&window](quintptr nativeId) {
        // Not inside the display's event handling: the close may ask the operator.
        if (nativeId == window.internalWinId())
            QMetaObject::invokeMethod(&window, &Quillmere::nativeWindowDestroyed, Qt::QueuedConnection);
    });
}

} // namespace quillmere
