/*
 * Loads an external owner library once, keeps its five entry points in a shared table, and calls
 * them to fill caller buffers with a job-owner string or a host-address string. Each string getter
 * binds the library before looking up its entry. Binding and resetting hold the module's critical
 * section, and a failed load stays recorded until ResetOwnerKit clears it. An account record is
 * also built from printer data; its user, account and password fields are then rewritten by its
 * flag bits and a stored select identifier.
 */
#include "common/jobowner.h"

#include <cstring>
#include <string>

#include "common/coremain.h"
#include "common/debug.h"

namespace {

// bFailed keeps a failed load from being retried. procs follow the order of OWNERKIT_ENTRY_NAMES,
// and a slot stays null for an entry the library does not export.
struct OwnerKitState {
    bool bFailed = false;
    HMODULE hModule = nullptr;
    FARPROC procs[5] = {};
};
OwnerKitState g_OwnerKit;

// Leaves an empty string in the caller's buffer when there is one.
void SetEmpty(LPSTR pszOut, DWORD cbOut)
{
    if (pszOut && cbOut) pszOut[0] = '\0';
}

// The stored entry is cast to the caller's type unchecked; it is null before binding or for a
// missing entry, which each caller tests.
template <typename Fn>
Fn Proc(int nIndex)
{
    return reinterpret_cast<Fn>(g_OwnerKit.procs[nIndex]);
}

// Makes sure the answer is terminated within the buffer.
bool Finish(DWORD dwResult, LPSTR pszOut, DWORD cbOut, DWORD cbWritten)
{
    if (!dwResult) {
        SetEmpty(pszOut, cbOut);
        return false;
    }
    // The library may report the full capacity as written; clamping keeps room for the terminator,
    // so with cbOut 16 and cbWritten 16 the NUL lands at index 15. Both callers have already
    // returned on a zero cbOut.
    if (cbWritten >= cbOut) cbWritten = cbOut - 1;
    pszOut[cbWritten] = '\0';
    return true;
}

// The empty account record: no fields, the flags an absent value reads as.
void InitJobAccountRecord(JobAccountRecord* pRecord)
{
    std::memset(pRecord, 0, sizeof(*pRecord));
    pRecord->dwFlags = JOB_ACCOUNT_FLAGS_ABSENT;
}

// Copies text into a fixed wide field, cut to its capacity.
void CopyWide(WCHAR* pField, size_t cch, LPCWSTR pszText)
{
    lstrcpynW(pField, pszText, static_cast<int>(cch));
}

}  // namespace

bool BindOwnerKit(HINSTANCE hResources, LPCWSTR pszModuleDir)
{
    EnterCriticalSection(&g_Core.csModule);
    if (!g_OwnerKit.bFailed && !g_OwnerKit.hModule) {
        WCHAR szName[MAX_PATH + 1] = {};
        const HINSTANCE hRes = hResources ? hResources : g_Core.hInstance;
        const std::u16string dir = pszModuleDir ? pszModuleDir : g_Core.szModuleDir;
        if (LoadStringW(hRes, IDS_OWNERKIT_FILE_NAME, szName, MAX_PATH + 1) > 0) {
            const std::u16string path = dir + szName;
            // A joined path longer than MAX_PATH is not tried and falls into the failure branch
            // below.
            if (path.size() <= MAX_PATH) g_OwnerKit.hModule = LoadLibraryW(path.c_str());
            if (!g_OwnerKit.hModule)
                KTPS_LOG(DBG_NOTICE, "Cannot load the job owner DLL [name = %S, err = %d].", path.c_str(),
                         static_cast<int>(GetLastError()));
        }
        if (g_OwnerKit.hModule) {
            for (int i = 0; i < 5; ++i) g_OwnerKit.procs[i] = GetProcAddress(g_OwnerKit.hModule, OWNERKIT_ENTRY_NAMES[i]);
        } else {
            g_OwnerKit.bFailed = true;
        }
    }
    const bool bLoaded = g_OwnerKit.hModule != nullptr;
    LeaveCriticalSection(&g_Core.csModule);
    return bLoaded;
}

void ResetOwnerKit()
{
    EnterCriticalSection(&g_Core.csModule);
    // Replacing the whole state also clears bFailed, so the next bind tries to load again.
    if (g_OwnerKit.hModule) FreeLibrary(g_OwnerKit.hModule);
    g_OwnerKit = OwnerKitState{};
    LeaveCriticalSection(&g_Core.csModule);
}

bool IsOwnerKitLoaded() { return g_OwnerKit.hModule != nullptr; }
bool HasOwnerKitFailed() { return g_OwnerKit.bFailed; }

bool GetJobOwnerString(JobPrinterData& data, DWORD dwSpecifyJobOwner, DWORD dwOwnerSourceMode, WORD wStringCode,
                       LPSTR pszOut, DWORD cbOut, DWORD* pdwStatus)
{
    if (pdwStatus) *pdwStatus = 0;
    SetEmpty(pszOut, cbOut);
    if (!pszOut || cbOut == 0) return false;
    const DWORD d = dwSpecifyJobOwner;
    // dwKind is 1 unless the source mode is 1. In that case choices 0, 1 and 5 give 3 and the rest
    // give 4, so mode 1 with choice 6 gives 4.
    const DWORD dwKind = dwOwnerSourceMode != 1 ? 1 : ((d == 0 || d == 1 || d == 5) ? 3 : 4);
    DWORD dwStatus = 0, cbWritten = cbOut, dwResult = 0;

    if (d == 1 || d == 4 || d == 5 || d == 6) {
        WCHAR szOwner[129] = {};
        // Choices 1 and 4 read the owner name from source 1, and choices 5 and 6 from source 2.
        // Passing 256 bytes of the 258-byte buffer keeps the last character zero.
        if (!data.ReadOwnerName((d == 1 || d == 4) ? 1 : 2, szOwner, sizeof szOwner - 2)) return false;
        BindOwnerKit();
        auto pfn = Proc<PFN_ZRGetQJCLStringOfJobOwnerFromInputW>(1);
        if (!pfn) return false;
        dwResult = pfn(dwKind, szOwner, 1, wStringCode, pszOut, &cbWritten, &dwStatus);
    } else if (d == 2 || d > 8) {
        return false;  // 2: the owner string is empty; above 8: none
    } else {           // 0, 3, 7, 8
        BindOwnerKit();
        auto pfn = Proc<PFN_ZRGetQJCLStringOfJobOwnerStringFromUserHostName>(2);
        if (!pfn) return false;
        dwResult = pfn(dwKind, 1, wStringCode, pszOut, &cbWritten, &dwStatus);
    }
    if (pdwStatus) *pdwStatus = dwStatus;
    return Finish(dwResult, pszOut, cbOut, cbWritten);
}

bool GetHostAddressString(LPSTR pszOut, DWORD cbOut, DWORD* pdwStatus)
{
    if (pdwStatus) *pdwStatus = 0;
    SetEmpty(pszOut, cbOut);
    if (!pszOut || cbOut == 0) return false;
    BindOwnerKit();
    auto pfn = Proc<PFN_ZRGetQJCLStringOfHostAddress>(3);
    if (!pfn) return false;
    DWORD dwStatus = 0, cbWritten = cbOut;
    const DWORD dwResult = pfn(pszOut, &cbWritten, &dwStatus);
    if (pdwStatus) *pdwStatus = dwStatus;
    return Finish(dwResult, pszOut, cbOut, cbWritten);
}

void MakeJobAccountRecord(JobPrinterData& data, JobAccountRecord* pRecord)
{
    if (!pRecord) return;
    InitJobAccountRecord(pRecord);
    if (data.IsAccountModeOn()) {
        JobAccountRecord read;
        if (data.ReadAccountRecord(&read)) *pRecord = read;
    }
    JobAccountRecord& r = *pRecord;
    // With bit 0x2 set, the popup fields replace the stored ones. Bit 0x20 chooses the charge pair
    // with an unknown user; otherwise user, account and password come from the popup and the
    // charge user is cleared.
    if (r.dwFlags & 0x2) {
        if (r.dwFlags & 0x20) {
            CopyWide(r.szUserId, 33, JOB_UNKNOWN_USER_W);
            r.szAccountId[0] = 0;
            r.szPassword[0] = 0;
            CopyWide(r.szChargeUserId, 33, r.szPopupChargeUserId);
            CopyWide(r.szChargePassword, 17, r.szPopupChargePassword);
        } else {
            r.dwFlags &= ~0x20u;
            CopyWide(r.szUserId, 33, r.szPopupUserId);
            CopyWide(r.szAccountId, 33, r.szPopupAccountId);
            CopyWide(r.szPassword, 17, r.szPopupPassword);
            r.szChargeUserId[0] = 0;
        }
    }
    char szSelect[64] = {};
    // A stored select identifier narrows the record afterwards: UserID drops the account,
    // AccountID drops user and password, and None drops all three. Any other text leaves the
    // record unchanged.
    if (data.ReadSelectId(szSelect, sizeof szSelect)) {
        if (std::strcmp(szSelect, "UserID") == 0) {
            r.szAccountId[0] = 0;
        } else if (std::strcmp(szSelect, "AccountID") == 0) {
            CopyWide(r.szUserId, 33, JOB_UNKNOWN_USER_W);
            r.szPassword[0] = 0;
        } else if (std::strcmp(szSelect, "None") == 0) {
            CopyWide(r.szUserId, 33, JOB_UNKNOWN_USER_W);
            r.szAccountId[0] = 0;
            r.szPassword[0] = 0;
        }
    }
}
