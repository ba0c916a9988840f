// SPDX-License-Identifier: MIT

#include "platform/log_file.h"

#include <thread>

namespace quillmere {

namespace {

// How often a held lock is tried again: often enough that the wait ends soon
// after the other copy lets go, rarely enough to cost nothing.
constexpr std::chrono::milliseconds lockRetryInterval(10);

} // namespace

LogFile::LogFile() = default;

LogFile::~LogFile()
{
    close();
}

bool LogFile::lock(std::chrono::milliseconds patience, const std::function<void()> &whileWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        switch (tryLock()) {
        case LockTry::Taken: {
            // Another copy that made this file and failed took it out of the
            // folder again while this one waited: a line here would be lost.
            const std::optional<bool> inFolder = isInFolder();
            if (!inFolder)
                return false;
            if (*inFolder)
                return true;
            if (!open(m_path))
                return false;
            continue;
        }
        case LockTry::Failed:
            return false;
        case LockTry::HeldElsewhere:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(QStringLiteral("The log is in use by another program"));
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(lockRetryInterval);
    }
}

} // namespace quillmere
