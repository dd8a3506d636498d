// The user's locale as the plug-ins ask for it: the paper size and the country code, read
// from the user's C library locale (LC_PAPER, LC_TELEPHONE) when the user names one.
#pragma once

#include "platform/types.h"

constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD LOCALE_ICOUNTRY = 0x00000005;
constexpr DWORD LOCALE_IPAPERSIZE = 0x0000100A;

// The value as decimal text; the number of characters written with the terminator, or the
// size needed when cchData is 0; 0 with ERROR_INVALID_FLAGS when the locale does not say
// (the C locale names no paper and no country), ERROR_INSUFFICIENT_BUFFER when short.
int GetLocaleInfoW(DWORD Locale, DWORD LCType, LPWSTR lpLCData, int cchData);
