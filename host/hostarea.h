// The host's area of a DEVMODE's driver data, in front of the plug-in's private record: the
// tag "HOPT", then the host options and PPD choices a user saved, as keyword/option records
// in the FeatureKeyword form. The settings command writes it; every job reads it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/featurekeywords.h"
#include "platform/devmode.h"

using HostAreaRecords = FeatureKeywordRecords;

// The area begins with these four bytes; its records follow.
extern const char kHostAreaTag[4];

// The records of a whole DEVMODE of cbDevmode bytes; empty when it has no host area.
HostAreaRecords ReadHostArea(const DEVMODEW* pDevmode, size_t cbDevmode);

// A whole DEVMODE (public part, host area, private record) from its parts; the host area is
// left out when there are no records.
std::vector<BYTE> BuildDevmodeWithHostArea(const DEVMODEW& pub, const HostAreaRecords& records, const void* pPrivate,
                                           size_t cbPrivate);

// What every command says of a stored DEVMODE the store refuses as damaged: level 9 (the
// user's saved settings, which `lumeno settings reset` clears) or 8 (the printer's defaults).
std::string DamagedSettingsText(const std::string& printer, DWORD dwLevel);
