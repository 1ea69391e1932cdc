// The desktop's key handling notes its HUD presses for a recorded session; the page records
// no sessions.
#include "session_recorder.h"

namespace desktop {

void SessionRecorder::note(const std::string&) {}

}  // namespace desktop
