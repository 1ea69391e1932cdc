#pragma once

namespace headless {

// From now on SIGINT and SIGTERM only note that they came, so that a long run can stop where it
// chooses, remove what it made and say what it has.
void catchInterrupts();

// The signal that came (SIGINT or SIGTERM), or 0 while none did.
int interruption();

// The exit status of a program that a signal stopped: 128 + its number.
inline int interruptedStatus() { return 128 + interruption(); }

}  // namespace headless
