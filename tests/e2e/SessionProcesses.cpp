// SPDX-License-Identifier: MIT
#include "SessionProcesses.h"

#include "Wait.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The grace is spent per process, one after another: three that ignore the request take about 9 s
// to end.
constexpr auto kShutdownGrace = 3000ms;

}  // namespace

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    // "/usr/bin::/bin" yields an empty middle entry, which a shell would read as the current
    // folder; it is skipped here.
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SessionProcesses SessionProcesses::InFolder(const std::filesystem::path& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return SessionProcesses(folder);
}

SessionProcesses SessionProcesses::InShortTempFolder(const std::string& name)
{
    // mkdtemp() writes the chosen name over the six X's in place, so the string must be writable
    // and afterwards holds the real path.
    std::string pattern = "/tmp/zorvi1-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    return SessionProcesses(pattern);
}

SessionProcesses::SessionProcesses(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Emptying the source's folder matters: its destructor also runs end(), and would delete the
// folder this object now owns.
SessionProcesses::SessionProcesses(SessionProcesses&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), processes_(std::move(other.processes_))
{
    other.processes_.clear();
}

SessionProcesses::~SessionProcesses()
{
    end();
}

Subprocess& SessionProcesses::start(const Subprocess::Options& options)
{
    return adopt(std::make_unique<Subprocess>(options));
}

Subprocess& SessionProcesses::adopt(std::unique_ptr<Subprocess> process)
{
    // The vector holds pointers, so references handed out earlier stay valid when it grows, until
    // their process is ended.
    processes_.push_back(std::move(process));
    return *processes_.back();
}

bool SessionProcesses::WaitWhileRunning(Subprocess& process, const std::function<bool()>& ready,
                                        std::chrono::milliseconds timeout)
{
    // A process that dies stops the wait at once instead of using up the timeout, and `ready` is
    // not asked after that.
    const bool settled = WaitUntil([&] { return !process.running() || ready(); }, timeout);
    return settled && process.running();
}

void SessionProcesses::endNewest()
{
    if (processes_.empty())
        return;
    processes_.back()->terminate(kShutdownGrace);
    processes_.pop_back();
}

void SessionProcesses::end()
{
    while (!processes_.empty())
        endNewest();
    // An empty path marks a session already ended or moved from, so the destructor may follow an
    // explicit end().
    if (!folder_.empty()) {
        std::error_code ignored;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
}

}  // namespace e2e
