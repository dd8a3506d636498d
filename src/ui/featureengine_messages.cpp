// What the engine tells the user: texts from the model library, message boxes, display names
// and the explanation of a conflict.
#include "ui/featureengine.h"

#include <cstring>

#include "common/debug.h"
#include "platform/resource.h"
#include "platform/ui/msgbox.h"
#include "platform/wstring.h"
#include "ui/constraintrules.h"
#include "ui/featureengine_internal.h"
#include "ui/keywordinfo.h"

using namespace featureengine;

namespace {

// The conflict text takes three "%s": the item, its option, and the lines of reasons.
constexpr UINT IDS_CONFLICT = 23143;

}  // namespace

// Surplus "%s" become empty and surplus arguments are dropped. For example, Format("%s : %s",
// {"A"}) gives "A : ". Other "%" sequences such as "%d", and a trailing "%", are copied as they
// are.
std::string featureengine::Format(const std::string& pattern, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next < args.size()) out += args[next++];
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::string FeatureEngine::LoadText(UINT id)
{
    WCHAR buf[1024] = {};
    // Gives an empty text when there is no model library or no such string. Longer strings are cut
    // to 1023 characters.
    if (!m_setup.hResources || LoadStringW(m_setup.hResources, id, buf, 1024) <= 0) return "";
    return platform::Narrow(buf);
}

int FeatureEngine::Show(const std::string& text, UINT uType)
{
    const std::u16string w = platform::Widen(text);
    char nick[128] = {};
    DWORD dwType = 0, cb = 0;
    // The printer's NickName becomes the caption. The zeroed buffer, read one byte short, stays
    // terminated, and a failed read leaves the caption empty.
    m_adapter.GetGlobalAttribute(0, "NickName", &dwType, reinterpret_cast<BYTE*>(nick), sizeof nick - 1, &cb);
    const std::u16string caption = platform::Widen(nick);
    // Returns the MessageBoxW result, such as IDCANCEL, which ApplyDependents tests.
    return MessageBoxW(m_setup.hOwner, w.c_str(), caption.c_str(), uType);
}

std::string FeatureEngine::DisplayName(LPCSTR pszKeyword)
{
    // The plug-in's own name for the item wins, so that messages name it as the tree does.
    const KeywordInfo* pRecord = FindKeywordInfo(pszKeyword);
    // A record whose name id is zero falls through to the host's name.
    if (pRecord && pRecord->dwNameId) return LoadText(pRecord->dwNameId);
    const char* feature = HostFeatureOf(pszKeyword);
    WCHAR buf[128] = {};
    DWORD dwType = 0, cb = 0;
    // The host's name is used only when it is Unicode text. The two bytes kept back preserve the
    // terminator.
    if (feature && m_adapter.GetFeatureAttribute(0, feature, "DisplayName", &dwType, reinterpret_cast<BYTE*>(buf),
                                                 sizeof buf - 2, &cb) == S_OK &&
        dwType == kADT_UNICODE)
        return platform::Narrow(buf);
    // Own items: the keyword without its class character.
    return pszKeyword[0] == '$' || pszKeyword[0] == '#' || pszKeyword[0] == '%' ? pszKeyword + 1 : pszKeyword;
}

std::string FeatureEngine::OptionDisplayName(LPCSTR pszKeyword, LPCSTR pszOption)
{
    // An option list of the plug-in's own names its options itself.
    const KeywordInfo* pRecord = FindKeywordInfo(pszKeyword);
    const bool bOwnList = pRecord && (pRecord->wType & 0xFF) == KWT_LIST;
    for (DWORD i = 0; bOwnList && i < KwOptionCount(pRecord); ++i) {
        const KwOption& option = pRecord->pOptions[i];
        // Only options with a positive name id are named this way; the others fall through to the
        // host.
        if (option.lName > 0 && std::strcmp(option.pszKeyword, pszOption) == 0) return LoadText(static_cast<UINT>(option.lName));
    }
    const char* feature = HostFeatureOf(pszKeyword);
    WCHAR buf[128] = {};
    DWORD dwType = 0, cb = 0;
    // As in the constraint lookup, "$FitToPage" is never asked of the host.
    if (feature && std::strcmp(pszKeyword, "$FitToPage") != 0 &&
        m_adapter.GetOptionAttribute(0, feature, pszOption, "DisplayName", &dwType, reinterpret_cast<BYTE*>(buf),
                                     sizeof buf - 2, &cb) == S_OK &&
        dwType == kADT_UNICODE)
        return platform::Narrow(buf);
    return pszOption;
}

// When a reason carries its own model-library message, the first such message is shown alone.
// Otherwise every reason becomes one line of the conflict text.
void FeatureEngine::ExplainConflict(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<ConstraintReason> reasons;
    if (!WhyConstrainedAll(this, pszKeyword, pszOption, &reasons) || reasons.empty()) return;
    for (const ConstraintReason& r : reasons)
        if (r.dwMessage >= IDS_FIRST_MESSAGE) {
            Show(LoadText(r.dwMessage), MB_OK | MB_ICONWARNING);
            return;
        }
    std::string lines;
    for (const ConstraintReason& r : reasons) {
        std::vector<std::string> options;
        if (EnumOptions(r.keyword.c_str(), &options) && !Contains(options, r.value))
            KTPS_LOG(DBG_ERROR, "A keyword is not in agreement.");
        lines += "\n [" + DisplayName(r.keyword.c_str()) + "] : [" + OptionDisplayName(r.keyword.c_str(), r.value.c_str()) + "]";
    }
    Show(Format(LoadText(IDS_CONFLICT), {DisplayName(pszKeyword), OptionDisplayName(pszKeyword, pszOption), lines}),
         MB_OK | MB_ICONWARNING);
}
