// Item values in their three stores (the host's options, the private DEVMODE, the public
// DEVMODE, plus the sheet's own settings) and each item's default.
#include "ui/featureengine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "common/settingsreader.h"
#include "platform/locale.h"
#include "platform/wstring.h"
#include "ui/featureengine_internal.h"
#include "ui/publicfields.h"

using namespace featureengine;

namespace {

// Items shown in place of a PPD feature (the alias table).
struct Alias {
    // The keyword the sheet shows; ReadStoredValue and WriteValue send it to pszFeature on the
    // host instead.
    const char* pszItem;
    const char* pszFeature;
    // Private flag set from each written value, or null when the alias has none.
    const char* pszMixFlag;
};
// "$FitToPage" also maps to PageSize here. Every method in this file tests for "$FitToPage" before
// looking the alias up, so its value is kept as an index in the private record, not on the host.
const Alias kAliases[] = {
    {"$UIStaple", "KTStaple", "$MixSizedStapleDocument"},
    {"$UIPunch", "KTPunch", "$MixSizedPunchDocument"},
    {"$FitToPage", "PageSize", nullptr},
};

// Exact, case-sensitive match; psz must not be null.
const Alias* FindAlias(LPCSTR psz)
{
    for (const Alias& a : kAliases)
        if (std::strcmp(a.pszItem, psz) == 0) return &a;
    return nullptr;
}

// Own settings that have no DEVMODE field and are kept for the sheet: their options.
struct SheetSetting {
    const char* pszKeyword;
    const char* pszDefault;
    // Boolean settings get the False/True option list. Text settings get none, so EnumOptions
    // fails for them.
    bool bBoolean;
};
// Written values live only in m_sheetValues, with no DEVMODE field. Until a setting is written,
// ReadStoredValue returns its pszDefault.
const SheetSetting kSheetSettings[] = {
    {"$HighSpeedPrint", kFalse, true},  {"$MailNotify", kFalse, true}, {"$FeatureNone", kFalse, true},
    {"$MailAddress", "", false},        {"$StoredJobUserId", "", false}, {"$StoredJobPassword", "", false},
};
const SheetSetting* FindSheetSetting(const std::string& k)
{
    for (const SheetSetting& s : kSheetSettings)
        if (k == s.pszKeyword) return &s;
    return nullptr;
}

}  // namespace

// Null means the host does not hold the item. For example, "$UIStaple" gives "KTStaple", and a
// host item gives its own name.
const char* FeatureEngine::HostFeatureOf(LPCSTR pszKeyword) const
{
    if (const Alias* a = FindAlias(pszKeyword)) return a->pszFeature;
    return IsHostItem(pszKeyword) ? pszKeyword : nullptr;
}

// Tries the stores in this order: $FitToPage, host, public field, sheet setting, private record.
// Each successful list is cached per keyword; failures are not cached and are retried on every
// call. WriteValue clears only the value cache, not this one.
bool FeatureEngine::EnumOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions)
{
    if (!pszKeyword || !*pszKeyword) return false;
    const std::string k = pszKeyword;
    auto cached = m_optionCache.find(k);
    if (cached != m_optionCache.end()) {
        *pOptions = cached->second;
        return true;
    }
    std::vector<std::string> options;
    bool ok = true;
    if (k == "$FitToPage") {
        // None, else the page size the document is fitted to.
        ok = m_adapter.ListOptions("PageSize", &options);
        // None sits at index 0. Host sizes {A4, Letter} become {None, A4, Letter}, and a stored
        // index of 2 means Letter.
        options.insert(options.begin(), "None");
    } else if (const char* feature = HostFeatureOf(pszKeyword)) {
        ok = m_adapter.ListOptions(feature, &options);
    } else if (IsPublicField(pszKeyword)) {
        ok = PublicFieldOptions(pszKeyword, &options);
    } else if (const SheetSetting* s = FindSheetSetting(k)) {
        ok = s->bBoolean;
        if (ok) options = {kFalse, kTrue};
    } else if (const DmKeywordEntry* e = FindDmKeyword(pszKeyword)) {
        // Option names are taken by index until DmOptionName returns null.
        if (e->dwType == DMT_BOOL) options = {kFalse, kTrue};
        else if (e->pszOptions)
            for (DWORD i = 0; LPCSTR name = DmOptionName(e->pszOptions, i); ++i) options.push_back(name);
        else ok = false;
    } else {
        ok = false;
    }
    if (!ok) return false;
    m_optionCache[k] = options;
    *pOptions = std::move(options);
    return true;
}

// Outside a cache scope, every read goes to the stores. Inside one, the first read of a keyword is
// remembered together with its success flag, so a failed read also stays failed until WriteValue
// clears the cache. On failure *pValue is left untouched.
bool FeatureEngine::ReadValue(const std::string& k, std::string* pValue)
{
    if (m_nCacheScopes == 0) return ReadStoredValue(k, pValue);
    auto it = m_valueCache.find(k);
    if (it == m_valueCache.end()) {
        std::string v;
        const bool ok = ReadStoredValue(k, &v);
        it = m_valueCache.emplace(k, std::make_pair(ok, std::move(v))).first;
    }
    if (it->second.first) *pValue = it->second.second;
    return it->second.first;
}

bool FeatureEngine::ReadStoredValue(const std::string& k, std::string* pValue)
{
    // Names starting with "!" are controls and have no value.
    if (k.empty() || k[0] == '!') return false;
    if (k == "$FitToPage") {
        // The value is stored as a WORD index into the EnumOptions list. An index past the end of
        // the list fails rather than showing another size.
        BYTE raw[4] = {};
        std::vector<std::string> options;
        if (!GetDmKeyword(m_setup.pPrivate, "$FitToPage", nullptr, raw, sizeof raw) || !EnumOptions("$FitToPage", &options))
            return false;
        WORD w;
        std::memcpy(&w, raw, sizeof w);
        if (w >= options.size()) return false;
        *pValue = options[w];
        return true;
    }
    // Alias items read their host feature, so "$UIPunch" reads KTPunch.
    if (const char* feature = HostFeatureOf(k.c_str())) return m_adapter.ReadOption(feature, pValue);
    if (IsPublicField(k.c_str())) return GetPublicField(m_setup.pPublic, k.c_str(), pValue);
    if (const SheetSetting* s = FindSheetSetting(k)) {
        auto it = m_sheetValues.find(k);
        *pValue = it == m_sheetValues.end() ? s->pszDefault : it->second;
        return true;
    }
    const DmKeywordEntry* e = FindDmKeyword(k.c_str());
    // Only private-record keywords reach this point, and without a private record nothing can be
    // read.
    if (!e || !m_setup.pPrivate) return false;
    BYTE raw[128] = {};
    if (!GetDmKeyword(m_setup.pPrivate, k.c_str(), nullptr, raw, sizeof raw)) return false;
    switch (e->dwType) {
    case DMT_BOOL: {
        DWORD dw = 0;
        std::memcpy(&dw, raw, 4);
        *pValue = dw ? kTrue : kFalse;
        return true;
    }
    case DMT_BYTE: *pValue = std::to_string(raw[0]); return true;
    // Other signed-char items are shown as stored. For a density, a stored -2 is shown as "1".
    case DMT_CHAR: {
        // A colour density is shown 0..6 for its stored -3..+3.
        const auto c = static_cast<signed char>(raw[0]);
        *pValue = std::to_string(k.rfind("$ColorDensity_", 0) == 0 ? c + 3 : c);
        return true;
    }
    case DMT_WORD: {
        WORD w;
        std::memcpy(&w, raw, 2);
        *pValue = std::to_string(w);
        return true;
    }
    case DMT_DWORD: {
        DWORD dw;
        std::memcpy(&dw, raw, 4);
        *pValue = std::to_string(dw);
        return true;
    }
    // Wide strings are narrowed. Any type not listed above is read as a narrow string.
    case DMT_WSTRING: *pValue = platform::Narrow(reinterpret_cast<const WCHAR*>(raw)); return true;
    default: *pValue = reinterpret_cast<const char*>(raw); return true;
    }
}

bool FeatureEngine::WriteValue(const std::string& k, const std::string& value)
{
    // Cleared before any write, even one that then fails. Otherwise a later read inside a cache
    // scope could return the value from before the write. An alias write can also change its mix
    // flag.
    m_valueCache.clear();
    if (k == "$FitToPage") {
        std::vector<std::string> options;
        if (!EnumOptions("$FitToPage", &options)) return false;
        auto it = std::find(options.begin(), options.end(), value);
        if (it == options.end()) return false;
        // The value's position in the list; for example, "Letter" in {None, A4, Letter} is 2.
        const WORD w = static_cast<WORD>(it - options.begin());
        return SetDmKeyword(m_setup.pPrivate, "$FitToPage", &w);
    }
    if (const Alias* a = FindAlias(k.c_str())) {
        if (!m_adapter.WriteOption(a->pszFeature, value.c_str())) return false;
        // The mixed-size flag follows the composite item.
        if (a->pszMixFlag && m_featureSet.count(a->pszMixFlag)) {
            // A value starting with "Mix" sets the flag to 1; any other value clears it. The flag
            // is touched only when the printer has it as a feature, and its write result does not
            // change the return.
            const DWORD dw = value.rfind("Mix", 0) == 0 ? 1 : 0;
            SetDmKeyword(m_setup.pPrivate, a->pszMixFlag, &dw);
        }
        return true;
    }
    if (IsHostItem(k)) return m_adapter.WriteOption(k.c_str(), value.c_str());
    if (IsPublicField(k.c_str())) return SetPublicField(m_setup.pPublic, k.c_str(), value.c_str());
    // Any text is accepted here, even for the boolean settings.
    if (FindSheetSetting(k)) {
        m_sheetValues[k] = value;
        return true;
    }
    const DmKeywordEntry* e = FindDmKeyword(k.c_str());
    if (!e || !m_setup.pPrivate) return false;
    BYTE raw[128] = {};
    if (e->dwType == DMT_BOOL) {
        // Only the exact kTrue or kFalse text is accepted.
        if (value != kTrue && value != kFalse) return false;
        const DWORD dw = value == kTrue ? 1 : 0;
        std::memcpy(raw, &dw, 4);
    } else if (e->dwType == DMT_STRING) {
        // The text must fit with its terminator in the 128-byte buffer; the zeroed rest of the
        // buffer ends it.
        if (value.size() >= sizeof raw) return false;
        std::memcpy(raw, value.data(), value.size());
    } else if (e->dwType == DMT_WSTRING) {
        const std::u16string w = platform::Widen(value);
        // The UTF-16 text plus its terminator must fit the entry's dwSize bytes. For example, 64
        // bytes take at most 31 characters.
        if ((w.size() + 1) * 2 > e->dwSize) return false;
        std::memcpy(raw, w.data(), w.size() * 2);
    } else {
        char* end = nullptr;
        long l = std::strtol(value.c_str(), &end, 10);
        // The whole text must be a decimal number, so "" and "12a" are rejected.
        if (value.empty() || *end) return false;
        if (e->dwType == DMT_CHAR && k.rfind("$ColorDensity_", 0) == 0) {
            if (l < 0 || l > 6) return false;
            // The shown 0..6 goes back to -3..+3; for example, "5" is stored as 2.
            l -= 3;
        }
        std::memcpy(raw, &l, std::min<size_t>(sizeof l, sizeof raw));
    }
    return SetDmKeyword(m_setup.pPrivate, k.c_str(), raw) != FALSE;
}

// Only keywords in m_featureSet are readable, even when a store holds a value under that name.
bool FeatureEngine::GetOption(LPCSTR pszKeyword, std::string* pValue)
{
    return pszKeyword && HasFeature(pszKeyword) && ReadValue(pszKeyword, pValue);
}

// The whole text must parse: "100" gives 100, while "True" or "" fails.
bool FeatureEngine::GetIntOption(LPCSTR pszKeyword, LONG* plValue)
{
    std::string s;
    if (!GetOption(pszKeyword, &s) || s.empty()) return false;
    char* end = nullptr;
    const long l = std::strtol(s.c_str(), &end, 10);
    if (*end) return false;
    *plValue = static_cast<LONG>(l);
    return true;
}

// Precedence runs in this order: a non-empty preset option when quiet or enforced; the
// colour-mode, paper-size and fit-to-page special cases; the host's DefaultOption attribute; the
// public-field table; the sheet settings' own defaults; and last the private record's initial
// values.
bool FeatureEngine::DefaultOption(LPCSTR pszKeyword, std::string* pValue)
{
    if (!pszKeyword || !*pszKeyword) return false;
    const std::string k = pszKeyword;
    if (const PreConfigEntry* e = m_pPreConfig ? m_pPreConfig->Find(pszKeyword) : nullptr)
        if (e->szOption[0] && (m_bQuiet || e->bEnforced)) {
            *pValue = e->szOption;
            return true;
        }
    char sz[64] = {};
    // A printer whose installable colour-mode setting checks as Black defaults KTColorMode to
    // Black before the host's default is asked.
    if (k == "KTColorMode" && ReadInstallableOption("KTColorModeSetting", sz, sizeof sz) && Is(sz, "Black")) {
        *pValue = "Black";
        return true;
    }
    if (k == "PageSize") {
        // Letter and legal locales pick those sizes; every other locale gets A4.
        const int n = GetLocalePaperSize();
        *pValue = n == DMPAPER_LETTER ? "Letter" : n == DMPAPER_LEGAL ? "Legal" : "A4";
        return true;
    }
    if (k == "$FitToPage") {
        *pValue = "None";
        return true;
    }
    if (const char* feature = HostFeatureOf(pszKeyword)) return m_adapter.ReadTextAttribute(feature, "DefaultOption", pValue);
    if (IsPublicField(pszKeyword)) {
        // Public fields outside this table have no default. #Color falls back to Mono on a device
        // without colour.
        static const std::map<std::string, std::string> kDefaults = {
            {"#Copies", "1"}, {"#Scale", "100"}, {"#Color", "Color"}, {"#ICMMethod", "None"},
            {"#ICMIntent", "Contrast"}, {"#TTOption", "Download"}};
        auto it = kDefaults.find(k);
        if (it == kDefaults.end()) return false;
        *pValue = (k == "#Color" && !IsColorDevice()) ? "Mono" : it->second;
        return true;
    }
    if (const SheetSetting* s = FindSheetSetting(k)) {
        *pValue = s->pszDefault;
        return true;
    }
    // The private record's own defaults.
    OEMPrivateDevmode defaults{};
    // Fresh initial values, carrying over the current model id when a current record exists.
    InitPrivateDevmode(&defaults);
    if (m_setup.pPrivate) defaults.wModelId = m_setup.pPrivate->wModelId;
    OEMPrivateDevmode* saved = m_setup.pPrivate;
    // ReadStoredValue reads through m_setup.pPrivate, so the defaults are swapped in for a single
    // read and the current record is restored right after. It is called directly so the value
    // cache cannot return the current setting instead.
    m_setup.pPrivate = &defaults;
    const bool ok = ReadStoredValue(k, pValue);
    m_setup.pPrivate = saved;
    return ok;
}
