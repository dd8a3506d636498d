// Where a printer's port sends its jobs on Linux. Local port names map to the Linux devices
// of the same ports: "LPT1:".."LPT9:" to /dev/lp0.., "USB001".. to /dev/usb/lp0.., "COM1:"..
// to /dev/ttyS0..; a network port "IP_HOST" (the name detection reads the agent from, with
// an optional SNMP port) prints raw to HOST on port 9100; "socket://HOST[:PORT]" is raw TCP
// (a printer that takes nothing for 60 seconds, or "?timeout=SECONDS", fails the job);
// "-" is standard output; "FILE:PATH", "file://PATH" or a path is that file, and the bare
// "FILE:" the store's jobs folder. A path that names a device or a FIFO (through symbolic
// links too) is written in place; a regular file is replaced whole when the job is done.
#pragma once

#include <string>

namespace platform {

struct PortTarget {
    enum Kind { Socket, File, Device, StandardOutput, JobsFolder } kind = File;
    std::string address;  // Socket: "socket://HOST:PORT"; File and Device: the path
};

// The target of a port name (or a document's output file). False for a name that names no
// target (an empty path).
bool ResolvePort(const std::string& port, PortTarget* target);

}  // namespace platform
