// The public DEVMODE fields the sheet shows as "#" items: their option names (lists) or
// ranges (numbers), read and written by keyword.
#pragma once

#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/win32.h"

// Whether the keyword is one of the "#" fields.
bool IsPublicField(LPCSTR pszKeyword);
// The options of a list field ("#Color", "#ICMMethod", "#ICMIntent", "#TTOption"); false for
// a number field or an unknown keyword.
bool PublicFieldOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions);
// The range of a number field ("#Copies", "#Scale").
bool PublicFieldRange(LPCSTR pszKeyword, LONG* plMin, LONG* plMax);
// The value as text (an option name, or the number in decimal).
bool GetPublicField(const DEVMODEW* pdm, LPCSTR pszKeyword, std::string* pValue);
// Writes an option name or a decimal number within the field's range; false otherwise.
bool SetPublicField(DEVMODEW* pdm, LPCSTR pszKeyword, LPCSTR pszValue);
