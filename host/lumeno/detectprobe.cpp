#include "detectprobe.h"

#include "outside/devquery/device.h"
#include "devlink/addr/address.h"
#include "devlink/addr/hostname.h"
#include "devlink/facade/getdata.h"
#include "devlink/facade/usmnames.h"
#include "devlink/held.h"

namespace lumeno {

namespace {

constexpr const char* kSysObjectId = "1.3.6.1.2.1.1.2.0";
constexpr long kProbeTimeoutMs = 1000;
constexpr long kProbeRetries = 1;


// The numeric address and kind of the port's agent; false when the port names none.
bool AgentOf(const std::string& port, std::string* address, long* kind, unsigned short* agentPort)
{
    devlink::IPmcAddressService* service = devlink::pmc_address_service(nullptr);
    if (!service || !devquery::ParsePortName(port, address, agentPort)) return false;
    if (service->get_kind(address->c_str(), kind) == 0 && *kind != 0) return true;
    return devquery::MayNameHost(port) && devlink::pmc_resolve_host(*address, address) &&
           service->get_kind(address->c_str(), kind) == 0 && *kind != 0;
}

// The facade's result of one SNMPv3 GET of sysObjectID with the detection's credentials at
// the security level given.
long ProbeV3(const std::string& port, const DetectSnmp& snmp, const std::string& level)
{
    std::string address;
    long kind = 0;
    unsigned short agentPort = devlink::PMC_SNMP_PORT;
    if (!AgentOf(port, &address, &kind, &agentPort)) return devlink::PMC_E_INVALID;
    devlink::Held<devlink::IPmcGetData> facade(pmc_create_get_data(nullptr));
    if (!facade) return devlink::PMC_E_NOMEM;
    long r = facade->open(address.c_str(), kind, agentPort, devlink::PMS_VERSION_V3, snmp.user.c_str(),
                          devlink::pmc_level_named(level), devlink::pmc_auth_protocol_named(snmp.authProto),
                          devlink::pmc_priv_protocol_named(snmp.privProto), snmp.authPass.c_str(),
                          snmp.privPass.c_str(), "", kProbeTimeoutMs, kProbeRetries, 0);
    if (r == 0) r = facade->add_get_oid(kSysObjectId, false);
    char text[256];
    if (r == 0) r = facade->get_string(text, sizeof text);
    return r;
}

// An agent says so when it refuses the user or the authentication pass phrase, but meets a
// wrong privacy pass phrase with silence: one that answers the same user without privacy tells it.
bool CredentialsRefused(const std::string& port, const DetectSnmp& snmp)
{
    if (snmp.version != 3) return false;
    const bool privacy = snmp.level == "authPriv";
    const long r = ProbeV3(port, snmp, privacy ? "authNoPriv" : snmp.level);
    if (r == devlink::PMC_E_SECURITY) return true;
    return privacy && r != devlink::PMC_E_TIMEOUT && r != devlink::PMC_E_INVALID && r != devlink::PMC_E_NOMEM;
}

}  // namespace

std::string OpenFailureMessage(const std::string& port, const std::string& library, const DetectSnmp& snmp)
{
    if (CredentialsRefused(port, snmp))
        return "authentication failure at the printer at \"" + port + "\": it refused SNMPv3 user \"" + snmp.user +
               "\" with these pass phrases or security level (check -u, -l, -a, -A, -x, -X)";
    return "cannot reach the printer at \"" + port + "\" through " + library;
}

}  // namespace lumeno
