/*
 * A signal handler only stores the signal's number in one flag, which interruption() reads, so no
 * cleanup work runs inside the handler.
 */
#include "interrupts.h"

#include <signal.h>

#include <initializer_list>

namespace headless {
namespace {

volatile sig_atomic_t caught = 0;

void note(int signal) {
    caught = signal;
}

}  // namespace

void catchInterrupts() {
    struct sigaction action {};
    // No SA_RESTART is set, so a blocking call that the signal breaks into may fail with EINTR.
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int interruption() {
    return caught;
}

}  // namespace headless
