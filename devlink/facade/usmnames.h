// The USM settings by the names that command lines and device settings give them; a name not
// known reads as the weakest choice, as the agent will then refuse what it does not offer.
#pragma once

#include <string>

#include "devlink/snmp/pdu.h"

namespace devlink {

// "noAuthNoPriv", "authNoPriv" or "authPriv".
inline long pmc_level_named(const std::string& name) {
    return name == "authPriv" ? PMS_LEVEL_AUTH_PRIV : name == "authNoPriv" ? PMS_LEVEL_AUTH_NO_PRIV : PMS_LEVEL_NO_AUTH;
}
// "MD5" or "SHA".
inline long pmc_auth_protocol_named(const std::string& name) { return name == "SHA" ? PMS_AUTH_SHA : PMS_AUTH_MD5; }
// "DES" or "AES".
inline long pmc_priv_protocol_named(const std::string& name) { return name == "AES" ? PMS_PRIV_AES : PMS_PRIV_DES; }

}  // namespace devlink
