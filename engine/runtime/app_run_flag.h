// The application run flag: set during start-up before any job runs and cleared at shutdown. It
// is the one answer to "is the application running / may threads work"; every part of the engine
// reads it through IsAppRunning.
#pragma once

namespace varo {

bool IsAppRunning();
void SetAppRunFlag(bool running);

}  // namespace varo
