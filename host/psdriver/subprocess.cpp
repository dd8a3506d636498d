/*
 * Starts helper programs with posix_spawnp from an argument vector, with standard input from
 * /dev/null. RunProgram points both standard output and standard error at one pipe, reads it to
 * end of file, then waits for the child and turns its exit into a status.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace psdriver {

pid_t StartProgram(const std::vector<std::string>& argv, int outFd, int errFd)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    if (argv.empty()) return -1;
    int fds[2];
    // O_CLOEXEC keeps the pipe's original descriptors out of the child; the dup2 copies on 1 and 2
    // stay open there.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = StartProgram(argv, fds[1], fds[1]);
    // The parent must close its write end, or the read loop below would never see end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output) output->append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A name beginning with '-' gets "./" in front, so "-a.ps" becomes "./-a.ps" and is never read as
// an option.
std::string GsInputPath(const std::string& path) { return path.rfind('-', 0) == 0 ? "./" + path : path; }

std::string GsOutputPath(const std::string& path)
{
    std::string out;
    // Each '%' is doubled, so "page%d.png" becomes "page%%d.png".
    for (char c : path) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

}  // namespace psdriver
