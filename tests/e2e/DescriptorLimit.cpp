// SPDX-License-Identifier: MIT
#include "DescriptorLimit.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

namespace e2e {

using namespace std::chrono_literals;

// Collects the numeric names under /proc/<pid>/fd, then counts up from 0 to the first one missing.
// With 0, 1, 2 and 5 open, `open` is 4 and `lowestFree` is 3.
Descriptors DescriptorsOf(pid_t pid)
{
    std::set<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        numbers.insert(std::stoi(entry.path().filename().string()));
    Descriptors result;
    result.open = int(numbers.size());
    while (numbers.count(result.lowestFree) != 0)
        ++result.lowestFree;
    return result;
}

void LimitDescriptors(pid_t pid, int spare)
{
    const Descriptors now = DescriptorsOf(pid);
    // The kernel compares the limit with a new descriptor's number, not with how many are open:
    // with 0, 1, 2 and 5 open and no spare, a limit of 3 refuses number 3, while 5 stays open.
    const int limit = std::min(now.open, now.lowestFree) + spare;
    // The trailing colon sets the soft limit alone and keeps the hard one.
    const int status = RunCommand({"prlimit", "--pid", std::to_string(pid), "--nofile=" + std::to_string(limit) + ":"},
                                  CurrentEnvironment(), 10s);
    if (status != 0)
        throw std::runtime_error("prlimit failed with status " + std::to_string(status));
}

Environment UnderDescriptorLimit(Environment base)
{
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    // Appended last, so that it overrides an earlier halt_on_error in the inherited options; this
    // replaces any UBSAN_OPTIONS already in `base`.
    base["UBSAN_OPTIONS"] = std::string(ubsan != nullptr ? ubsan : "") + ":halt_on_error=0";
    return base;
}

std::string UnexplainedReports(const std::string& errors)
{
    std::istringstream lines(errors);
    std::string line;
    std::string unexplained;
    while (std::getline(lines, line)) {
        const bool report = line.find("runtime error:") != std::string::npos
                            || line.find("ERROR: AddressSanitizer") != std::string::npos
                            || line.find("ERROR: LeakSanitizer") != std::string::npos;
        // Only a report's headline is kept, without the stack lines after it.
        if (report && line.find("does not point to an object of type") == std::string::npos)
            unexplained += line + '\n';
    }
    return unexplained;
}

}  // namespace e2e
