#include "ui/drivermessage.h"

#include <string>

#include "platform/resource.h"
#include "platform/ui/msgbox.h"

namespace {

std::u16string LoadText(HMODULE hResources, UINT uId)
{
    const WCHAR* pText = nullptr;
    const int nLength = LoadStringW(hResources, uId, reinterpret_cast<LPWSTR>(&pText), 0);
    return nLength > 0 && pText ? std::u16string(pText, static_cast<size_t>(nLength)) : std::u16string();
}

// The two characters backslash and n, as texts keep them, become a line break.
std::u16string WithLineBreaks(std::u16string text)
{
    for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1)) text.replace(at, 2, u"\n");
    return text;
}

}  // namespace

int ShowDriverMessage(HWND hOwner, HMODULE hResources, UINT uTextId, UINT uType)
{
    const std::u16string text = LoadText(hResources, uTextId);
    if (text.empty()) return 0;
    const std::u16string caption = LoadText(hResources, IDS_WARNING_CAPTION);
    return MessageBoxW(hOwner, WithLineBreaks(text).c_str(), caption.c_str(), uType);
}
