// SPDX-License-Identifier: MIT
#pragma once

#include "Subprocess.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// Whether `program` is an executable file in a folder of PATH.
bool OnPath(const std::string& program);
// A file's text; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// What the X, weston and sway sessions do alike at their start and end: a
// folder of their own, and the servers and helpers they start. At the end the
// processes go, the last started first, each asked to end and killed after a
// grace, and then the folder with everything in it. A session holds one as
// its first member, so that the same happens when its constructor throws.
class SessionProcesses {
public:
    // Takes over `folder`, made afresh (empty) here.
    static SessionProcesses InFolder(const std::filesystem::path& folder);
    // A new folder /tmp/zorvi1-<name>-XXXXXX, for a session whose sockets
    // live in its folder: their paths must stay short, so not under the build.
    static SessionProcesses InShortTempFolder(const std::string& name);

    SessionProcesses(SessionProcesses&& other) noexcept;
    ~SessionProcesses();
    SessionProcesses& operator=(SessionProcesses&&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Starts a process that ends with the session.
    Subprocess& start(const Subprocess::Options& options);
    // Takes over a process started elsewhere, to end with the session.
    Subprocess& adopt(std::unique_ptr<Subprocess> process);
    // Waits until `ready` holds while `process` runs; false when the process
    // ended first or `timeout` went by.
    static bool WaitWhileRunning(Subprocess& process, const std::function<bool()>& ready,
                                 std::chrono::milliseconds timeout);
    // Ends the process started last, now.
    void endNewest();
    // Ends every process and removes the folder; nothing is left to end.
    void end();

private:
    explicit SessionProcesses(std::filesystem::path folder);

    std::filesystem::path folder_;
    std::vector<std::unique_ptr<Subprocess>> processes_;
};

}  // namespace e2e
