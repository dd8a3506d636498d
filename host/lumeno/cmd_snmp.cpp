// lumeno snmp: SNMP requests to a printer with the option conventions of the common SNMP tools.
// This file reads the command line; snmprequests.cpp sends and prints.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "addr/address.h"
#include "addr/hostname.h"
#include "cli.h"
#include "session/datagramtrace.h"
#include "snmp/pdu.h"
#include "snmprequests.h"

using namespace devlink;

namespace lumeno {

namespace {

constexpr const char* kSnmpUsage =
    "snmp get|getnext|walk|bulkwalk|set|discover [-v 1|2c|3] [-c COMMUNITY] [-u USER]\n"
    "       [-l noAuthNoPriv|authNoPriv|authPriv] [-a MD5|SHA] [-A PASS] [-x DES|AES] [-X PASS] [-n CONTEXT]\n"
    "       [-t SECONDS] [-r RETRIES] [-Cr REPETITIONS] [-d] AGENT[:PORT] [OID ... | OID TYPE VALUE ...]\n"
    "       set TYPE: i INTEGER, u Unsigned32, t TimeTicks, a IpAddress, o OID, s STRING, x hex, d decimal bytes";

[[noreturn]] void Usage(const std::string& why) { throw UsageError(why + "\nusage: lumeno " + kSnmpUsage); }

long Choice(const std::string& value, const std::vector<std::string>& words, const char* option)
{
    for (size_t i = 0; i < words.size(); ++i)
        if (value == words[i]) return static_cast<long>(i);
    Usage(std::string("bad value \"") + value + "\" for " + option);
}

long Number(const std::string& text, const char* option)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || v < 0 || v > 3600) Usage(std::string("bad number \"") + text + "\" for " + option);
    return static_cast<long>(v * 1000 + 0.5);
}

// -C takes Net-SNMP's walk settings; only r (GetBulk max-repetitions, 1..1000) is ours.
long Repetitions(const std::string& value)
{
    char* end = nullptr;
    const long n = value.size() > 1 && value[0] == 'r' ? std::strtol(value.c_str() + 1, &end, 10) : 0;
    if (!end || *end || n < 1 || n > 1000) Usage("bad value \"" + value + "\" for -C (expected r1 .. r1000)");
    return n;
}

void SplitAgent(const std::string& agent, SnmpOptions* o)
{
    std::string host = agent, port;
    if (!host.empty() && host[0] == '[') {  // [IPv6]:PORT
        size_t close = host.find(']');
        if (close == std::string::npos) Usage("bad agent \"" + agent + "\"");
        port = close + 1 < host.size() && host[close + 1] == ':' ? host.substr(close + 2) : "";
        host = host.substr(1, close - 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        port = host.substr(host.find(':') + 1);
        host = host.substr(0, host.find(':'));
    }
    if (!port.empty()) {
        char* end = nullptr;
        unsigned long p = std::strtoul(port.c_str(), &end, 10);
        if (*end || p == 0 || p > 65535) Usage("bad port in \"" + agent + "\"");
        o->port = static_cast<unsigned short>(p);
    }
    o->host = host;
}

// The agent's numeric address and its kind; a host name is looked up first.
void ResolveAgent(SnmpOptions* o)
{
    IPmcAddressService* service = pmc_address_service(nullptr);
    if (!service) throw Failure("the socket library cannot be loaded");
    o->address = o->host;
    if (service->get_kind(o->address.c_str(), &o->kind) == 0 && o->kind != 0) return;
    if (!pmc_resolve_host(o->host, &o->address) || service->get_kind(o->address.c_str(), &o->kind) != 0 || o->kind == 0)
        throw UsageError("unknown agent address \"" + o->host + "\" (no such host)");
}

// Checks the positional arguments each sub-command takes.
void CheckOperands(const SnmpOptions& o)
{
    if (o.command != "discover" && o.rest.empty()) Usage("missing OID");
    if (o.command == "set" && o.rest.size() % 3 != 0) Usage("set takes OID TYPE VALUE (one or more)");
    if ((o.command == "walk" || o.command == "bulkwalk") && o.rest.size() != 1) Usage(o.command + " takes one OID");
    if (o.command == "bulkwalk" && o.version == 0) Usage("bulkwalk needs -v 2c or -v 3 (SNMPv1 has no GetBulk)");
}

SnmpOptions Parse(const Args& args)
{
    if (args.empty()) Usage("missing sub-command");
    SnmpOptions o;
    o.command = args[0];
    Choice(o.command, {"get", "getnext", "walk", "bulkwalk", "set", "discover"}, "the sub-command");
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-d") {
            o.dump = true;
            continue;
        }
        if (a.size() > 2 && a.compare(0, 2, "-C") == 0) {  // -Cr10, as Net-SNMP writes it
            o.repetitions = Repetitions(a.substr(2));
            continue;
        }
        if (a.size() != 2 || a[0] != '-' || std::strchr("vculaAxXntrC", a[1]) == nullptr) {
            positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) Usage("option " + a + " needs a value");
        const std::string& v = args[++i];
        switch (a[1]) {
        case 'v': o.version = Choice(v, {"1", "2c", "3"}, "-v"); break;
        case 'c': o.community = v; break;
        case 'u': o.user = v; break;
        case 'l': o.level = Choice(v, {"noAuthNoPriv", "authNoPriv", "authPriv"}, "-l"); break;
        case 'a': o.authProtocol = Choice(v, {"", "MD5", "SHA"}, "-a"); break;
        case 'A': o.authPass = v; break;
        case 'x': o.privProtocol = Choice(v, {"", "DES", "AES"}, "-x"); break;
        case 'X': o.privPass = v; break;
        case 'n': o.context = v; break;
        case 't': o.timeoutMs = Number(v, "-t"); break;
        case 'r': o.retries = Number(v, "-r") / 1000; break;
        case 'C': o.repetitions = Repetitions(v); break;
        }
    }
    if (positional.empty()) Usage("missing agent");
    SplitAgent(positional[0], &o);
    o.rest.assign(positional.begin() + 1, positional.end());
    CheckOperands(o);
    // Names may be written with Net-SNMP's leading dot (".1.3.6.1.2.1.1.1.0").
    const size_t step = o.command == "set" ? 3 : 1;
    for (size_t i = 0; i < o.rest.size(); i += step)
        if (o.rest[i].size() > 1 && o.rest[i][0] == '.') o.rest[i].erase(0, 1);
    return o;
}

void Dump(bool sent, const unsigned char* data, size_t length, const char* peer)
{
    std::printf("%s %zu bytes %s %s\n", sent ? "Sending" : "Received", length, sent ? "to" : "from", peer);
    for (size_t i = 0; i < length; ++i) std::printf("%02X%s", data[i], (i % 16 == 15 || i + 1 == length) ? "\n" : " ");
}

}  // namespace

int SnmpCommand(const Args& args)
{
    SnmpOptions o = Parse(args);
    ResolveAgent(&o);
    if (o.dump) pms_set_datagram_observer(Dump);
    if (o.command == "get") return SnmpGet(o, PMS_PDU_GET);
    if (o.command == "getnext") return SnmpGet(o, PMS_PDU_GETNEXT);
    if (o.command == "walk") return SnmpWalk(o, o.version != 0);  // GetBulk where the version has it
    if (o.command == "bulkwalk") return SnmpWalk(o, true);
    if (o.command == "set") return SnmpSet(o);
    return SnmpDiscover(o);
}

}  // namespace lumeno
