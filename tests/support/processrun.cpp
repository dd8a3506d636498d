/*
 * Runs programs through fork and execv. RunProcess feeds standard input from one pipe and drains
 * standard output and error through two more, polling all three together so neither side waits on
 * a full pipe, then reaps the child. StartLumeno forks without pipes or waiting and leaves killing
 * and reaping to the caller.
 */
#include "processrun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "tempdir.h"

namespace testsupport {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input)
{
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program; dup2 clears the flag on the
    // copies it makes on 0, 1 and 2, so only those survive the exec.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // No input: standard input is /dev/null, as for a command run from a script.
        const int devnull = input.empty() ? open("/dev/null", O_RDONLY) : -1;
        dup2(devnull >= 0 ? devnull : in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path; if it fails, the child exits with
        // 127, which ends up in status.
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    size_t written = 0;
    // Closed and marked -1, the input end is skipped by poll and counts as finished for the loop
    // test.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    ProcessResult result;
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open = 2;
    while (open > 0 || fds[2].fd >= 0) {
        if (poll(fds, 3, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP also leads to a read, which returns 0 once the pipe is drained and so closes
            // it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
        // A short write leaves the rest for later rounds; a failed write or the last byte closes
        // the pipe, so the child sees end of file.
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult RunLumeno(const std::vector<std::string>& args, const std::string& input)
{
    std::vector<std::string> argv = {BinDir() + "/lumeno"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, input);
}

// The argument pointers are built before fork, so the child only redirects and execs; a failed
// fork returns -1 to the caller.
int StartLumeno(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BinDir() + "/lumeno"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(pointers[0], pointers.data());
    _exit(127);
}

}  // namespace testsupport
