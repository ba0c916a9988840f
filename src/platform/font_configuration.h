// SPDX-License-Identifier: MIT

#pragma once

namespace quillmere {

// Qt on Linux reads the system's font configuration, fontconfig's files and
// cache, when the first text is measured: nearly a third of the instructions
// to the first frame. beginLoadingFontConfiguration() reads it on a thread
// instead, started before the application object connects to the display,
// while the main thread goes on with work that needs no fonts.
// awaitFontConfiguration() waits for that thread; call it before anything
// measures text, or the configuration is read a second time meanwhile. It
// returns at once when no load began or it is done, and both do nothing where
// Qt finds fonts without fontconfig (Windows).
void beginLoadingFontConfiguration();
void awaitFontConfiguration();
// Whether the thread is still reading: an await now would wait.
bool isFontConfigurationLoading();

} // namespace quillmere
