// Helper programs (Ghostscript and others) started straight from an argument vector: no shell
// ever reads a file name or an option, so no name can run a command of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace psdriver {

// Starts argv[0] (looked up on PATH) with argv, standard input from /dev/null, standard output
// on outFd and standard error on errFd. The child's process id, or -1 when it could not start.
pid_t StartProgram(const std::vector<std::string>& argv, int outFd, int errFd);

// Runs argv[0] (looked up on PATH) with argv, standard input from /dev/null. Its standard
// output and error are collected into *output when given, else dropped. The exit status, or
// -1 when the program could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& argv, std::string* output);

// A file name as Ghostscript takes it among its arguments: never read as an option.
std::string GsInputPath(const std::string& path);
// An output file name for Ghostscript, which reads "%d" and its kin in it as a page number.
std::string GsOutputPath(const std::string& path);

}  // namespace psdriver
