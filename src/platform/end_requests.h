// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QObject;

namespace quillmere {

// Requests from outside to end the program that no one can be asked about:
// SIGTERM, SIGHUP and SIGINT on POSIX systems; a console's Ctrl+C, Ctrl+Break
// and close on Windows. From this call on such a request no longer ends the
// program at once: `onRequest` runs for it on the main thread, from the event
// loop (also inside a modal box's), in `context`'s lifetime, and is to end the
// program itself. Call once, after the application object exists.
void watchEndRequests(QObject *context, std::function<void()> onRequest);

} // namespace quillmere
