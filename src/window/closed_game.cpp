// SPDX-License-Identifier: MIT

#include "log/log_line.h"
#include "log/log_location.h"
#include "stage/design_label.h"
#include "window/failed_log_write.h"
#include "window/quillmere_window.h"
#include "window/runtime.h"

#include <QCloseEvent>

#include <utility>

// A closed game on its way to the log, and the ways the program ends while one
// waits for it: the log's location, the append and the operator's choices when
// it fails, one more try at every end, and the window closed or kept.
namespace quillmere {

bool Quillmere::StoreGame()
{
    return storeDrawnList(false) == Stored::Logged;
}

LogLocation Quillmere::logLocation() const
{
    return gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
}

Quillmere::Stored Quillmere::storeDrawnList(bool ending)
{
    const QString list = control<design::ControlId::lblDrawn>()->text();
    if (list.isEmpty())
        return Stored::Logged;
    if (m_isEnding)
        return Stored::Waiting; // the end's own try decided
    const LogLocation location = logLocation();
    std::filesystem::path path = location.path;
    for (;;) {
        const LogAppendResult result = appendDrawnList(path, list, location);
        if (result.ok)
            return Stored::Logged;
        const FailedLogWriteChoice choice = m_runtime.askAfterFailedLogWrite(
            this, failedLogWriteText(path, result, ending), QStringLiteral("ERROR"), ending);
        // An end no one is asked about came while the box was up: its own
        // try decided, and nothing here writes the game again.
        if (m_isEnding)
            return Stored::Waiting;
        switch (choice) {
        case FailedLogWriteChoice::Retry:
            break;
        case FailedLogWriteChoice::SaveAs:
            // With the dialog cancelled the same file is tried again, and the
            // box asks anew if it still fails.
            if (std::filesystem::path chosen = chooseOtherLog(m_runtime, this, path); !chosen.empty())
                path = std::move(chosen);
            break;
        case FailedLogWriteChoice::Cancel:
            return Stored::Waiting;
        case FailedLogWriteChoice::EndAnyway:
            return Stored::Abandoned;
        }
    }
}

LogAppendResult Quillmere::appendDrawnList(const std::filesystem::path &path, const QString &list,
                                           const LogLocation &location)
{
    // While another program holds the log, the window keeps showing the
    // closed game; nothing else runs meanwhile.
    LogAppendResult result = path.empty()
        ? LogAppendResult{false, QStringLiteral("no folder for the log"), std::nullopt}
        : appendGameLine(path, list, m_runtime, m_lineLeftInLog, [this] { repaint(); });
    // What a try on another file left or took back says nothing about this one.
    if (result.ok || result.leftInLog || (m_lineLeftInLog && m_lineLeftInLog->path == path))
        m_lineLeftInLog = result.leftInLog;
    // A log in a data folder that could not be made fails for the folder's reason.
    if (!result.ok && path == location.path && !location.folderError.isEmpty())
        result.error = location.folderError;
    return result;
}

bool Quillmere::storeBeforeEnding()
{
    switch (storeDrawnList(true)) {
    case Stored::Logged:
        m_game.markClosed();
        return true;
    case Stored::Waiting:
        return false;
    case Stored::Abandoned:
        return true;
    }
    return true;
}

std::optional<UnloggedGame> Quillmere::endUnasked()
{
    m_isEnding = true;
    if (!m_game.awaitsLog())
        return std::nullopt;
    const QString list = control<design::ControlId::lblDrawn>()->text();
    const LogLocation location = logLocation();
    const LogAppendResult result = appendDrawnList(location.path, list, location);
    if (result.ok) {
        m_game.markClosed();
        return std::nullopt;
    }
    return UnloggedGame{logLine(list, m_runtime.currentTime(), m_runtime.currentDate()), location.path, result.error};
}

bool Quillmere::endForSession()
{
    if (!m_game.awaitsLog())
        return true;
    if (!storeBeforeEnding())
        return false;
    // A game the operator gave up: the quit that ends the session asks no more.
    if (m_game.awaitsLog())
        m_isEnding = true;
    return true;
}

void Quillmere::nativeWindowDestroyed()
{
    if (close())
        return;
    // The operator kept a game the log has not taken: a new native window
    // shows it again, where the platform puts it.
    destroy();
    create();
    show();
}

void Quillmere::closeEvent(QCloseEvent *event)
{
    // A game in progress ends unlogged, as always. A closed game the log has
    // not taken yet was promised to be kept: one more try, then the operator
    // decides, and only an explicit choice ends the program without it.
    if (m_game.awaitsLog() && !m_isEnding && !storeBeforeEnding()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace quillmere
