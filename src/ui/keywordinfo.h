// The records of every item the plug-in presents, in the order of the Advanced tree: group
// headings, the host's and the PPD's features the sheet shows, and the plug-in's own items.
#pragma once

#include "platform/win32.h"

// Control types (low byte of wType); the high byte tells where the item lives.
constexpr WORD KWT_NUMBER = 2;
constexpr WORD KWT_LIST = 5;
constexpr WORD KWT_EDIT = 7;
constexpr WORD KWT_BUTTON = 8;
constexpr WORD KWT_STATIC = 10;
constexpr WORD KWT_PAGE = 0x100;  // on the plug-in's pages
constexpr WORD KWT_TREE = 0x200;  // in the Advanced tree and the dialogs

// An own option: {keyword, display-name string, icon}. A number item has two records:
// {"", unit string, icon} and {"", minimum, maximum}; an edit box one: {"", 0, longest text}.
struct KwOption {
    const char* pszKeyword;
    LONG lName;
    LONG lIcon;
};

// The extended check box or push button of a tree item.
struct KwExtension {
    DWORD dwNameId;
    bool bPushButton;
};

struct KeywordInfo {
    const char* pszKeyword;  // "" for a group heading
    WORD wType;
    DWORD dwNameId;          // 0: the PPD's display name
    DWORD dwPage;            // page or control identifier
    DWORD dwIcon;
    DWORD dwFlags;           // high 16 bits: the number of own options
    const KwOption* pOptions;
    DWORD cExtensions;
    const KwExtension* pExtensions;
};

constexpr DWORD KEYWORD_INFO_COUNT = 179;

// The records in tree order.
const KeywordInfo* GetKeywordInfo();
// The record of a keyword, or null.
const KeywordInfo* FindKeywordInfo(LPCSTR pszKeyword);
// The number of own options of a record.
inline DWORD KwOptionCount(const KeywordInfo* p) { return p->dwFlags >> 16; }
inline bool IsKwHeading(const KeywordInfo* p) { return p->pszKeyword[0] == '\0'; }
// The Advanced tree's own push buttons, on every tree whatever the printer offers.
inline bool IsKwTreeButton(const KeywordInfo* p) { return p->wType == (KWT_TREE | KWT_BUTTON); }
