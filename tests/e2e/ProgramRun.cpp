// SPDX-License-Identifier: MIT
#include "ProgramRun.h"

#include "Screenshot.h"
#include "Wait.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

std::filesystem::path StderrPath(const std::string& name)
{
    return ArtifactDir() / (name + "-stderr.txt");
}

}  // namespace

// The stderr path must be initialised before the process, whose options read it; members are built
// in the order the class declares them, not the order written here.
ProgramRun::ProgramRun(const Environment& environment, const std::string& name)
    : stderrPath_(StderrPath(name)),
      process_(Subprocess::Options{{kProgramPath}, environment, ArtifactDir() / (name + "-stdout.txt"),
                                   stderrPath_, {}})
{
}

int ProgramRun::waitForEnd(const std::string& what, std::chrono::milliseconds timeout)
{
    const auto status = process_.wait(timeout);
    if (!status)
        throw WaitTimedOut(what, timeout);
    return *status;
}

std::string ProgramRun::errorOutput() const
{
    // The file is opened anew on each call, so a later call also sees what was written since. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(stderrPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir(const std::string& prefix)
{
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string SanitizerReports(const std::string& errors)
{
    std::istringstream lines(errors);
    std::string reports;
    for (std::string line; std::getline(lines, line);) {
        // A line with both markers is added once; stack frames with neither are dropped.
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            reports += line + "\n";
    }
    return reports;
}

}  // namespace e2e
