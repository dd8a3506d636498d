/*
 * Writes leveled debug messages as single lines appended to a log file named after the module in
 * the temporary folder. DebugOut filters by the core's debug level, builds a prefix of level,
 * source location and context, adds the formatted message and caps the result at 255 characters.
 * WriteLogLine then stamps the line with the local time and appends it, opening and closing the
 * file for every line.
 */
#include "common/debug.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "common/coremain.h"

namespace {

// Cap on the prefix alone and again on prefix plus message; the timestamp and the CR LF come on
// top of it.
constexpr size_t kLineLimit = 255;
constexpr DWORD kTempPathLimit = 259;

// Indexed directly by the level; DebugOut only lets levels up to DBG_ASSERT reach this table.
const char* const kLevelNames[] = {"NONE", "INFO", "NOTICE", "WARN", "ERROR", "ASSERT"};

// The text after the last slash or backslash, e.g. "src\common\debug.cpp" gives "debug.cpp"; the
// whole path when it has neither.
const char* FileNameOf(const char* pszPath)
{
    const char* pszName = pszPath;
    for (const char* p = pszPath; *p; ++p)
        if (*p == '\\' || *p == '/') pszName = p + 1;
    return pszName;
}

// The front of a log line: level, source file and line when known, and the context, cut to the line limit.
std::string BuildPrefix(DWORD dwLevel, const char* pszSourcePath, int nLine, const char* pszContext)
{
    std::string prefix = platform::Format("KTPS[%s]: ", kLevelNames[dwLevel]);
    if (pszSourcePath && *pszSourcePath) prefix += platform::Format("%s(%d): ", FileNameOf(pszSourcePath), nLine);
    if (pszContext && *pszContext) prefix += platform::Format("%s: ", pszContext);
    if (prefix.size() > kLineLimit) prefix.resize(kLineLimit);
    return prefix;
}

// Appends the line, stamped with the local time, to the module's log file.
void WriteLogLine(std::string line)
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    const std::string stamp = platform::Format("%04d/%02d/%02d %02d:%02d:%02d ", st.wYear, st.wMonth, st.wDay,
                                               st.wHour, st.wMinute, st.wSecond);
    WCHAR szPath[MAX_PATH * 2 + 8] = {};
    if (!GetDebugLogPath(szPath, sizeof szPath / sizeof szPath[0])) return;
    // Share mode 0: while another handle has the file open, this open fails and the line is
    // dropped; OPEN_ALWAYS creates the file when it is missing.
    HANDLE hFile = CreateFileW(szPath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    // Moving to the end makes every write an append.
    SetFilePointer(hFile, 0, nullptr, FILE_END);
    // A message that ends its line itself loses that line feed: every line ends in CR LF.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    line += "\r\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, stamp.data(), static_cast<DWORD>(stamp.size()), &dwWritten, nullptr);
    WriteFile(hFile, line.data(), static_cast<DWORD>(line.size()), &dwWritten, nullptr);
    CloseHandle(hFile);
}

}  // namespace

bool GetDebugLogPath(LPWSTR pszPath, DWORD cchPath)
{
    WCHAR szTemp[MAX_PATH + 1] = {};
    const DWORD dwLength = GetTempPathW(MAX_PATH + 1, szTemp);
    // GetTempPathW gives 0 on failure and a larger count when its buffer is too small, and both
    // are refused here.
    if (dwLength == 0 || dwLength > kTempPathLimit) return false;
    const std::u16string path = std::u16string(szTemp) + g_Core.szModuleFile + u".log";
    // The copy needs room for the terminator, hence the >= test.
    if (path.size() >= cchPath) return false;
    lstrcpynW(pszPath, path.c_str(), static_cast<int>(cchPath));
    return true;
}

void DebugOut(DWORD dwLevel, const char* pszSourcePath, int nLine, const char* pszContext, const char* pszFormat, ...)
{
    if (!pszFormat) return;
    // Level 0 turns logging off; otherwise only levels from the configured one up to DBG_ASSERT
    // pass.
    if (g_Core.dwDebugLevel == 0 || dwLevel < g_Core.dwDebugLevel || dwLevel > DBG_ASSERT) return;
    std::string line = BuildPrefix(dwLevel, pszSourcePath, nLine, pszContext);
    va_list args;
    va_start(args, pszFormat);
    line += platform::FormatV(pszFormat, args);
    va_end(args);
    // The message can push the line past the limit even after the prefix was cut.
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    WriteLogLine(std::move(line));
}
