/*
 * Converts FeatureKeyword records to and from the plug-ins' byte format, leaving the decoding to
 * WalkFeatureKeywords.
 */
#include "featurekeywords.h"

#include "common/printerdata.h"

std::vector<BYTE> EncodeFeatureKeywords(const FeatureKeywordRecords& records)
{
    std::vector<BYTE> out;
    for (const auto& [keyword, option] : records) {
        // E.g. the record ("A", "B") becomes 'A' 0 'B' 0 '\n', and the list's final 0 follows the
        // last record.
        out.insert(out.end(), keyword.begin(), keyword.end());
        out.push_back(0);
        out.insert(out.end(), option.begin(), option.end());
        out.push_back(0);
        out.push_back('\n');
    }
    out.push_back(0);
    return out;
}

FeatureKeywordRecords DecodeFeatureKeywords(const BYTE* pData, size_t cbData)
{
    FeatureKeywordRecords out;
    WalkFeatureKeywords(
        pData, static_cast<DWORD>(cbData),
        [](LPCSTR k, LPCSTR o, void* p) {
            // The context pointer is &out, so each record the walker reports is appended in order.
            static_cast<FeatureKeywordRecords*>(p)->emplace_back(k, o);
            return true;
        },
        &out);
    return out;
}
