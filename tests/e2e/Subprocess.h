// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Environment = std::map<std::string, std::string>;

// The environment of this process, as a map.
Environment CurrentEnvironment();

// A child process. It dies with the test process (a killed test leaves no
// server behind), and the destructor ends it if it still runs.
class Subprocess {
public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] is looked up on PATH
        Environment environment;
        // Where the child's stdout and stderr go; /dev/null when empty.
        std::filesystem::path stdoutPath;
        std::filesystem::path stderrPath;
        // Descriptors the child keeps open at the same number.
        std::vector<int> inheritedFds;
    };

    explicit Subprocess(const Options& options);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return pid_; }
    // Writes the stacks of the process's threads, as gdb sees them, to
    // `path`, for a test that gave up waiting on it; false when gdb is not
    // installed.
    bool saveStacks(const std::filesystem::path& path) const;
    bool running();
    // The exit status once the child has ended: its exit code, or 128 + the
    // signal that killed it. Empty on timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after `grace`; returns the exit status.
    int terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end and returns its exit status; throws when it
// outlasts `timeout` (and kills it).
int RunCommand(const std::vector<std::string>& argv, const Environment& environment,
               std::chrono::milliseconds timeout, std::string* output = nullptr);

}  // namespace e2e
