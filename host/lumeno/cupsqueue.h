// `lumeno printer add NAME ... --cups`: the printer also becomes a CUPS print queue, on its
// PPD (which names our CUPS filter) and a device URI for its port, made with lpadmin.
#pragma once

#include <string>

namespace lumeno {

// The CUPS device URI of a printer port: socket://HOST[:PORT] as it is, IP_HOST (the detection
// form, IP_HOST:SNMPPORT among them) as the printer's raw port 9100, a file as file://. Throws
// Failure for a port CUPS cannot reach this way.
std::string CupsDeviceUri(const std::string& port);

// Throws Failure unless CUPS takes name as a queue name.
void CheckCupsQueueName(const std::string& name);

// Makes the installed printer a CUPS queue. With detect, the installable options are first
// asked from the printer (as `printer detect-options --apply` does) and set on the queue.
// Prints the lpadmin command it ran; throws Failure when lpadmin fails.
void AddCupsQueue(const std::string& name, bool detect);

}  // namespace lumeno
