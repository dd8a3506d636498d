#include "hostarea.h"

#include <cstring>

#include "common/devmode.h"
#include "common/printerdata.h"

const char kHostAreaTag[4] = {'H', 'O', 'P', 'T'};

HostAreaRecords ReadHostArea(const DEVMODEW* pDevmode, size_t cbDevmode)
{
    HostAreaRecords out;
    if (!pDevmode || cbDevmode < sizeof(DEVMODEW)) return out;
    const size_t size = pDevmode->dmSize, extra = pDevmode->dmDriverExtra;
    if (size < sizeof(DEVMODEW) || size + extra > cbDevmode || extra < OEM_PRIVATE_DEVMODE_SIZE + sizeof kHostAreaTag)
        return out;
    const BYTE* area = reinterpret_cast<const BYTE*>(pDevmode) + size;
    if (std::memcmp(area, kHostAreaTag, sizeof kHostAreaTag) != 0) return out;
    const DWORD cbRecords = static_cast<DWORD>(extra - OEM_PRIVATE_DEVMODE_SIZE - sizeof kHostAreaTag);
    WalkFeatureKeywords(
        area + sizeof kHostAreaTag, cbRecords,
        [](LPCSTR k, LPCSTR o, void* p) {
            static_cast<HostAreaRecords*>(p)->emplace_back(k, o);
            return true;
        },
        &out);
    return out;
}
