// The common property-sheet UI's tree records: OPTITEM items with their OPTTYPE and OPTPARAM
// options and the extended check box, with the flags the plug-ins set. Written from the
// behaviour the plug-ins rely on; identifiers carry the published values. The records are
// native (pointers at their natural size): they never leave the process.
#pragma once

#include "platform/types.h"

// OPTITEM.Flags
constexpr DWORD OPTIF_COLLAPSE = 0x00000001;
constexpr DWORD OPTIF_HIDE = 0x00000002;
constexpr DWORD OPTIF_CALLBACK = 0x00000004;
constexpr DWORD OPTIF_CHANGED = 0x00000008;
constexpr DWORD OPTIF_CHANGEONCE = 0x00000010;
constexpr DWORD OPTIF_DISABLED = 0x00000020;
constexpr DWORD OPTIF_ECB_CHECKED = 0x00000040;
constexpr DWORD OPTIF_EXT_HIDE = 0x00000080;
constexpr DWORD OPTIF_EXT_DISABLED = 0x00000100;
constexpr DWORD OPTIF_OVERLAY_WARNING_ICON = 0x00001000;

// OPTPARAM.Flags
constexpr BYTE OPTPF_HIDE = 0x01;
constexpr BYTE OPTPF_DISABLED = 0x02;
constexpr BYTE OPTPF_OVERLAY_WARNING_ICON = 0x08;

// OPTTYPE.Type
constexpr BYTE TVOT_UDARROW = 2;
constexpr BYTE TVOT_LISTBOX = 5;
constexpr BYTE TVOT_EDITBOX = 7;
constexpr BYTE TVOT_PUSHBUTTON = 8;

struct OPTPARAM {
    WORD cbSize;
    BYTE Flags;
    BYTE Style;
    LPWSTR pData;    // the option's display name (a number item: its unit)
    ULONG_PTR IconID;
    LONG_PTR lParam;  // number items: the minimum (first record) and maximum (second)
};

struct OPTTYPE {
    WORD cbSize;
    BYTE Type;
    BYTE Flags;
    WORD Count;
    WORD BegCtrlID;
    OPTPARAM* pOptParam;
    WORD Style;
};

struct EXTCHKBOX {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    LPWSTR pSeparator;
    LPWSTR pCheckedName;
    ULONG_PTR IconID;
};

struct OPTITEM {
    WORD cbSize;
    BYTE Level;
    BYTE DlgPageIdx;
    DWORD Flags;
    ULONG_PTR UserData;  // the item's keyword record
    LPWSTR pName;
    LONG Sel;            // option index, or the number of a number item
    EXTCHKBOX* pExtChkBox;
    OPTTYPE* pOptType;
    DWORD HelpIndex;
    BYTE DMPubID;
};
