// SPDX-License-Identifier: MIT
#include "App.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace e2e {

// Runs the program as a child process and ties the object to the window found by its title. The
// constructor sends the program's output to files in the artifact folder and returns only once the
// window is found, so the other calls can use its id. The stderr file also feeds the error
// messages.
App::App(const XSession& session, const LaunchOptions& options) : session_(session)
{
    const auto dir = ArtifactDir();
    stderrPath_ = dir / "program-stderr.txt";
    process_ = std::make_unique<Subprocess>(Subprocess::Options{
        {options.program}, session_.clientEnvironment(options.environment), dir / "program-stdout.txt",
        stderrPath_, {}});

    std::optional<XWindow> found;
    // The wait also ends when the program exits, so a crash at start is reported at once.
    // `settled` is true in both cases, hence the test of `found` below.
    const bool settled = WaitUntil(
        [&] { return bool(found = session_.findWindow(options.title)) || !process_->running(); },
        options.windowTimeout);
    if (!found) {
        const std::string how = settled ? "the program ended"
                                        : "timed out after " + std::to_string(options.windowTimeout.count())
                                              + " ms, the program still runs";
        throw std::runtime_error("no window \"" + options.title + "\": " + how + "; its stderr:\n"
                                 + errorOutput());
    }
    window_ = *found;
}

App::~App()
{
    process_->terminate();
}

QImage App::screenshot() const
{
    return session_.grab(clientRect());
}

std::optional<int> App::waitForExit(std::chrono::milliseconds timeout)
{
    const std::optional<int> status = process_->wait(timeout);
    // Taken while the program is still running; the caller still gets the empty status.
    if (!status)
        saveStacks();
    return status;
}

void App::saveStacks() const
{
    const auto path = ArtifactDir() / "program-stacks.txt";
    if (process_->saveStacks(path))
        std::cerr << "the program's stacks when the wait ran out: " << path.string() << '\n';
}

std::string App::errorOutput() const
{
    std::ifstream in(stderrPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace e2e
