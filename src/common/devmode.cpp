#include "common/devmode.h"

#include <cstdint>
#include <cstddef>
#include <cstring>

#include "common/byteorder.h"
#include "common/debug.h"
#include "common/memory.h"

namespace {

constexpr DWORD kHeader = OEM_PRIVATE_DEVMODE_HEADER;
// A field's offset in the record body, where the keyword table and the conversion count from.
#define BODY(member) static_cast<DWORD>(offsetof(OEMPrivateDevmode, member) - kHeader)

BYTE* BodyOf(OEMPrivateDevmode* pdm) { return reinterpret_cast<BYTE*>(pdm) + kHeader; }
const BYTE* BodyOf(const OEMPrivateDevmode* pdm) { return reinterpret_cast<const BYTE*>(pdm) + kHeader; }

// ---- custom readers and writers ---------------------------------------------------------

struct JobTypeName {
    const char* pszName;
    DWORD dwBit;
};

// Reader order: the first set bit in this order names the job type.
constexpr JobTypeName kJobTypeReadOrder[] = {
    {"Secure", DMF_JOB_SECURE}, {"Proof", DMF_JOB_PROOF},         {"Delay", DMF_JOB_DELAY},
    {"DFax", DMF_JOB_DFAX},     {"Box", DMF_JOB_BOX},             {"Hi_Secure", DMF_JOB_HI_SECURE},
    {"MailBox", DMF_JOB_MAILBOX},
};

// Copies an option name with its terminator; FALSE when the buffer is too small.
BOOL CopyName(const char* pszName, void* pBuffer, DWORD cbBuffer)
{
    const size_t cb = std::strlen(pszName) + 1;
    if (!pBuffer || cb > cbBuffer) return FALSE;
    std::memcpy(pBuffer, pszName, cb);
    return TRUE;
}

// "$JobType" from the job-type flag bits: the first set bit in reader order names it.
BOOL ReadJobType(const OEMPrivateDevmode* pdm, void* pBuffer, DWORD cbBuffer)
{
    const char* pszName = "Normal";
    for (const auto& jt : kJobTypeReadOrder) {
        if (pdm->dwFlags & jt.dwBit) {
            pszName = jt.pszName;
            break;
        }
    }
    return CopyName(pszName, pBuffer, cbBuffer);
}

// Sets "$JobType": its bit alone among the job-type bits; an unknown name changes nothing.
BOOL WriteJobType(OEMPrivateDevmode* pdm, const void* pValue)
{
    const char* pszName = static_cast<const char*>(pValue);
    DWORD dwBit = 0;
    if (std::strcmp(pszName, "Normal") != 0) {
        bool bFound = false;
        for (const auto& jt : kJobTypeReadOrder) {
            if (std::strcmp(pszName, jt.pszName) == 0) {
                dwBit = jt.dwBit;
                bFound = true;
                break;
            }
        }
        if (!bFound) return FALSE;
    }
    pdm->dwFlags = (pdm->dwFlags & ~DMF_JOBTYPE_MASK) | dwBit;
    return TRUE;
}

// "$ImageRotation" from its flag and the rotation word.
BOOL ReadImageRotation(const OEMPrivateDevmode* pdm, void* pBuffer, DWORD cbBuffer)
{
    if (!(pdm->dwFlags & DMF_IMAGEROTATION)) return CopyName("None", pBuffer, cbBuffer);
    switch (pdm->wImageRotation) {
    case 0: return CopyName("All", pBuffer, cbBuffer);
    case 1: return CopyName("PortOnly", pBuffer, cbBuffer);
    case 2: return CopyName("LandOnly", pBuffer, cbBuffer);
    default: return FALSE;
    }
}

// Sets "$ImageRotation": "None" clears the flag, the others set the word and the flag.
BOOL WriteImageRotation(OEMPrivateDevmode* pdm, const void* pValue)
{
    const char* pszName = static_cast<const char*>(pValue);
    if (std::strcmp(pszName, "None") == 0) {
        pdm->dwFlags &= ~DMF_IMAGEROTATION;
        return TRUE;
    }
    WORD wRotation = 0;
    if (std::strcmp(pszName, "PortOnly") == 0) wRotation = 1;
    else if (std::strcmp(pszName, "LandOnly") == 0) wRotation = 2;
    else if (std::strcmp(pszName, "All") == 0) wRotation = 0;
    else {
        KTPS_LOG(DBG_ERROR, "Invalid Option Keyword.");
        return FALSE;
    }
    pdm->wImageRotation = wRotation;
    pdm->dwFlags |= DMF_IMAGEROTATION;
    return TRUE;
}

// ---- the keyword table ------------------------------------------------------------------

#define DM_BOOL(name, mask) {name, DMT_BOOL, BODY(dwFlags), 0, nullptr, mask, nullptr, nullptr}
#define DM_LIST(name, offset, options) {name, DMT_STRING, offset, 0, options, 0, nullptr, nullptr}
#define DM_PLAIN(name, type, offset, size) {name, type, offset, size, nullptr, 0, nullptr, nullptr}

const DmKeywordEntry kKeywordTable[DM_KEYWORD_COUNT + 1] = {
    {"$JobType", DMT_STRING, 0, 0, "Normal\0Secure\0Proof\0Delay\0DFax\0Box\0Hi_Secure\0MailBox\0", 0, ReadJobType,
     WriteJobType},
    {"$ImageRotation", DMT_STRING, 0, 0, "None\0All\0PortOnly\0LandOnly\0", 0, ReadImageRotation, WriteImageRotation},
    DM_LIST("$SpecifyDocName", BODY(bSpecifyDocName), "Auto\0Input\0"),
    DM_LIST("$BannerSheet", BODY(bBannerSheet), "UsePrinterSetting\0PrintStartPage\0None\0"),
    DM_LIST("$BindMarginLocation", BODY(bBindMarginLocation),
            "None\0TopSef\0LeftSef\0RightSef\0BottomSef\0TopLef\0LeftLef\0RightLef\0BottomLef\0"),
    DM_LIST("$MixSizedOrientation", BODY(bMixSizedOrientation), "Portrait\0Landscape\0"),
    DM_BOOL("$UseDocumentMonitor", 0x1),
    DM_BOOL("$StapleNotificationForDocMon", 0x2),
    DM_BOOL("$IntUserSize", 0x10),
    DM_BOOL("$DisableFrameNup", 0x200),
    DM_BOOL("$SaddleMargin", 0x400),
    DM_BOOL("$AutoFit", 0x1000000),
    DM_LIST("$UnitMargin", BODY(bUnitMargin), "mm\0inch\0"),
    DM_BOOL("$MixSizedStapleDocument", 0x800),
    DM_BOOL("$MixSizedPunchDocument", 0x1000),
    DM_PLAIN("$StartPrintTime", DMT_WORD, BODY(wStartPrintTime), 0),
    DM_PLAIN("$IntUserPtWidth", DMT_DWORD, BODY(dwIntUserPtWidth), 0),
    DM_PLAIN("$IntUserPtHeight", DMT_DWORD, BODY(dwIntUserPtHeight), 0),
    DM_PLAIN("$BindMarginFrontWidth", DMT_DWORD, BODY(dwBindMarginFrontWidth), 0),
    DM_PLAIN("$BindMarginBackWidth", DMT_DWORD, BODY(dwBindMarginBackWidth), 0),
    DM_PLAIN("$SaddleMarginWidth", DMT_DWORD, BODY(dwSaddleMarginWidth), 0),
    DM_PLAIN("$DocumentName", DMT_WSTRING, BODY(szDocumentName), 50),
    DM_PLAIN("$IntUserSizeName", DMT_WSTRING, BODY(szIntUserSizeName), 64),
    DM_BOOL("$LineCorrection", 0x20000),
    DM_BOOL("$NoSignatureFTP", 0x40000),
    DM_BOOL("$BookletSetting", 0x80000),
    DM_BOOL("$FirstMergeDone", 0x100000),
    DM_BOOL("$NupPrintSetting", 0x400000),
    DM_BOOL("$InitSetting", 0x800000),
    DM_LIST("$GraphicsMode", BODY(bGraphicsMode), "General\0Expert\0"),
    DM_BOOL("$ColorBalanceAdjustment", 0x2000),
    DM_LIST("$ColorBalanceTarget", BODY(bColorBalanceTarget), "Black\0Cyan\0Magenta\0Yellow\0"),
    DM_PLAIN("$ColorDensity", DMT_BINARY, BODY(cColorDensity), 12),
    DM_PLAIN("$ColorDensity_BlackLow", DMT_CHAR, BODY(cColorDensity), 0),
    DM_PLAIN("$ColorDensity_BlackMiddle", DMT_CHAR, BODY(cColorDensity[1]), 0),
    DM_PLAIN("$ColorDensity_BlackHigh", DMT_CHAR, BODY(cColorDensity[2]), 0),
    DM_PLAIN("$ColorDensity_CyanLow", DMT_CHAR, BODY(cColorDensity[3]), 0),
    DM_PLAIN("$ColorDensity_CyanMiddle", DMT_CHAR, BODY(cColorDensity[4]), 0),
    DM_PLAIN("$ColorDensity_CyanHigh", DMT_CHAR, BODY(cColorDensity[5]), 0),
    DM_PLAIN("$ColorDensity_MagentaLow", DMT_CHAR, BODY(cColorDensity[6]), 0),
    DM_PLAIN("$ColorDensity_MagentaMiddle", DMT_CHAR, BODY(cColorDensity[7]), 0),
    DM_PLAIN("$ColorDensity_MagentaHigh", DMT_CHAR, BODY(cColorDensity[8]), 0),
    DM_PLAIN("$ColorDensity_YellowLow", DMT_CHAR, BODY(cColorDensity[9]), 0),
    DM_PLAIN("$ColorDensity_YellowMiddle", DMT_CHAR, BODY(cColorDensity[10]), 0),
    DM_PLAIN("$ColorDensity_YellowHigh", DMT_CHAR, BODY(cColorDensity[11]), 0),
    DM_PLAIN("$FitToPage", DMT_WORD, BODY(wFitToPage), 0),
    DM_LIST("$FaxResolution", BODY(bFaxResolution), "200x200\000100x100\000400x400\000600x600\0"),
    DM_LIST("$FaxReport", BODY(bFaxReport), "OnError\0Always\0NoReport\0"),
    DM_LIST("$SendHeader", BODY(bSendHeader), "True\0False\0"),
    DM_PLAIN("$MarginShift", DMT_WORD, BODY(wMarginShift), 0),
    DM_PLAIN("$BoxNumber", DMT_STRING, BODY(szBoxNumber), 4),
    DM_PLAIN("$BoxPassword", DMT_STRING, BODY(szBoxPassword), 29),
    DM_PLAIN("$SeparatorLocation1", DMT_WORD, BODY(wSeparatorLocation), 0),
    DM_PLAIN("$SeparatorLocation2", DMT_WORD, BODY(wSeparatorLocation[1]), 0),
    DM_PLAIN("$SeparatorLocation3", DMT_WORD, BODY(wSeparatorLocation[2]), 0),
    DM_PLAIN("$SeparatorLocation4", DMT_WORD, BODY(wSeparatorLocation[3]), 0),
    DM_PLAIN("$SeparatorLocation5", DMT_WORD, BODY(wSeparatorLocation[4]), 0),
    DM_PLAIN("$SeparatorLocation6", DMT_WORD, BODY(wSeparatorLocation[5]), 0),
    DM_PLAIN("$SeparatorLocation7", DMT_WORD, BODY(wSeparatorLocation[6]), 0),
    DM_PLAIN("$SeparatorLocation8", DMT_WORD, BODY(wSeparatorLocation[7]), 0),
    DM_PLAIN("$SeparatorLocation9", DMT_WORD, BODY(wSeparatorLocation[8]), 0),
    DM_PLAIN("$SeparatorLocation10", DMT_WORD, BODY(wSeparatorLocation[9]), 0),
    DM_PLAIN("$SeparatorLocation11", DMT_WORD, BODY(wSeparatorLocation[10]), 0),
    DM_PLAIN("$SeparatorLocation12", DMT_WORD, BODY(wSeparatorLocation[11]), 0),
    DM_PLAIN("$SeparatorLocation13", DMT_WORD, BODY(wSeparatorLocation[12]), 0),
    DM_PLAIN("$SeparatorLocation14", DMT_WORD, BODY(wSeparatorLocation[13]), 0),
    DM_PLAIN("$SeparatorLocation15", DMT_WORD, BODY(wSeparatorLocation[14]), 0),
    DM_PLAIN("$SeparatorLocation16", DMT_WORD, BODY(wSeparatorLocation[15]), 0),
    DM_PLAIN("$SeparatorLocation17", DMT_WORD, BODY(wSeparatorLocation[16]), 0),
    DM_PLAIN("$SeparatorLocation18", DMT_WORD, BODY(wSeparatorLocation[17]), 0),
    DM_PLAIN("$SeparatorLocation19", DMT_WORD, BODY(wSeparatorLocation[18]), 0),
    DM_PLAIN("$SeparatorLocation20", DMT_WORD, BODY(wSeparatorLocation[19]), 0),
    {nullptr, DMT_UNKNOWN, 0, 0, nullptr, 0, nullptr, nullptr},
};

#undef DM_BOOL
#undef DM_LIST
#undef DM_PLAIN

bool IsListed(const DmKeywordEntry* pEntry) { return pEntry->dwType == DMT_STRING && pEntry->pszOptions; }

// ---- conversion helpers -----------------------------------------------------------------

constexpr DWORD kWorkSize = 788;
constexpr DWORD kMaxSourceSize = kHeader + kWorkSize;  // 800

// Body sizes of the older versions; each newer body starts as the older one zero-extended.
constexpr DWORD kBodySize0020 = 504;
constexpr DWORD kBodySize0030 = 764;
constexpr DWORD kBodySize0040 = 188;

// Field offsets in the version 0010 body.
namespace v0010 {
constexpr DWORD kModelId = 0;
constexpr DWORD kText = 2;
constexpr DWORD kTextChars = 64;
constexpr DWORD kDocumentMonitor = 132;   // 16-bit, 1 for on
constexpr DWORD kStapleNotice = 134;      // 16-bit, 1 for on
constexpr DWORD kOwnerStringCode = 786;
}  // namespace v0010

// Field offsets in the version 0030 body (the 0020 body holds the first five).
namespace v0030 {
constexpr DWORD kModelId = 0;
constexpr DWORD kText = 2;
constexpr DWORD kTextEnd = 130;           // the text's terminator
constexpr DWORD kFlags = 132;
constexpr DWORD kOwnerStringCode = 136;
constexpr DWORD kSpecifyDocName = 138;
constexpr DWORD kDocumentName = 140;      // the name's first part
constexpr DWORD kDocumentNameRest = 424;  // its continuation
constexpr DWORD kStartPrintTime = 450;
constexpr DWORD kIntUserSizeName = 508;
constexpr DWORD kIntUserPtWidth = 572;
constexpr DWORD kIntUserPtHeight = 576;
}  // namespace v0030

// The text capacities of the current body (and the 0040 body, its first 188 bytes).
constexpr DWORD kDocumentNameChars = sizeof(OEMPrivateDevmode::szDocumentName) / sizeof(WCHAR);
constexpr DWORD kIntUserSizeNameChars = sizeof(OEMPrivateDevmode::szIntUserSizeName) / sizeof(WCHAR);

// Characters of the wide text at work-area offset off, up to its terminator or the end of the
// work area (where the reader gives 0), at most cchMax.
DWORD WideTextLength(const BYTE* pWork, DWORD off, DWORD cchMax)
{
    ByteReader work(pWork, kWorkSize);
    DWORD n = 0;
    while (n < cchMax && work.Word(off + 2 * n) != 0) ++n;
    return n;
}

// Appends the wide text at A+srcOff to the text at B+dstOff (which has cchHave characters),
// keeping at most cchCapacity-1 characters; returns the new length. B is zero beyond.
DWORD AppendWideText(BYTE* pB, DWORD dstOff, DWORD cchHave, DWORD cchCapacity, const BYTE* pA, DWORD srcOff)
{
    const DWORD cchRoom = cchCapacity - 1 - cchHave;
    const DWORD n = WideTextLength(pA, srcOff, cchRoom);
    std::memcpy(pB + dstOff + 2 * cchHave, pA + srcOff, 2 * n);
    ByteWriter(pB, kWorkSize).PutWord(dstOff + 2 * (cchHave + n), 0);
    return cchHave + n;
}

// Builds the 0020 body in B from the 0010 body in A: its two 16-bit switches become flag bits.
void Convert0010To0020(const BYTE* pA, BYTE* pB)
{
    std::memset(pB, 0, kWorkSize);
    ByteReader a(pA, kWorkSize);
    ByteWriter b(pB, kWorkSize);
    b.PutWord(v0030::kModelId, a.Word(v0010::kModelId));
    const DWORD n = WideTextLength(pA, v0010::kText, v0010::kTextChars);
    std::memcpy(pB + v0030::kText, pA + v0010::kText, 2 * n);
    b.PutWord(v0030::kTextEnd, 0);
    DWORD dwFlags = 0;
    if (a.Word(v0010::kDocumentMonitor) == 1) dwFlags |= DMF_USEDOCUMENTMONITOR;
    if (a.Word(v0010::kStapleNotice) == 1) dwFlags |= DMF_STAPLENOTIFICATIONFORDOCMON;
    b.PutDword(v0030::kFlags, dwFlags);
    b.PutWord(v0030::kOwnerStringCode, a.Word(v0010::kOwnerStringCode));
}

// Builds the 0040 body in B from the 0030 body in A; the document name's two parts join.
void Convert0030To0040(const BYTE* pA, BYTE* pB)
{
    std::memset(pB, 0, kWorkSize);
    ByteReader a(pA, kWorkSize);
    ByteWriter b(pB, kWorkSize);
    b.PutWord(BODY(wModelId), a.Word(v0030::kModelId));
    b.PutDword(BODY(dwFlags), a.Dword(v0030::kFlags));
    b.PutWord(BODY(wOwnerStringCode), a.Word(v0030::kOwnerStringCode));
    b.PutWord(BODY(bSpecifyDocName), a.Word(v0030::kSpecifyDocName));
    const DWORD cch = AppendWideText(pB, BODY(szDocumentName), 0, kDocumentNameChars, pA, v0030::kDocumentName);
    AppendWideText(pB, BODY(szDocumentName), cch, kDocumentNameChars, pA, v0030::kDocumentNameRest);
    b.PutWord(BODY(wStartPrintTime), a.Word(v0030::kStartPrintTime));
    AppendWideText(pB, BODY(szIntUserSizeName), 0, kIntUserSizeNameChars, pA, v0030::kIntUserSizeName);
    b.PutDword(BODY(dwIntUserPtWidth), a.Dword(v0030::kIntUserPtWidth));
    b.PutDword(BODY(dwIntUserPtHeight), a.Dword(v0030::kIntUserPtHeight));
}

// The version word whose bytes are the four characters of text.
constexpr DWORD VersionOf(const char (&text)[5])
{
    return static_cast<DWORD>(static_cast<BYTE>(text[0])) | (static_cast<DWORD>(static_cast<BYTE>(text[1])) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(text[2])) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(text[3])) << 24);
}
constexpr DWORD kVersion0010 = VersionOf("0010");
constexpr DWORD kVersion0020 = VersionOf("0020");
constexpr DWORD kVersion0030 = VersionOf("0030");
constexpr DWORD kVersion0040 = VersionOf("0040");
static_assert(VersionOf("0140") == OEM_DEVMODE_VERSION);
static_assert(VersionOf("DFBF") == OEM_DEVMODE_SIGNATURE);

}  // namespace

// ---- table access -----------------------------------------------------------------------

// Bytes of a fixed-size keyword type; 0 for the types whose size the table gives.
DWORD DmTypeNaturalSize(DWORD dwType)
{
    switch (dwType) {
    case DMT_BOOL:
    case DMT_DWORD:
    case DMT_LONG: return 4;
    case DMT_BYTE:
    case DMT_CHAR: return 1;
    case DMT_WORD:
    case DMT_SHORT: return 2;
    default: return 0;
    }
}

const DmKeywordEntry* GetDmKeywordTable() { return kKeywordTable; }

// The table row of a keyword; null for an unknown one.
const DmKeywordEntry* FindDmKeyword(LPCSTR pszKeyword)
{
    if (!pszKeyword) return nullptr;
    for (const DmKeywordEntry* p = kKeywordTable; p->pszKeyword; ++p)
        if (std::strcmp(p->pszKeyword, pszKeyword) == 0) return p;
    return nullptr;
}

// Bytes a keyword's value takes in the record.
DWORD DmKeywordSize(const DmKeywordEntry* pEntry)
{
    if (!pEntry || pEntry->pfnReader) return 0;
    if (pEntry->dwSize) return pEntry->dwSize;
    if (IsListed(pEntry)) return 1;
    return DmTypeNaturalSize(pEntry->dwType);
}

// The nIndex-th name of a NUL-separated option list; null past its end.
LPCSTR DmOptionName(LPCSTR pszOptions, DWORD nIndex)
{
    if (!pszOptions) return nullptr;
    for (DWORD i = 0; *pszOptions; ++i) {
        if (i == nIndex) return pszOptions;
        pszOptions += std::strlen(pszOptions) + 1;
    }
    return nullptr;
}

// The index of a name in a NUL-separated option list, case-sensitive; -1 when absent.
int DmOptionIndex(LPCSTR pszOptions, LPCSTR pszName)
{
    if (!pszOptions || !pszName) return -1;
    for (int i = 0; *pszOptions; ++i) {
        if (std::strcmp(pszOptions, pszName) == 0) return i;
        pszOptions += std::strlen(pszOptions) + 1;
    }
    return -1;
}

// ---- record access ----------------------------------------------------------------------

// Whether the record has the current size, signature and version.
bool IsValidPrivateDevmode(const OEMPrivateDevmode* pdm)
{
    return pdm && pdm->dwSize == OEM_PRIVATE_DEVMODE_SIZE && pdm->dwSignature == OEM_DEVMODE_SIGNATURE &&
           pdm->dwVersion == OEM_DEVMODE_VERSION;
}

// The valid private record at the end of a DEVMODE's driver-extra area; null otherwise.
const OEMPrivateDevmode* GetPrivateDevmode(const DEVMODEW* pPublic)
{
    if (!pPublic) return nullptr;
    const DWORD cbExtra = pPublic->dmDriverExtra;
    if (cbExtra < OEM_PRIVATE_DEVMODE_SIZE || cbExtra == 0xFFFF) return nullptr;
    const BYTE* pRecord = reinterpret_cast<const BYTE*>(pPublic) + pPublic->dmSize + cbExtra - OEM_PRIVATE_DEVMODE_SIZE;
    // A record its callers cannot read in place (its fields would be misaligned) is none.
    if (reinterpret_cast<uintptr_t>(pRecord) % alignof(OEMPrivateDevmode) != 0) return nullptr;
    const auto* pdm = reinterpret_cast<const OEMPrivateDevmode*>(pRecord);
    return IsValidPrivateDevmode(pdm) ? pdm : nullptr;
}

// The same for a DEVMODE that may be written.
OEMPrivateDevmode* GetPrivateDevmode(DEVMODEW* pPublic)
{
    return const_cast<OEMPrivateDevmode*>(GetPrivateDevmode(static_cast<const DEVMODEW*>(pPublic)));
}

DWORD GetPrivateDevmodeSize() { return OEM_PRIVATE_DEVMODE_SIZE; }

// Fills a record with the defaults every plug-in starts from.
BOOL InitPrivateDevmode(OEMPrivateDevmode* pdm)
{
    if (!pdm) return FALSE;
    std::memset(pdm, 0, sizeof(*pdm));
    pdm->dwSize = OEM_PRIVATE_DEVMODE_SIZE;
    pdm->dwSignature = OEM_DEVMODE_SIGNATURE;
    pdm->dwVersion = OEM_DEVMODE_VERSION;
    pdm->dwFlags |= DMF_USEDOCUMENTMONITOR | DMF_AUTOFIT | DMF_DISABLEFRAMENUP;
    pdm->wOwnerStringCode = 0;
    pdm->wMarginShift = 127;
    return TRUE;
}

// Reads one keyword's value: listed options as their names, the rest as stored.
BOOL GetDmKeyword(const OEMPrivateDevmode* pdm, LPCSTR pszKeyword, DWORD* pdwType, void* pBuffer, DWORD cbBuffer)
{
    if (!pdm || !pszKeyword) return FALSE;
    const DmKeywordEntry* pEntry = FindDmKeyword(pszKeyword);
    if (!pEntry) return FALSE;
    if (pdwType) *pdwType = pEntry->dwType;
    if (!pBuffer) return TRUE;

    if (pEntry->pfnReader) return pEntry->pfnReader(pdm, pBuffer, cbBuffer);
    const BYTE* pField = BodyOf(pdm) + pEntry->dwOffset;
    if (pEntry->dwType == DMT_BOOL) {
        if (cbBuffer < 4) return FALSE;
        const DWORD dwValue = pdm->dwFlags & pEntry->dwMask;
        std::memcpy(pBuffer, &dwValue, 4);
        return TRUE;
    }
    if (IsListed(pEntry)) {
        const char* pszName = DmOptionName(pEntry->pszOptions, *pField);
        return pszName ? CopyName(pszName, pBuffer, cbBuffer) : FALSE;
    }
    const DWORD cb = DmKeywordSize(pEntry);
    if (cb >= cbBuffer) return FALSE;
    std::memcpy(pBuffer, pField, cb);
    return TRUE;
}

// Writes one keyword's value; an unlisted option name leaves the field as it was.
BOOL SetDmKeyword(OEMPrivateDevmode* pdm, LPCSTR pszKeyword, const void* pValue)
{
    if (!pdm || !pszKeyword || !pValue) return FALSE;
    const DmKeywordEntry* pEntry = FindDmKeyword(pszKeyword);
    if (!pEntry) return FALSE;

    if (pEntry->pfnWriter) return pEntry->pfnWriter(pdm, pValue);
    BYTE* pField = BodyOf(pdm) + pEntry->dwOffset;
    if (pEntry->dwType == DMT_BOOL) {
        DWORD dwValue;
        std::memcpy(&dwValue, pValue, 4);
        if (dwValue) pdm->dwFlags |= pEntry->dwMask;
        else pdm->dwFlags &= ~pEntry->dwMask;
        return TRUE;
    }
    if (IsListed(pEntry)) {
        const int nIndex = DmOptionIndex(pEntry->pszOptions, static_cast<const char*>(pValue));
        if (nIndex < 0) return FALSE;
        *pField = static_cast<BYTE>(nIndex);
        return TRUE;
    }
    std::memcpy(pField, pValue, DmKeywordSize(pEntry));
    return TRUE;
}

// ---- merge and conversion ---------------------------------------------------------------

// Carries every keyword, the model, printer id and owner-string code from source to target.
BOOL MergePrivateDevmode(OEMPrivateDevmode* pTarget, const OEMPrivateDevmode* pSource, DWORD cbBuffer)
{
    if (!pTarget || !pSource || cbBuffer < OEM_PRIVATE_DEVMODE_SIZE) return FALSE;
    BYTE buffer[256];
    for (const DmKeywordEntry* p = kKeywordTable; p->pszKeyword; ++p) {
        std::memset(buffer, 0, sizeof(buffer));
        DWORD dwType = 0;
        if (GetDmKeyword(pSource, p->pszKeyword, &dwType, buffer, sizeof(buffer)))
            SetDmKeyword(pTarget, p->pszKeyword, buffer);
    }
    if (pTarget->wModelId == 0) pTarget->wModelId = pSource->wModelId;
    static const BYTE kZeroId[16] = {};
    if (std::memcmp(pTarget->PrinterId, kZeroId, sizeof(kZeroId)) == 0)
        std::memcpy(pTarget->PrinterId, pSource->PrinterId, sizeof(pTarget->PrinterId));
    pTarget->wOwnerStringCode = pSource->wOwnerStringCode;
    return TRUE;
}

namespace {

// Steps a body of the given version in A up to the current one, one version a step; the
// current body ends in B. False for a version it does not know.
bool UpgradeBody(BYTE* pA, BYTE* pB, DWORD dwVersion)
{
    for (;;) {
        if (dwVersion == kVersion0010) {
            Convert0010To0020(pA, pB);
            std::memcpy(pA, pB, kBodySize0020);
            dwVersion = kVersion0020;
        } else if (dwVersion == kVersion0020) {
            std::memset(pB, 0, kBodySize0030);
            std::memcpy(pB, pA, kBodySize0020);
            std::memcpy(pA, pB, kBodySize0030);
            dwVersion = kVersion0030;
        } else if (dwVersion == kVersion0030) {
            Convert0030To0040(pA, pB);
            std::memcpy(pA, pB, kBodySize0040);
            dwVersion = kVersion0040;
        } else if (dwVersion == kVersion0040) {
            std::memset(pB, 0, OEM_PRIVATE_DEVMODE_BODY);
            std::memcpy(pB, pA, kBodySize0040);
            return true;
        } else {
            return false;
        }
    }
}

// Copies a converted body into the target, which must itself be a current record (else it gets
// the defaults), no further than the target and cbCopy reach.
void StoreConvertedBody(OEMPrivateDevmode* pTarget, const BYTE* pBody, DWORD cbCopy)
{
    if (pTarget->dwVersion != OEM_DEVMODE_VERSION) {
        KTPS_LOG(DBG_ERROR, "Unknown OEM Private DEVMODE signature.\n");
        InitPrivateDevmode(pTarget);
        return;
    }
    DWORD cbTarget = pTarget->dwSize;
    if (cbTarget > OEM_PRIVATE_DEVMODE_SIZE) cbTarget = OEM_PRIVATE_DEVMODE_SIZE;
    if (cbTarget > cbCopy) cbTarget = cbCopy;
    if (cbTarget > kHeader) std::memcpy(BodyOf(pTarget), pBody, cbTarget - kHeader);
}

}  // namespace

// Brings a record of any earlier version into the current layout; always succeeds, falling
// back to the defaults for a record it cannot read.
BOOL ConvertPrivateDevmode(OEMPrivateDevmode* pTarget, const void* pSourceRecord, DWORD cbCopy)
{
    if (!pTarget) return TRUE;
    if (!pSourceRecord) {
        InitPrivateDevmode(pTarget);
        return TRUE;
    }
    const BYTE* pSource = static_cast<const BYTE*>(pSourceRecord);
    ByteReader header(pSource, kHeader);
    const DWORD dwSrcSize = header.Dword(offsetof(OEMPrivateDevmode, dwSize));
    const DWORD dwSrcSignature = header.Dword(offsetof(OEMPrivateDevmode, dwSignature));
    const DWORD dwSrcVersion = header.Dword(offsetof(OEMPrivateDevmode, dwVersion));

    // A foreign record says nothing we can use: defaults.
    if (dwSrcSignature != OEM_DEVMODE_SIGNATURE) {
        InitPrivateDevmode(pTarget);
        return TRUE;
    }
    // A current record of the target's size needs no conversion: a plain copy.
    if (dwSrcSize == pTarget->dwSize && pTarget->dwSignature == OEM_DEVMODE_SIGNATURE &&
        dwSrcVersion == OEM_DEVMODE_VERSION && pTarget->dwVersion == OEM_DEVMODE_VERSION) {
        const DWORD cb = cbCopy < dwSrcSize ? cbCopy : dwSrcSize;
        if (static_cast<const void*>(pTarget) != pSourceRecord) std::memmove(pTarget, pSource, cb);
        return TRUE;
    }
    // Two work areas: each step of the chain builds the next version's body from A in B.
    BYTE* pA = nullptr;
    BYTE* pB = nullptr;
    if (!MemAllocZero(reinterpret_cast<void**>(&pA), kWorkSize) ||
        !MemAllocZero(reinterpret_cast<void**>(&pB), kWorkSize)) {
        if (pA) MemFree(pA);
        return TRUE;
    }
    // The source body (never more than the work area holds).
    DWORD cbBody = dwSrcSize > kHeader ? dwSrcSize - kHeader : 0;
    if (dwSrcSize > kMaxSourceSize) cbBody = kWorkSize;
    std::memcpy(pA, pSource + kHeader, cbBody);

    if (UpgradeBody(pA, pB, dwSrcVersion)) StoreConvertedBody(pTarget, pB, cbCopy);
    else InitPrivateDevmode(pTarget);
    MemFree(pA);
    MemFree(pB);
    return TRUE;
}

// ---- the DevMode request ----------------------------------------------------------------

// The host's DevMode request: size, defaults, conversion or merge, with each plug-in's own steps.
BOOL HandleDevModeRequest(DWORD dwMode, POEMDMPARAM pParam, const DevModeRequestSteps* pSteps)
{
    if (!pParam || dwMode < OEMDM_SIZE || dwMode > OEMDM_MERGE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwMode == OEMDM_SIZE) {
        pParam->cbBufSize = GetPrivateDevmodeSize();
        return TRUE;
    }
    auto* pOut = static_cast<OEMPrivateDevmode*>(pParam->pOEMDMOut);
    const auto* pIn = static_cast<const OEMPrivateDevmode*>(pParam->pOEMDMIn);
    if (!pOut || (dwMode != OEMDM_DEFAULT && !pIn)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (dwMode) {
    case OEMDM_DEFAULT:
        InitPrivateDevmode(pOut);
        if (pSteps && pSteps->pfnAfterDefault) return pSteps->pfnAfterDefault(pParam, pOut, pSteps->pContext);
        return TRUE;
    case OEMDM_CONVERT: return ConvertPrivateDevmode(pOut, pIn, pParam->cbBufSize);
    default:  // OEMDM_MERGE
        if (!MergePrivateDevmode(pOut, pIn, pParam->cbBufSize)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        if (pSteps && pSteps->pfnAfterMerge) return pSteps->pfnAfterMerge(pParam, pOut, pSteps->pContext);
        return TRUE;
    }
}
