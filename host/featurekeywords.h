// FeatureKeyword records as the hosts hold them: (keyword, option) pairs, turned into and read
// from the bytes the plug-ins store ("keyword" NUL "option" NUL line feed, the list ended by NUL).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

using FeatureKeywordRecords = std::vector<std::pair<std::string, std::string>>;

// The bytes of the records, the closing NUL included; no records give the NUL alone.
std::vector<BYTE> EncodeFeatureKeywords(const FeatureKeywordRecords& records);

// The records of cbData bytes, read with the plug-ins' own walker so that both sides agree on
// the format; a record that runs past the data ends the list.
FeatureKeywordRecords DecodeFeatureKeywords(const BYTE* pData, size_t cbData);
