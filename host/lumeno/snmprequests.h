// The requests of `lumeno snmp`: what each sub-command sends and how it prints the answers,
// given the options the command line parsed. Each throws Failure (or UsageError) when it fails.
#pragma once

#include <string>
#include <vector>

#include "devlink/addr/address.h"

namespace lumeno {

struct SnmpOptions {
    std::string command;
    long version = 0;  // ours: 0 SNMPv1, 1 SNMPv2c, 2 SNMPv3
    std::string community = "public";
    std::string user, authPass, privPass, context;
    long level = 0, authProtocol = 1, privProtocol = 1;
    long timeoutMs = 1000;
    long retries = 5;
    long repetitions = 10;  // GetBulk max-repetitions (-Cr)
    bool dump = false;
    std::string host;     // as given: a host name or an address
    std::string address;  // the numeric address the name resolved to
    long kind = 0;        // its address kind
    unsigned short port = devlink::PMC_SNMP_PORT;
    std::vector<std::string> rest;  // OIDs, or the OID TYPE VALUE triples of a set
};

// GET or GetNext of the OIDs, printing every answer; a name the agent refuses is reported and
// the others are asked again without it (then it fails, after printing them).
void SnmpGet(const SnmpOptions& o, long pduType);
// The subtree below one OID: GetBulk where the version has it (bulk), else GetNext.
void SnmpWalk(const SnmpOptions& o, bool bulk);
// SetRequest of the OID TYPE VALUE triples; prints the values the agent took.
void SnmpSet(const SnmpOptions& o);
// A broadcast GET, listing every agent that answers once.
void SnmpDiscover(const SnmpOptions& o);

}  // namespace lumeno
