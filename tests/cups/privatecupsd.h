// A private CUPS scheduler for the tests: Debian's cupsd on a free loopback port, with its
// own configuration, spool, cache, state and log directories under a temporary directory,
// CUPS's filters and backends linked into its own ServerBin beside our filter and backend.
// It runs as the test's child and stops with it; the machine's /etc/cups is never read.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace cupstest {

class PrivateCupsd {
public:
    // Starts the scheduler; fails the test (ADD_FAILURE) and leaves Running() false when it
    // does not answer in time.
    // environment: "NAME VALUE" lines the scheduler gives its filters and backends.
    explicit PrivateCupsd(const std::vector<std::string>& environment = {});
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool Running() const { return pid_ > 0; }
    // host:port of the scheduler, for CUPS_SERVER and -h.
    std::string Server() const;
    // Points CUPS's client programs started from now on (ours among them) at this scheduler.
    void PointClientsHere() const;
    // Runs a CUPS client program (lp, lpadmin, lpstat, lpoptions, lpinfo) against it.
    testsupport::ProcessResult Client(const std::string& program, const std::vector<std::string>& args) const;
    // Waits until the job (its id as lp printed it) has ended; its final state word from
    // lpstat ("completed", "aborted", ...), or "timeout".
    std::string WaitForJob(const std::string& requestId) const;
    // A file the scheduler's jobs may write (a file: device), under its directory.
    std::string DeviceFile(const std::string& name) const;
    std::string ErrorLog() const;
    // The values of a queue's IPP attribute (printer-state-reasons, marker-levels, ...), joined by ",".
    std::string PrinterAttribute(const std::string& queue, const std::string& name) const;
    const std::string& Root() const { return root_; }

private:
    void Configure(const std::vector<std::string>& environment);
    void LinkServerBin();
    std::unique_ptr<testsupport::TempDir> dir_;
    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// The request id ("Q-3") out of lp's answer; empty when it printed none.
std::string RequestId(const std::string& lpOutput);

}  // namespace cupstest
