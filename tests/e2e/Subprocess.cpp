// SPDX-License-Identifier: MIT
#include "Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Starts child processes with fork and exec, captures their output in files and turns their ends
// into plain status numbers. The Subprocess constructor prepares every string and array first,
// then forks, and ExecChild finishes the set-up in the child. Polling, waiting and terminating all
// go through reap(), which stores the result in status_ once the child has been collected.
// RunCommand wraps one such child for callers that want only a status and, optionally, the text it
// printed.
extern char** environ;

namespace e2e {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Follows the shell's convention, so a child killed by SIGKILL (9) gives 137 and one that called
// exit(3) gives 3.
int StatusFromWait(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, const char* out, const char* err,
                            const std::vector<int>& keep, pid_t parent)
{
    // Dies with the test process, whatever kills it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect sends no death signal; the changed parent pid is
    // the only sign of it.
    if (getppid() != parent)
        _exit(127);
    // The child leads a process group of its own, so that terminate() can signal its descendants
    // along with it.
    setpgid(0, 0);

    int in = open("/dev/null", O_RDONLY);
    int o = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // One shared descriptor means one file offset: opened twice, the same file would have stdout
    // and stderr overwrite each other.
    int e = std::strcmp(out, err) == 0 ? o : open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0)
        _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    // Clears close-on-exec, which would otherwise shut these descriptors at execvpe.
    for (int fd : keep)
        fcntl(fd, F_SETFD, 0);

    // A signal mask survives exec, so a SIGTERM blocked in the test process would stay blocked in
    // the child.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvpe(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

Environment CurrentEnvironment()
{
    Environment result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto eq = text.find('=');
        if (eq != std::string::npos)
            result[text.substr(0, eq)] = text.substr(eq + 1);
    }
    return result;
}

Subprocess::Subprocess(const Options& options)
{
    if (options.argv.empty())
        throw std::invalid_argument("Subprocess: empty argv");

    // Owns the text that envp points into. It is filled completely before any pointer is taken, as
    // growth could move the strings.
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : options.environment)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> argv;
    for (const auto& arg : options.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string out = options.stdoutPath.empty() ? "/dev/null" : options.stdoutPath.string();
    const std::string err = options.stderrPath.empty() ? "/dev/null" : options.stderrPath.string();

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0)
        ExecChild(argv.data(), envp.data(), out.c_str(), err.c_str(), options.inheritedFds, parent);
    // Repeats the child's own call so that the group exists whichever process runs first. The
    // result is ignored: once the child has called exec this fails, but by then the child has done
    // it.
    setpgid(pid_, pid_);
}

Subprocess::~Subprocess()
{
    if (pid_ > 0 && !status_)
        terminate(std::chrono::milliseconds(1000));
}

bool Subprocess::reap(bool block)
{
    // A collected pid may be given to another process, so it must not be waited on or signalled
    // again.
    if (status_)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    // With WNOHANG, waitpid returns 0 while the child still runs, which ends up as false below.
    if (result == pid_) {
        status_ = StatusFromWait(status);
        return true;
    }
    return false;
}

bool Subprocess::saveStacks(const std::filesystem::path& path) const
{
    const std::filesystem::path gdb = "/usr/bin/gdb";
    if (!std::filesystem::exists(gdb))
        return false;
    std::string stacks;
    try {
        RunCommand({gdb.string(), "-batch", "-p", std::to_string(pid_), "-ex", "thread apply all bt"},
                   CurrentEnvironment(), std::chrono::seconds(60), &stacks);
    } catch (const std::exception& e) {
        stacks += std::string("\ngdb: ") + e.what();
    }
    std::ofstream(path) << stacks;
    return true;
}

bool Subprocess::running()
{
    return !reap(false);
}

std::optional<int> Subprocess::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls before looking at the clock, so even a zero timeout notices a child that has already
    // ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    return status_;
}

int Subprocess::terminate(std::chrono::milliseconds grace)
{
    if (!reap(false)) {
        // The negative pid addresses the whole process group.
        kill(-pid_, SIGTERM);
        if (!wait(grace)) {
            kill(-pid_, SIGKILL);
            reap(true);
        }
    }
    return *status_;
}

int RunCommand(const std::vector<std::string>& argv, const Environment& environment,
               std::chrono::milliseconds timeout, std::string* output)
{
    char pattern[] = "/tmp/zorvi1-e2e-out-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    const std::filesystem::path outPath = pattern;

    std::optional<int> status;
    {
        Subprocess child({argv, environment, outPath, outPath, {}});
        status = child.wait(timeout);
        if (!status)
            child.terminate();
    }
    if (output) {
        // Read after the child was collected, and also after a timeout, so the caller gets the
        // partial output before the exception.
        std::ifstream in(outPath);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(outPath);
    if (!status)
        throw std::runtime_error("timed out: " + argv.front());
    return *status;
}

}  // namespace e2e
