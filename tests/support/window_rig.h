// SPDX-License-Identifier: MIT

#pragma once

#include "draw/game.h"
#include "fake_runtime.h"
#include "platform/paths.h"
#include "window/quillmere_window.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace quillmere::testing {

// The window on the fake runtime, shown and asked to become active, with its
// program folder a fresh temporary folder (where the log goes) and its data
// folder a "data" folder inside it, not there yet.
struct WindowRig
{
    QTemporaryDir folder;
    FakeRuntime runtime;
    std::unique_ptr<Quillmere> window;

    // generator: what the draws pick with instead of the runtime's scripted one.
    explicit WindowRig(QSize screen = QSize(1920, 1080), UnitRandom *generator = nullptr)
    {
        runtime.folder = nativePath(folder.path());
        runtime.data = nativePath(folder.filePath(QStringLiteral("data")));
        runtime.screen = QRect(QPoint(0, 0), screen);
        if (generator)
            runtime.drawsWith = generator;
        window = std::make_unique<Quillmere>(runtime);
        window->show();
        window->activateWindow();
    }

    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name, Qt::FindDirectChildrenOnly);
    }

    void enter(const EntryTexts &entries) const
    {
        control<QLineEdit>(QStringLiteral("txtFirst"))->setText(entries.first);
        control<QLineEdit>(QStringLiteral("txtLast"))->setText(entries.last);
        control<QLineEdit>(QStringLiteral("txtPrizes"))->setText(entries.prizes);
    }

    QString logPath() const { return folder.filePath(QStringLiteral("Games.dat")); }
    // A folder named Games.dat blocks the program folder's log, a fault that
    // holds even for root; unblocking takes it away again.
    bool blockLog() const { return QDir(folder.path()).mkdir(QStringLiteral("Games.dat")); }
    bool unblockLog() const { return QDir(folder.path()).rmdir(QStringLiteral("Games.dat")); }
};

} // namespace quillmere::testing
