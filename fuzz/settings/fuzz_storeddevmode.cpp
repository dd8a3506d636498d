// A DEVMODE as the store hands it back, of any content: the private record found through the
// public part's sizes, every keyword read from it, and the host's option records in the
// driver-extra area before it, walked alone and through the host's own reader. The buffer is
// exactly as long as its public part claims (the store's reader refuses shorter ones), so any
// read beyond it is an ASan report.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/coremain.h"
#include "common/devmode.h"
#include "common/printerdata.h"
#include "host/hostarea.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CoreInitialize(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(DEVMODEW)) return 0;
    DEVMODEW pub;
    std::memcpy(&pub, data, sizeof pub);
    if (pub.dmSize < sizeof(DEVMODEW)) return 0;
    const size_t claimed = static_cast<size_t>(pub.dmSize) + pub.dmDriverExtra;
    std::vector<uint8_t> devmode(claimed, 0);
    std::memcpy(devmode.data(), data, size < claimed ? size : claimed);

    const auto* pPublic = reinterpret_cast<const DEVMODEW*>(devmode.data());
    const OEMPrivateDevmode* pdm = GetPrivateDevmode(pPublic);
    if (pdm) {
        char buffer[256];
        for (const DmKeywordEntry* e = GetDmKeywordTable(); e->pszKeyword; ++e) {
            DWORD type = 0;
            GetDmKeyword(pdm, e->pszKeyword, &type, buffer, sizeof buffer);
        }
    }
    // The host's records fill the driver-extra area up to the private record (all of it without one).
    const size_t records = pub.dmDriverExtra - (pdm ? sizeof(OEMPrivateDevmode) : 0);
    WalkFeatureKeywords(devmode.data() + pub.dmSize, static_cast<DWORD>(records),
                        [](LPCSTR, LPCSTR, void*) { return true; }, nullptr);
    (void)ReadHostArea(pPublic, claimed);
    return 0;
}
