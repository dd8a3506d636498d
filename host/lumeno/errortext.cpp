/*
 * Puts a platform error code into words. The code is first mapped to an errno so that the C
 * library's standard message is used. Codes with no errno get this file's own words. Anything else
 * is named by its number, so a message never shows a bare code alone.
 */
#include "errortext.h"

#include <cerrno>
#include <system_error>

#include "platform/spooljob.h"

namespace lumeno {

namespace {

// The errno a platform code stands for; 0 when it has none.
int ErrnoOf(DWORD error)
{
    // Several platform codes can share one errno, so both not-found codes read the same. Any code
    // not listed gives 0, which passes it on to OwnWords.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_SUPPORTED: return ENOTSUP;
    case ERROR_SHARING_VIOLATION: return EBUSY;
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FLAGS: return EINVAL;
    case ERROR_INVALID_NAME: return ENAMETOOLONG;
    case ERROR_BAD_NET_NAME: return ECONNREFUSED;
    case ERROR_NOT_CONNECTED: return ENOTCONN;
    case ERROR_TIMEOUT: return ETIMEDOUT;
    default: return 0;
    }
}

// Our words for the codes that stand for no errno.
const char* OwnWords(DWORD error)
{
    // This is reached only for codes that ErrnoOf left at 0. A null result sends the code on to
    // the numeric fallback.
    switch (error) {
    case ERROR_INSUFFICIENT_BUFFER: return "the answer did not fit the buffer";
    case ERROR_MORE_DATA: return "more data than the buffer holds";
    case ERROR_NO_MORE_ITEMS: return "no more items";
    case ERROR_MOD_NOT_FOUND: return "a library is missing";
    case ERROR_PROC_NOT_FOUND: return "a library lacks an entry point";
    case ERROR_CANTOPEN: return "the store cannot be opened";
    case ERROR_CANTREAD: return "the store cannot be read";
    case ERROR_CANTWRITE: return "the store cannot be written";
    case ERROR_KEY_DELETED: return "the key was deleted";
    case ERROR_FILE_CORRUPT: return "the store holds a damaged record";
    case ERROR_INVALID_PRINTER_NAME: return "no such printer";
    case ERROR_INVALID_DATATYPE: return "the data type is not supported";
    default: return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(DWORD error)
{
    // ERROR_ACCESS_DENIED maps to EACCES and reads as the system's text for it, such as
    // "Permission denied".
    if (const int e = ErrnoOf(error)) return std::system_category().message(e);
    if (const char* words = OwnWords(error)) return words;
    return "unexpected failure (system code " + std::to_string(error) + ")";
}

}  // namespace lumeno
