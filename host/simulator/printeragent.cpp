/*
 * Builds the snmpd configuration and command line of a simulated printer. AgentConfig writes the
 * persistent directory and a read-write community usable only from loopback. It then copies the
 * base configuration file and adds SNMPv3 users plus fixed writable values for the trays, memory,
 * storage rows and duplex unit. AgentArguments runs snmpd on that file alone, listening on the
 * given loopback port.
 */
#include "printeragent.h"

#include <fstream>
#include <sstream>

namespace simulator {

namespace {

constexpr const char* kStorageTypeRam = ".1.3.6.1.2.1.25.2.1.2";
constexpr const char* kStorageTypeFixedDisk = ".1.3.6.1.2.1.25.2.1.4";
constexpr const char* kStorageTypeRamDisk = ".1.3.6.1.2.1.25.2.1.8";

// One object the agent answers with a fixed, writable value.
void Override(std::ostream& out, const std::string& oid, const char* type, const std::string& value)
{
    // Callers pass the oid without its leading dot, which is added here.
    out << "override -rw ." << oid << " " << type << " " << value << "\n";
}

// The input-tray rows of the printer table, one per tray.
void InputTrays(std::ostream& out, int trays)
{
    for (int n = 1; n <= trays; ++n) {
        // Tray n is row ".1.n", so three trays give rows .1.1 to .1.3. The device-query library
        // counts these rows as NumberOfInputTray.
        const std::string row = ".1." + std::to_string(n);
        Override(out, "1.3.6.1.2.1.43.8.2.1.1" + row, "integer", std::to_string(n));
        Override(out, "1.3.6.1.2.1.43.8.2.1.13" + row, "octet_str", "\"Tray " + std::to_string(n) + "\"");
    }
}

// One row of the storage table: a hard disk or RAM disk of the size given.
void Storage(std::ostream& out, int row, const char* type, const char* description, long long sizeKB)
{
    const std::string index = "." + std::to_string(row);
    Override(out, "1.3.6.1.2.1.25.2.3.1.1" + index, "integer", std::to_string(row));
    Override(out, "1.3.6.1.2.1.25.2.3.1.2" + index, "object_id", type);
    Override(out, "1.3.6.1.2.1.25.2.3.1.3" + index, "octet_str", std::string("\"") + description + "\"");
    Override(out, "1.3.6.1.2.1.25.2.3.1.4" + index, "integer", "1024");
    Override(out, "1.3.6.1.2.1.25.2.3.1.5" + index, "integer", std::to_string(sizeKB));
}

// The SNMPv3 users with their authentication and privacy settings.
void Users(std::ostream& out, const std::vector<V3User>& users)
{
    for (const V3User& u : users) {
        out << "createUser " << u.name;
        if (!u.authProto.empty()) out << " " << u.authProto << " \"" << u.authPass << "\"";
        if (!u.privProto.empty()) out << " " << u.privProto << " \"" << u.privPass << "\"";
        // Example: authProto "SHA" with no privProto gives "auth"; setting both gives "priv".
        const char* level = u.authProto.empty() ? "noauth" : (u.privProto.empty() ? "auth" : "priv");
        out << "\nrwuser " << u.name << " " << level << "\n";
    }
}

}  // namespace

bool AgentConfig(const PrinterOptions& options, const std::string& baseConfigPath, const std::string& persistentDir,
                 std::string* config, std::string* error)
{
    std::ifstream base(baseConfigPath);
    if (!base) {
        *error = "cannot read the agent configuration " + baseConfigPath;
        return false;
    }
    std::ostringstream out;
    out << "[snmp] persistentDir " << persistentDir << "\n";
    // The read-write community is accepted only from 127.0.0.1.
    out << "rwcommunity " << options.community << " 127.0.0.1\n";
    // The base file comes after the generated header lines and before every user and override
    // written below.
    out << base.rdbuf();
    Users(out, options.users);
    InputTrays(out, options.inputTrays);
    // memoryMB is widened before multiplying so a large value cannot overflow int. For example,
    // 512 MB is written as 524288 KB, which the device-query library divides by 1024 back to 512.
    Override(out, "1.3.6.1.2.1.25.2.2.0", "integer", std::to_string(static_cast<long long>(options.memoryMB) * 1024));
    Storage(out, 1, kStorageTypeRam, "RAM", static_cast<long long>(options.memoryMB) * 1024);
    // RAM is always row 1 and the disks take the next rows in order. A RAM disk alone is row 2,
    // and it becomes row 3 when a hard disk is present.
    int row = 2;
    // The size is in kilobytes: 80 × 1024 × 1024 KB is 80 GB.
    if (options.hardDisk) Storage(out, row++, kStorageTypeFixedDisk, "Hard disk", 80LL * 1024 * 1024);
    if (options.ramDisk) Storage(out, row++, kStorageTypeRamDisk, "RAM disk", 256LL * 1024);
    Override(out, kDuplexUnitOid, "integer", options.duplexUnit ? "1" : "0");
    *config = out.str();
    return true;
}

std::vector<std::string> AgentArguments(const std::string& configPath, const std::string& logPath, int port,
                                        bool foreground)
{
    // The machine's own storage and device tables would stand beside the simulated ones.
    std::vector<std::string> args = {"snmpd", "-C", "-c", configPath, "-Lf", logPath, "-M", "/dev/null",
                                     "-I", "-hrh_storage,hrh_filesys,hr_storage,hr_disk,hr_filesys,hr_device"};
    // -f goes right after the program name, keeping snmpd in the foreground.
    if (foreground) args.insert(args.begin() + 1, "-f");
    // The listening address comes last and is bound to loopback only.
    args.push_back("udp:127.0.0.1:" + std::to_string(port));
    return args;
}

}  // namespace simulator
