// The SNMP the backend needs, over devlink: one GET of a few objects from a printer, and the
// same GET broadcast to find printers. SNMPv1 with a community; answers as text.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cupsbackend {

struct Agent {
    std::string host;
    int port = 161;
    std::string community = "public";
    int timeoutMs = 2000;
};

// The answered objects: dotted OID (no leading dot) to its value as text (strings as they are,
// numbers in decimal). Objects the agent does not have are left out.
using Answers = std::map<std::string, std::string>;

// GETs the OIDs; false when the agent does not answer (or answers with an error).
bool SnmpGet(const Agent& agent, const std::vector<std::string>& oids, Answers* answers);

// A printer that answered a broadcast: where it is, and what it answered.
struct Found {
    std::string host;
    int port = 0;
    Answers answers;
};

// Broadcasts the GET to broadcast.host (or sends it to one agent there) and collects every answer.
std::vector<Found> SnmpDiscover(const Agent& broadcast, const std::vector<std::string>& oids);

}  // namespace cupsbackend
