/*
 * Loads a string from the resource module and fills its placeholders in order with text values. It
 * then turns its backslash-n pairs into line breaks and shows it in a message box under the
 * caption string of the same module.
 */
#include "ui/drivermessage.h"

#include <string>

#include "platform/resource.h"
#include "platform/ui/msgbox.h"

namespace {

std::u16string LoadText(HMODULE hResources, UINT uId)
{
    const WCHAR* pText = nullptr;
    // A zero buffer length makes LoadStringW hand back a read-only pointer into the resource and
    // its length; the text need not end in a null, so it is copied by length.
    const int nLength = LoadStringW(hResources, uId, reinterpret_cast<LPWSTR>(&pText), 0);
    return nLength > 0 && pText ? std::u16string(pText, static_cast<size_t>(nLength)) : std::u16string();
}

// The two characters backslash and n, as texts keep them, become a line break.
std::u16string WithLineBreaks(std::u16string text)
{
    for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1)) text.replace(at, 2, u"\n");
    return text;
}

// Each "%s" or "%d" takes the next value; placeholders beyond the values stay as they are.
std::u16string FillPlaceholders(const std::u16string& text, const std::vector<std::u16string>& values)
{
    std::u16string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool bPlaceholder = text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'd');
        // With values {"A"}, "%s : %d" gives "A : %d"; a lone "%" at the end is copied as it is.
        if (bPlaceholder && next < values.size()) {
            out += values[next++];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

int ShowDriverMessage(HWND hOwner, HMODULE hResources, UINT uTextId, UINT uType)
{
    return ShowDriverMessage(hOwner, hResources, uTextId, {}, uType);
}

int ShowDriverMessage(HWND hOwner, HMODULE hResources, UINT uTextId, const std::vector<std::u16string>& values, UINT uType)
{
    const std::u16string text = FillPlaceholders(LoadText(hResources, uTextId), values);
    if (text.empty()) return 0;
    const std::u16string caption = LoadText(hResources, IDS_WARNING_CAPTION);
    return MessageBoxW(hOwner, WithLineBreaks(text).c_str(), caption.c_str(), uType);
}
