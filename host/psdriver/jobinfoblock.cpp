/*
 * Packs (item index, text) pairs into the little-endian block the escape carries: the records are
 * built first so that the header in front can give their count and total byte size.
 */
#include "jobinfoblock.h"

#include "common/byteorder.h"
#include "common/jobinfoprotocol.h"

namespace psdriver {

// A header (tag, signature, version, count, size) and one text record per item, little-endian.
std::string JobInfoBlock(const std::vector<std::pair<int, std::string>>& items)
{
    std::string records;
    DWORD n = 0;
    for (const auto& [index, text] : items) {
        AppendDword(&records, static_cast<DWORD>(index));
        AppendDword(&records, DIK_TEXT);
        // The length counts the terminating NUL, so "A4" gives 3.
        AppendDword(&records, static_cast<DWORD>(text.size() + 1));
        records += text;
        records.push_back('\0');
        ++n;
    }
    std::string block;
    AppendDword(&block, JOBINFO_ESCAPE_TAG);
    AppendDword(&block, JOBINFO_SIGNATURE);
    AppendDword(&block, JOBINFO_VERSION);
    AppendDword(&block, n);
    AppendDword(&block, static_cast<DWORD>(records.size()));
    return block + records;
}

}  // namespace psdriver
