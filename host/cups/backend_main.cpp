// lumeno (CUPS backend): finds Lumeno printers with the driver's SNMP broadcast discovery
// (run without arguments, as `lpinfo -v` does), and delivers a job to the printer's raw port
// while reporting the printer's state and supplies from SNMP. Device URI:
//   lumeno://HOST[:SNMPPORT][/?raw=PORT&timeout=SECONDS&community=NAME]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "printersnmp.h"
#include "printerstate.h"
#include "rawdelivery.h"

namespace {

constexpr const char* kScheme = "lumeno";
constexpr int kSnmpPort = 161;
constexpr int kRawPort = 9100;
constexpr int kTimeoutSeconds = 30;
constexpr const char* kSysDescr = "1.3.6.1.2.1.1.1.0";
constexpr const char* kDeviceDescr = "1.3.6.1.2.1.25.3.2.1.3.1";
constexpr const char* kModelFamily = "Lumeno 4100";
constexpr const char* kMaker = "Tavoro";
// CUPS's backend exit statuses.
constexpr int kBackendOk = 0;
constexpr int kBackendFailed = 1;

// The parts of a device URI.
struct Device {
    cupsbackend::Agent snmp;
    int rawPort = kRawPort;
    int timeoutSeconds = kTimeoutSeconds;
};

// A number among the URI's options ("raw=9101"), else the fallback.
int UriNumber(const std::string& query, const char* name, int fallback)
{
    const std::string key = std::string(name) + "=";
    const size_t at = query.find(key);
    if (at == std::string::npos || (at > 0 && query[at - 1] != '&')) return fallback;
    const int n = std::atoi(query.c_str() + at + key.size());
    return n > 0 ? n : fallback;
}

// A text among the URI's options, else the fallback.
std::string UriText(const std::string& query, const char* name, const std::string& fallback)
{
    const std::string key = std::string(name) + "=";
    const size_t at = query.find(key);
    if (at == std::string::npos || (at > 0 && query[at - 1] != '&')) return fallback;
    return query.substr(at + key.size(), query.find('&', at) - at - key.size());
}

// The device of a lumeno:// URI; false when it is none.
bool ParseDevice(const char* uri, Device* device)
{
    const std::string prefix = std::string(kScheme) + "://";
    if (!uri || std::strncmp(uri, prefix.c_str(), prefix.size()) != 0) return false;
    std::string rest = uri + prefix.size();
    const size_t q = rest.find('?');
    const std::string query = q == std::string::npos ? "" : rest.substr(q + 1);
    rest = rest.substr(0, std::min(q, rest.find('/')));
    const size_t colon = rest.rfind(':');
    device->snmp.host = rest.substr(0, colon);
    device->snmp.port = colon == std::string::npos ? kSnmpPort : std::atoi(rest.c_str() + colon + 1);
    device->rawPort = UriNumber(query, "raw", kRawPort);
    device->timeoutSeconds = UriNumber(query, "timeout", kTimeoutSeconds);
    device->snmp.community = UriText(query, "community", "public");
    return !device->snmp.host.empty() && device->snmp.port > 0 && device->snmp.port < 65536;
}

// Lists the Lumeno printers that answer the discovery broadcast, one CUPS device line each.
// $LUMENO_DISCOVERY (HOST[:PORT]) names where to ask instead of the local network's broadcast.
int Discover()
{
    cupsbackend::Agent where;
    where.host = "255.255.255.255";
    if (const char* d = std::getenv("LUMENO_DISCOVERY"); d && *d) {
        const std::string text = d;
        const size_t colon = text.rfind(':');
        where.host = text.substr(0, colon);
        if (colon != std::string::npos) where.port = std::atoi(text.c_str() + colon + 1);
    }
    for (const cupsbackend::Found& f : cupsbackend::SnmpDiscover(where, {kSysDescr, kDeviceDescr})) {
        std::string model = f.answers.count(kDeviceDescr) ? f.answers.at(kDeviceDescr) : "";
        if (model.rfind(kModelFamily, 0) != 0) model = f.answers.count(kSysDescr) ? f.answers.at(kSysDescr) : "";
        if (model.rfind(kModelFamily, 0) != 0) continue;
        const std::string address = f.host + (f.port == kSnmpPort ? "" : ":" + std::to_string(f.port));
        std::printf("network %s://%s \"%s %s\" \"%s %s (%s)\" \"MFG:%s;MDL:%s;\" \"\"\n", kScheme, address.c_str(), kMaker,
                    model.c_str(), kMaker, model.c_str(), f.host.c_str(), kMaker, model.c_str());
    }
    return kBackendOk;
}

// Reports the printer's state; a printer that does not answer SNMP is reported, not waited for.
void ReportState(const Device& device)
{
    cupsbackend::Answers answers;
    if (!cupsbackend::SnmpGet(device.snmp, cupsbackend::StateObjects(), &answers)) {
        std::fprintf(stderr, "INFO: the printer at %s:%d does not answer SNMP; printing without its status\n",
                     device.snmp.host.c_str(), device.snmp.port);
        return;
    }
    for (const std::string& line : cupsbackend::StateLines(answers)) std::fprintf(stderr, "%s\n", line.c_str());
}

// Delivers the job (the file, or standard input) to the printer's raw port.
int Deliver(const Device& device, const char* file)
{
    const int fd = file ? open(file, O_RDONLY | O_CLOEXEC) : 0;
    if (fd < 0) {
        std::fprintf(stderr, "ERROR: cannot read %s: %s\n", file, std::strerror(errno));
        return kBackendFailed;
    }
    ReportState(device);
    std::fprintf(stderr, "INFO: sending the job to %s:%d\n", device.snmp.host.c_str(), device.rawPort);
    unsigned long long sent = 0;
    std::string error;
    const bool ok = cupsbackend::SendRaw(fd, device.snmp.host, device.rawPort, device.timeoutSeconds, &sent, &error);
    if (file) close(fd);
    if (!ok) {
        std::fprintf(stderr, "ERROR: %s\n", error.c_str());
        return kBackendFailed;
    }
    std::fprintf(stderr, "INFO: sent %llu bytes\n", sent);
    ReportState(device);
    return kBackendOk;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 1) return Discover();
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return kBackendFailed;
    }
    Device device;
    const char* uri = std::getenv("DEVICE_URI");
    if (!ParseDevice(uri, &device)) {
        std::fprintf(stderr, "ERROR: the device URI \"%s\" is no %s://HOST[:SNMPPORT][?raw=PORT] URI\n", uri ? uri : "", kScheme);
        return kBackendFailed;
    }
    return Deliver(device, argc == 7 ? argv[6] : nullptr);
}
