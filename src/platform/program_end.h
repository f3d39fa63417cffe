// The end of the program: the registered release steps, then the process ends at once.
#pragma once

#include <functional>

namespace orv {

// Releases what must be released and ends the program at once (under a test's
// replacement it returns, and callers simply go on).
void GameDestroy();
// Registers a release step run by GameDestroy (the drawing objects, music).
void AtGameDestroy(std::function<void()> release);
// Tests replace the end of the program with a recorder.
void SetExitForTests(std::function<void()> exit);

}  // namespace orv
