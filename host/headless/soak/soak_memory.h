#pragma once

namespace headless::soak {

// The most resident memory the process has had, in KiB (getrusage's ru_maxrss).
long peakResidentKib();
// The resident memory now, in KiB (/proc/self/statm); 0 when it cannot be read.
long residentKib();
// The heap memory in use now, in KiB: what the program holds, without the allocator's caches or
// the address sanitizer's quarantine of freed blocks, which resident memory includes.
long heapInUseKib();

}  // namespace headless::soak
