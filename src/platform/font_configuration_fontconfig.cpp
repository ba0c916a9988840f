// SPDX-License-Identifier: MIT

#include "platform/font_configuration.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace quillmere {

namespace {

// Joined at exit should the program end before anything awaited it.
struct Load
{
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> done = false;
    ~Load()
    {
        if (thread.joinable())
            thread.join();
    }
};

Load &load()
{
    static Load instance;
    return instance;
}

} // namespace

// FcInit makes a configuration current once, atomically: a second caller
// meanwhile loads its own and keeps whichever came first, so a reader never
// sees a half-read one, only the time is spent twice.
void beginLoadingFontConfiguration()
{
    Load &l = load();
    const std::lock_guard lock(l.mutex);
    if (!l.thread.joinable())
        l.thread = std::thread([&l] {
            FcInit();
            l.done = true;
        });
}

void awaitFontConfiguration()
{
    Load &l = load();
    const std::lock_guard lock(l.mutex);
    if (l.thread.joinable())
        l.thread.join();
}

bool isFontConfigurationLoading()
{
    Load &l = load();
    const std::lock_guard lock(l.mutex);
    return l.thread.joinable() && !l.done;
}

} // namespace quillmere
