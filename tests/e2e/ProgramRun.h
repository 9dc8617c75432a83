// SPDX-License-Identifier: MIT
#pragma once

#include "E2EPaths.h"
#include "Subprocess.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace e2e {

// The built program started with exactly `environment`, nothing added, its
// output kept in the current test's artifact folder under `name`. It is
// killed at the end if it still runs. Failures throw std::runtime_error.
class ProgramRun {
public:
    ProgramRun(const Environment& environment, const std::string& name = "program");
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return process_.pid(); }
    bool running() { return process_.running(); }
    // The exit status (128 + signal when killed); throws WaitTimedOut
    // naming `what` after `timeout`, the program still running.
    int waitForEnd(const std::string& what, std::chrono::milliseconds timeout);
    // SIGTERM; the exit status.
    int terminate() { return process_.terminate(); }
    // Everything the program wrote to stderr so far.
    std::string errorOutput() const;

private:
    std::filesystem::path stderrPath_;
    Subprocess process_;
};

// A fresh folder under /tmp, private to its owner, removed with everything
// in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The sanitizers' reports in `errors`, one a line; empty when there are none.
std::string SanitizerReports(const std::string& errors);

}  // namespace e2e
