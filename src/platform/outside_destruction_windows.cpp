// SPDX-License-Identifier: MIT

#include "platform/outside_destruction.h"

namespace quillmere {

// DestroyWindow fails for a window of another thread, let alone another
// process: nothing to watch for.
void watchOutsideDestruction(QObject *, std::function<void(quintptr)>)
{
}

} // namespace quillmere
