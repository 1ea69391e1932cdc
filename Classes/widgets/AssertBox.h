#pragma once

// A programming error: shows the native "Assert error" box with the text
// "<source> function:<operation> line:<line>", and the caller goes on.
void showAssertBox(const char* source, const char* operation, int line);
