/*
 * Reads and writes the host area that sits in a DEVMODE's driver-extra bytes, between the public
 * part and the plug-in's private record. ReadHostArea finds the area at offset dmSize, checks the
 * tag and decodes the records that run from the tag up to the private record, which it takes to be
 * the last OEM_PRIVATE_DEVMODE_SIZE bytes. BuildDevmodeWithHostArea lays out the public part, the
 * tag with the encoded records, and the private record, and sets dmDriverExtra to cover the last
 * two.
 */
#include "hostarea.h"

#include <cstring>

#include "common/devmode.h"

const char kHostAreaTag[4] = {'H', 'O', 'P', 'T'};

HostAreaRecords ReadHostArea(const DEVMODEW* pDevmode, size_t cbDevmode)
{
    HostAreaRecords out;
    if (!pDevmode || cbDevmode < sizeof(DEVMODEW)) return out;
    const size_t size = pDevmode->dmSize, extra = pDevmode->dmDriverExtra;
    // The public part must be a whole DEVMODEW, public part plus driver extra must fit the buffer,
    // and the extra must hold the private record and a tag; an extra of exactly
    // OEM_PRIVATE_DEVMODE_SIZE means no host area.
    if (size < sizeof(DEVMODEW) || size + extra > cbDevmode || extra < OEM_PRIVATE_DEVMODE_SIZE + sizeof kHostAreaTag)
        return out;
    const BYTE* area = reinterpret_cast<const BYTE*>(pDevmode) + size;
    if (std::memcmp(area, kHostAreaTag, sizeof kHostAreaTag) != 0) return out;
    // The span includes the padding added when the area was built, so the decoder reads up to the
    // private record.
    const DWORD cbRecords = static_cast<DWORD>(extra - OEM_PRIVATE_DEVMODE_SIZE - sizeof kHostAreaTag);
    return DecodeFeatureKeywords(area + sizeof kHostAreaTag, cbRecords);
}

std::vector<BYTE> BuildDevmodeWithHostArea(const DEVMODEW& pub, const HostAreaRecords& records, const void* pPrivate,
                                           size_t cbPrivate)
{
    std::vector<BYTE> area;
    if (!records.empty()) {
        area.assign(kHostAreaTag, kHostAreaTag + sizeof kHostAreaTag);
        const std::vector<BYTE> list = EncodeFeatureKeywords(records);
        // Example: a 4-byte tag plus 9 bytes of list gives 13, padded to 16 with 3 zero bytes.
        area.insert(area.end(), list.begin(), list.end());
        // The private record behind the area keeps its 4-byte alignment; zero bytes end the list.
        area.resize((area.size() + 3) / 4 * 4, 0);
    }
    const BYTE* pPub = reinterpret_cast<const BYTE*>(&pub);
    std::vector<BYTE> dm(pPub, pPub + pub.dmSize);
    // With no records the area is empty, so the driver extra equals cbPrivate.
    reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra = static_cast<WORD>(area.size() + cbPrivate);
    dm.insert(dm.end(), area.begin(), area.end());
    const BYTE* pRec = static_cast<const BYTE*>(pPrivate);
    dm.insert(dm.end(), pRec, pRec + cbPrivate);
    return dm;
}

std::string DamagedSettingsText(const std::string& printer, DWORD dwLevel)
{
    // Level 9 is the user's saved settings; any other level is reported as the printer's defaults.
    if (dwLevel == 9) return "the saved settings of \"" + printer + "\" are damaged (lumeno settings reset clears them)";
    return "the default settings of \"" + printer + "\" are damaged";
}
