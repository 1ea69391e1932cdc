/*
 * Runs LeakSanitizer's check on demand where __SANITIZE_ADDRESS__ is defined, otherwise nothing.
 */
#include "leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace desktop {

void checkLeaksBeforeGraphicsUnload() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace desktop
