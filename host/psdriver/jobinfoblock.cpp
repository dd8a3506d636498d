#include "jobinfoblock.h"

namespace psdriver {

namespace {

constexpr DWORD kJobInfoTag = 0x4B545053;

}  // namespace

// A header (tag, signature, version, count, size) and one text record per item, little-endian.
std::string JobInfoBlock(const std::vector<std::pair<int, std::string>>& items)
{
    std::string records;
    DWORD n = 0;
    auto put32 = [](std::string& s, DWORD v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (const auto& [index, text] : items) {
        put32(records, static_cast<DWORD>(index));
        put32(records, 4);  // text
        put32(records, static_cast<DWORD>(text.size() + 1));
        records += text;
        records.push_back('\0');
        ++n;
    }
    std::string block;
    put32(block, kJobInfoTag);
    put32(block, 0x4B744A49);
    put32(block, 1);
    put32(block, n);
    put32(block, static_cast<DWORD>(records.size()));
    return block + records;
}

}  // namespace psdriver
