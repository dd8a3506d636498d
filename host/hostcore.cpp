#include "hostcore.h"

#include <sys/stat.h>

#include <cstdlib>

#include "common/coremain.h"

namespace {

// Whether a directory holds the deliverables.
bool HoldsDriver(const std::string& dir)
{
    struct stat st {};
    return stat((dir + "modellib.fpl").c_str(), &st) == 0;
}

}  // namespace

std::string DriverDirectory()
{
    if (const char* dir = std::getenv("LUMENO_DRIVER_DIR"); dir && *dir) {
        std::string path = dir;
        if (path.back() != '/') path.push_back('/');
        return path;
    }
    WCHAR szSelf[MAX_PATH + 1] = {};
    std::string self = GetModuleFileNameW(nullptr, szSelf, MAX_PATH + 1) ? platform::Narrow(szSelf) : "";
    const size_t slash = self.rfind('/');
    const std::string bin = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    // The build tree's layout, an installed program's, and where CUPS's programs of ours (which
    // live in CUPS's own directories) find the installed driver.
    for (const std::string& dir : {bin + "/../driver/", bin + "/../lib/lumeno/", std::string(LUMENO_INSTALLED_DRIVER_DIR "/")})
        if (HoldsDriver(dir)) return dir;
    return bin + "/../driver/";
}

bool StartHostCore()
{
    if (!CoreInitialize(nullptr)) return false;
    const std::u16string dir = platform::Widen(DriverDirectory());
    if (dir.size() > MAX_PATH) return false;
    lstrcpynW(g_Core.szModuleDir, dir.c_str(), MAX_PATH + 1);
    return true;
}

void StopHostCore() { CoreTerminate(); }
