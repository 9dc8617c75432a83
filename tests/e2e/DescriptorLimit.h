// SPDX-License-Identifier: MIT
#pragma once

#include "Subprocess.h"

#include <sys/types.h>

#include <string>

namespace e2e {

// The descriptors a process has open, and the lowest number it has free:
// a limit at that number refuses every new descriptor.
struct Descriptors {
    int open = 0;
    int lowestFree = 0;
};

Descriptors DescriptorsOf(pid_t pid);

// Sets the soft limit of the process's descriptors to what it uses now plus
// `spare`, with prlimit as a user would; throws when prlimit fails.
void LimitDescriptors(pid_t pid, int spare);

// The program's environment for a run under a descriptor limit: `base`, with
// UBSan's type check reporting and going on. Under such a limit its runtime
// cannot open the pipe through which it reads memory, and so takes every
// object whose type it has not checked before for one with an invalid vptr.
Environment UnderDescriptorLimit(Environment base);

// The sanitizer reports in `errors` that are not the type check's false
// reports under a descriptor limit, one a line.
std::string UnexplainedReports(const std::string& errors);

}  // namespace e2e
