// SPDX-License-Identifier: MIT

#include "platform/font_configuration.h"

namespace quillmere {

// Qt asks Windows for the system's fonts as they are needed; there is no
// configuration to read ahead.
void beginLoadingFontConfiguration()
{
}

void awaitFontConfiguration()
{
}

bool isFontConfigurationLoading()
{
    return false;
}

} // namespace quillmere
