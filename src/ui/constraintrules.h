// The plug-in's own constrained options of an item (the constraint table and the rules coded
// beside it) and the reasons why an option is constrained.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "ui/ruleview.h"

constexpr DWORD IDS_NO_STORAGE_DEVICE = 23118;   // storage job types without a hard disk
constexpr DWORD IDS_ACCOUNT_TOOL_ORDER = 23152;  // reverse order while the account tool is in use

// Adds the item's own constrained options to *pList (no duplicates). The list may already hold
// the host's constrained options: the finisher's mixed-size relief takes options out of the
// whole list.
bool EnumOwnConstrainedOptions(IRuleView* pView, LPCSTR pszKeyword, std::vector<std::string>* pList);

// The reasons why the option is constrained: every own rule that constrains it, the coded
// rules, then the host's reasons. "Collate" drops the hard-disk reason when the copies fit in
// memory. An empty list means the option is not constrained.
bool WhyConstrainedAll(IRuleView* pView, LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons);

// Whether the printer has a storage device: the model says so, or the installable option the
// model library names is anything but "False".
bool HardDiskAvailable(IRuleView* pView);

// Writes the list double-NUL-terminated (an empty list as a single NUL). A buffer that is too
// small gives E_OUTOFMEMORY; *pcbNeeded always receives the size needed.
HRESULT WriteOptionList(const std::vector<std::string>& list, LPSTR pmszBuffer, DWORD cbBuffer, DWORD* pcbNeeded);
