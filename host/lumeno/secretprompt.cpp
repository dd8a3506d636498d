#include "secretprompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli.h"

namespace lumeno {

namespace {

// Turns the terminal's echo off for its lifetime, and back on after.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

// One line of standard input without its line end ("\n" or "\r\n").
std::string ReadLine()
{
    std::string line;
    if (!std::getline(std::cin, line)) throw Failure("no secret on standard input");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string ReadSecret(const std::string& prompt)
{
    if (!isatty(STDIN_FILENO)) return ReadLine();
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    std::string secret;
    {
        EchoOff quiet;
        secret = ReadLine();
    }
    std::fputc('\n', stderr);
    return secret;
}

}  // namespace lumeno
