/*
 * Formats the place of an error into a fixed buffer, cutting text beyond 511 characters, and shows
 * it.
 */
#include "widgets/AssertBox.h"

#include <cstdio>

#include "engine/message_box.h"

void showAssertBox(const char* source, const char* operation, int line) {
    char text[512];
    std::snprintf(text, sizeof text, "%s function:%s line:%d", source, operation, line);
    eng::showMessageBox("Assert error", text);
}
