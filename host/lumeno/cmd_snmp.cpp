// lumeno snmp: SNMP requests to a printer with the option conventions of the common SNMP tools.
// This file reads the command line; snmprequests.cpp sends and prints.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "commandline.h"
#include "devlink/addr/address.h"
#include "devlink/addr/hostname.h"
#include "devlink/session/datagramtrace.h"
#include "devlink/snmp/pdu.h"
#include "snmprequests.h"

using namespace devlink;

namespace lumeno {

namespace {

constexpr const char* kSnmpUsage =
    "snmp get|getnext|walk|bulkwalk|set|discover [-v 1|2c|3] [-c COMMUNITY] [-u USER]\n"
    "       [-l noAuthNoPriv|authNoPriv|authPriv] [-a MD5|SHA] [-A PASS] [-x DES|AES] [-X PASS] [-n CONTEXT]\n"
    "       [-t SECONDS] [-r RETRIES] [-Cr REPETITIONS] [-d] AGENT[:PORT] [OID ... | OID TYPE VALUE ...]\n"
    "       set TYPE: i INTEGER, u Unsigned32, t TimeTicks, a IpAddress, o OID, s STRING, x hex, d decimal bytes";

// A wrong use, with the usage of the snmp commands.
[[noreturn]] void Usage(const std::string& why) { throw UsageError(why + "\nusage: lumeno " + kSnmpUsage); }

// The index of an option's word in the list; stops with a usage message for any other word.
long Choice(const std::string& value, const std::vector<std::string>& words, const char* option)
{
    for (size_t i = 0; i < words.size(); ++i)
        if (value == words[i]) return static_cast<long>(i);
    Usage(std::string("bad value \"") + value + "\" for " + option);
}

// A number from 0 to 3600 as typed, fractions allowed, in thousandths (a timeout in milliseconds);
// stops with a usage message otherwise.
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

// Splits HOST[:PORT] or [IPv6]:PORT into the options; stops with a usage message when it is malformed.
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

// Checks the positional arguments each command takes.
void CheckOperands(const SnmpOptions& o)
{
    if (o.command != "discover" && o.rest.empty()) Usage("missing OID");
    if (o.command == "set" && o.rest.size() % 3 != 0) Usage("set takes OID TYPE VALUE (one or more)");
    if ((o.command == "walk" || o.command == "bulkwalk") && o.rest.size() != 1) Usage(o.command + " takes one OID");
    if (o.command == "bulkwalk" && o.version == 0) Usage("bulkwalk needs -v 2c or -v 3 (SNMPv1 has no GetBulk)");
}

// The options as given on the command line, before they are checked.
struct Given {
    std::string version = "1", level = "noAuthNoPriv", authProtocol = "MD5", privProtocol = "DES";
    std::string timeout = "1", retries = "5", walk;
    std::vector<std::string> positional;  // AGENT[:PORT] and the OIDs (or OID TYPE VALUE)
};

// Checks what a command was given and makes it the request's options.
SnmpOptions Finish(const std::string& command, const Given& g, SnmpOptions o)
{
    o.command = command;
    o.version = Choice(g.version, {"1", "2c", "3"}, "-v");
    o.level = Choice(g.level, {"noAuthNoPriv", "authNoPriv", "authPriv"}, "-l");
    o.authProtocol = Choice(g.authProtocol, {"", "MD5", "SHA"}, "-a");
    o.privProtocol = Choice(g.privProtocol, {"", "DES", "AES"}, "-x");
    o.timeoutMs = Number(g.timeout, "-t");
    o.retries = Number(g.retries, "-r") / 1000;
    if (!g.walk.empty()) o.repetitions = Repetitions(g.walk);
    if (g.positional.empty()) Usage("missing agent");
    SplitAgent(g.positional[0], &o);
    o.rest.assign(g.positional.begin() + 1, g.positional.end());
    CheckOperands(o);
    // Names may be written with Net-SNMP's leading dot (".1.3.6.1.2.1.1.1.0").
    const size_t step = o.command == "set" ? 3 : 1;
    for (size_t i = 0; i < o.rest.size(); i += step)
        if (o.rest[i].size() > 1 && o.rest[i][0] == '.') o.rest[i].erase(0, 1);
    return o;
}

// The options of the common SNMP tools, which every snmp command takes.
void AddSessionOptions(CLI::App* c, SnmpOptions& o, Given& g)
{
    c->add_option("-v", g.version, "SNMP version: 1, 2c or 3")->capture_default_str();
    c->add_option("-c", o.community, "community (SNMPv1 and v2c)")->capture_default_str();
    c->add_option("-u", o.user, "user name (SNMPv3)");
    c->add_option("-l", g.level, "security level: noAuthNoPriv, authNoPriv or authPriv")->capture_default_str();
    c->add_option("-a", g.authProtocol, "authentication protocol: MD5 or SHA")->capture_default_str();
    c->add_option("-A", o.authPass, "authentication pass phrase");
    c->add_option("-x", g.privProtocol, "privacy protocol: DES or AES")->capture_default_str();
    c->add_option("-X", o.privPass, "privacy pass phrase");
    c->add_option("-n", o.context, "context name");
    c->add_option("-t", g.timeout, "timeout in seconds")->capture_default_str();
    c->add_option("-r", g.retries, "retries")->capture_default_str();
    c->add_flag("-d", o.dump, "dump the datagrams sent and received in hexadecimal");
}

// Prints a packet in hex, 16 bytes a line, as -d asks.
void Dump(bool sent, const unsigned char* data, size_t length, const char* peer)
{
    std::printf("%s %zu bytes %s %s\n", sent ? "Sending" : "Received", length, sent ? "to" : "from", peer);
    for (size_t i = 0; i < length; ++i) std::printf("%02X%s", data[i], (i % 16 == 15 || i + 1 == length) ? "\n" : " ");
}

// Runs one snmp command once its options are checked.
void Run(SnmpOptions o)
{
    ResolveAgent(&o);
    if (o.dump) pms_set_datagram_observer(Dump);
    if (o.command == "get") SnmpGet(o, PMS_PDU_GET);
    else if (o.command == "getnext") SnmpGet(o, PMS_PDU_GETNEXT);
    else if (o.command == "walk") SnmpWalk(o, o.version != 0);  // GetBulk where the version has it
    else if (o.command == "bulkwalk") SnmpWalk(o, true);
    else if (o.command == "set") SnmpSet(o);
    else SnmpDiscover(o);
}

// One snmp command with the session options and its positional arguments.
void AddSnmpCommand(CLI::App& snmp, const std::string& name, const std::string& about, const std::string& arguments,
                    const std::string& example)
{
    CLI::App* c = AddCommand(snmp, name, about, example);
    auto o = std::make_shared<SnmpOptions>();
    auto g = std::make_shared<Given>();
    AddSessionOptions(c, *o, *g);
    if (name == "walk" || name == "bulkwalk")
        c->add_option("-C", g->walk, "walk setting rN: N names an answer for GetBulk (10)");
    c->add_option("AGENT", g->positional, "AGENT[:PORT] (a host name or address; port 161 by default), then " + arguments);
    c->callback([name, o, g] { Run(Finish(name, *g, *o)); });
}

}  // namespace

void AddSnmpCommands(CLI::App& root)
{
    CLI::App* snmp = AddFamily(root, "snmp", "SNMP requests to a printer, with the options of the common SNMP tools");
    AddSnmpCommand(*snmp, "get", "Read the values of OIDs", "OID...", "lumeno snmp get -c public 127.0.0.1:16161 1.3.6.1.2.1.1.1.0");
    AddSnmpCommand(*snmp, "getnext", "Read the values following OIDs", "OID...", "lumeno snmp getnext 127.0.0.1:16161 1.3.6.1.2.1.1");
    AddSnmpCommand(*snmp, "walk", "Read every value below an OID (GetBulk with -v 2c or 3)", "one OID",
                   "lumeno snmp walk 127.0.0.1:16161 1.3.6.1.2.1.43");
    AddSnmpCommand(*snmp, "bulkwalk", "Read every value below an OID with GetBulk (-v 2c or 3)", "one OID",
                   "lumeno snmp bulkwalk -v 2c -Cr25 127.0.0.1:16161 1.3.6.1.2.1.43");
    AddSnmpCommand(*snmp, "set", "Write values: OID TYPE VALUE, TYPE i u t a o s x d as with snmpset",
                   "OID TYPE VALUE ...", "lumeno snmp set -v 2c 127.0.0.1:16161 1.3.6.1.2.1.1.6.0 s \"2nd floor\"");
    AddSnmpCommand(*snmp, "discover", "Ask every agent on a broadcast address", "[OID...] (sysDescr by default)",
                   "lumeno snmp discover 127.255.255.255:16161");
}

}  // namespace lumeno
