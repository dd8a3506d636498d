/*
 * Serves the plug-in's print-core calls from an open CUPS PPD plus a map of options the host keeps
 * itself. Reads go through Option, which prefers hostOptions and falls back to the PPD's marked
 * choice. Writes go through Offers and then Select, which either stores into hostOptions or marks
 * a PPD choice by hand through Mark, MarkChoice and Unmark. Attribute and enumeration calls read
 * the PPD directly and pass their bytes to Answer or AnswerList with the caller's buffer and size.
 * Spool writes go to the writer callback, which must be set before the plug-in writes.
 */
#include "ppdcore.h"

#include <cstring>
#include <string>

#include "multisz.h"
#include "ppdcustomsize.h"
#include "platform/wstring.h"

namespace psdriver {

namespace {

// PostScript points (1/72 inch) as micrometres, rounded.
LONG Micrometres(float points) { return static_cast<LONG>(points * 25400.0f / 72.0f + 0.5f); }

}  // namespace

// IUnknown and IPrintCorePS2 both answer with the same pointer, and each success adds a reference
// the caller must release.
HRESULT PpdCore::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPrintCorePS2) {
        *ppv = static_cast<IPrintCorePS2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT PpdCore::DrvWriteSpoolBuf(PDEVOBJ, PVOID pBuffer, DWORD cbSize, DWORD* pdwBytesWritten)
{
    // The count stays zero unless writer accepts the whole buffer. A null buffer is allowed only
    // with a zero size, and a missing writer fails the call.
    if (pdwBytesWritten) *pdwBytesWritten = 0;
    if (!writer || (!pBuffer && cbSize)) return E_FAIL;
    if (!writer(pBuffer, cbSize)) return E_FAIL;
    if (pdwBytesWritten) *pdwBytesWritten = cbSize;
    return S_OK;
}

std::string PpdCore::Option(const std::string& feature) const
{
    // The host's own choices ("%" features, the form-to-tray source) are kept beside the PPD's.
    auto it = hostOptions.find(feature);
    if (it != hostOptions.end()) return it->second;
    // A "%" feature the host never set answers empty instead of reaching the PPD.
    if (!feature.empty() && feature[0] == '%') return "";
    ppd_choice_t* c = ppdFindMarkedChoice(m_ppd, feature.c_str());
    // DriverChoiceName reports CUPS's custom choice under the driver's own name. A feature with
    // nothing marked answers empty.
    return c ? DriverChoiceName(c) : "";
}

bool PpdCore::Offers(const std::string& feature, const std::string& option) const
{
    // A custom size text is checked against the PPD's parameter limits, and an empty refusal means
    // it fits.
    if (feature == kCustomPageSizeSetting) return CustomPaperRefusal(m_ppd, option).empty();
    // Any value of a "%" feature is taken.
    if (!feature.empty() && feature[0] == '%') return true;
    // The form-tray source is offered only to printers whose PPD has an InputSlot.
    if (feature == "InputSlot" && option == kFormTrayTable) return ppdFindOption(m_ppd, "InputSlot") != nullptr;
    return FindDriverChoice(m_ppd, feature, option) != nullptr;
}

void PpdCore::Select(const std::string& feature, const std::string& option)
{
    if (!feature.empty() && feature[0] == '%') {
        hostOptions[feature] = option;
        // The custom-size text also resizes CUPS's custom page, so later size queries see it.
        if (feature == kCustomPageSizeSetting) SizeCustomPaper(m_ppd, option);
        return;
    }
    if (feature == "InputSlot" && option == kFormTrayTable) {
        hostOptions[feature] = option;
        return;
    }
    // Choosing a PPD option drops any host override of the same feature, such as an earlier
    // kFormTrayTable for InputSlot, so Option falls back to the PPD again.
    hostOptions.erase(feature);
    ppd_choice_t* c = FindDriverChoice(m_ppd, feature, option);
    // An option the PPD does not have is ignored without error. SetOptions checks Offers before it
    // calls this.
    if (!c) return;
    Mark(c);
    // Picking the custom paper reapplies the last stored custom-size text, so the CUPS size
    // matches it.
    if (IsCustomPaper(c)) SizeCustomPaper(m_ppd, Option(kCustomPageSizeSetting));
}

void PpdCore::Mark(ppd_choice_t* choice)
{
    // Marked by hand: ppdMarkOption also counts every conflict of the PPD each time, which a
    // sheet that marks on every refresh, or a job at every page, cannot afford.
    const std::string feature = choice->option->keyword;
    MarkChoice(choice);
    // PageSize and PageRegion exclude each other. Picking a slot marks ManualFeed False, and
    // turning manual feed on clears the slot.
    if (feature == "PageSize") Unmark("PageRegion");
    else if (feature == "PageRegion") Unmark("PageSize");
    else if (feature == "InputSlot" && ppdFindChoice(ppdFindOption(m_ppd, "ManualFeed"), "False"))
        MarkChoice(ppdFindChoice(ppdFindOption(m_ppd, "ManualFeed"), "False"));
    else if (feature == "ManualFeed" && std::strcmp(choice->choice, "True") == 0) Unmark("InputSlot");
}

void PpdCore::MarkChoice(ppd_choice_t* choice)
{
    // Unmarking first keeps at most one marked choice per feature. ppdFindMarkedChoice depends on
    // this to return the current one, and the flag and the marked array change together.
    Unmark(choice->option->keyword);
    choice->marked = 1;
    cupsArrayAdd(m_ppd->marked, choice);
}

void PpdCore::Unmark(const char* feature)
{
    // Clearing a feature with nothing marked does nothing.
    ppd_choice_t* old = ppdFindMarkedChoice(m_ppd, feature);
    if (!old) return;
    old->marked = 0;
    cupsArrayRemove(m_ppd->marked, old);
}

HRESULT PpdCore::GetOptions(PDEVOBJ, DWORD, LPCSTR pmszFeaturesRequested, DWORD cbIn, LPSTR buf, DWORD cbSize,
                            DWORD* pcbNeeded)
{
    std::string list;
    // With no request list, every known option is listed: host options first, then each PPD
    // feature that has a marked choice.
    if (!pmszFeaturesRequested) {
        for (const auto& [k, v] : hostOptions) list += k + '\0' + v + '\0';
        for (int g = 0; g < m_ppd->num_groups; ++g)
            for (int o = 0; o < m_ppd->groups[g].num_options; ++o) {
                const std::string key = m_ppd->groups[g].options[o].keyword;
                if (hostOptions.count(key)) continue;  // already listed with the host's options
                const std::string v = Option(key);
                // A PPD feature with no marked choice is left out.
                if (!v.empty()) list += key + '\0' + v + '\0';
            }
        return AnswerList(list, buf, cbSize, pcbNeeded);
    }
    // A feature the driver does not know is left out of the answer.
    DWORD pos = 0;
    // The request is read as nul-separated names. The loop stops at an empty name or at cbIn, and
    // strnlen keeps a last name that has no nul inside the buffer.
    while (pos < cbIn && pmszFeaturesRequested[pos]) {
        const size_t n = strnlen(pmszFeaturesRequested + pos, cbIn - pos);
        const std::string key(pmszFeaturesRequested + pos, n);
        const std::string v = Option(key);
        if (!v.empty()) list += key + '\0' + v + '\0';
        // Moves past the name and its nul; for example "Duplex\0" moves pos by 7.
        pos += static_cast<DWORD>(n + 1);
    }
    return AnswerList(list, buf, cbSize, pcbNeeded);
}

HRESULT PpdCore::SetOptions(PDEVOBJ, DWORD, LPCSTR buf, DWORD cbIn, DWORD* pdwResult)
{
    if (pdwResult) *pdwResult = 0;
    DWORD pos = 0;
    // Reads key and value pairs, and a key at the end of the buffer with no value after it fails.
    while (pos < cbIn && buf[pos]) {
        const std::string key(buf + pos);
        pos += static_cast<DWORD>(key.size() + 1);
        if (pos >= cbIn) return E_INVALIDARG;
        const std::string value(buf + pos);
        pos += static_cast<DWORD>(value.size() + 1);
        // A refused pair fails the call, but the pairs before it stay selected.
        if (!Offers(key, value)) return E_INVALIDARG;
        Select(key, value);
    }
    return S_OK;
}

HRESULT PpdCore::GetGlobalAttribute(PDEVOBJ, DWORD, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData,
                                    DWORD cbSize, DWORD* pcbNeeded)
{
    if (!pszAttribute) return E_INVALIDARG;
    // ColorDevice comes from the PPD's parsed flag as a BOOL, not from the attribute text.
    if (std::strcmp(pszAttribute, "ColorDevice") == 0) {
        const BOOL b = m_ppd->color_device ? TRUE : FALSE;
        return Answer(&b, sizeof(b), kADT_BOOL, pdwDataType, pbData, cbSize, pcbNeeded);
    }
    // Any other name answers the first matching PPD attribute's value as ASCII, with a size that
    // counts the closing nul.
    ppd_attr_t* a = ppdFindAttr(m_ppd, pszAttribute, nullptr);
    if (!a || !a->value) return E_INVALIDARG;
    return Answer(a->value, static_cast<DWORD>(std::strlen(a->value) + 1), kADT_ASCII, pdwDataType, pbData, cbSize,
                  pcbNeeded);
}

HRESULT PpdCore::GetFeatureAttribute(PDEVOBJ, DWORD, LPCSTR pszFeature, LPCSTR pszAttribute, DWORD* pdwDataType,
                                     BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    ppd_option_t* o = pszFeature ? ppdFindOption(m_ppd, pszFeature) : nullptr;
    if (!o || !pszAttribute) return E_INVALIDARG;
    if (std::strcmp(pszAttribute, "DisplayName") == 0) {
        // The feature's text is widened to UTF-16, and the byte count includes the 2-byte
        // terminator; for example "Duplex" gives 14.
        const std::u16string w = platform::Widen(o->text);
        return Answer(w.c_str(), static_cast<DWORD>((w.size() + 1) * 2), kADT_UNICODE, pdwDataType, pbData, cbSize, pcbNeeded);
    }
    if (std::strcmp(pszAttribute, "DefaultOption") == 0)
        return Answer(o->defchoice, static_cast<DWORD>(std::strlen(o->defchoice) + 1), kADT_ASCII, pdwDataType, pbData,
                      cbSize, pcbNeeded);
    return E_INVALIDARG;
}

HRESULT PpdCore::GetOptionAttribute(PDEVOBJ, DWORD, LPCSTR pszFeature, LPCSTR pszOption, LPCSTR pszAttribute,
                                    DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    if (!pszFeature || !pszOption || !pszAttribute) return E_INVALIDARG;
    ppd_choice_t* c = FindDriverChoice(m_ppd, pszFeature, pszOption);
    if (!c) return E_INVALIDARG;
    if (std::strcmp(pszAttribute, "Invocation") == 0) {
        // The choice's PostScript code is answered as raw bytes with no closing nul. A choice with
        // no code answers zero bytes.
        const char* code = c->code ? c->code : "";
        return Answer(code, static_cast<DWORD>(std::strlen(code)), kADT_BINARY, pdwDataType, pbData, cbSize, pcbNeeded);
    }
    if (std::strcmp(pszAttribute, "DisplayName") == 0) {
        const std::u16string w = platform::Widen(c->text);
        return Answer(w.c_str(), static_cast<DWORD>((w.size() + 1) * 2), kADT_UNICODE, pdwDataType, pbData, cbSize, pcbNeeded);
    }
    // Only page sizes have dimensions, taken from the PPD's size table by choice name. A size with
    // no positive width or length is refused.
    if (std::strcmp(pszFeature, "PageSize") == 0 || std::strcmp(pszFeature, "PageRegion") == 0) {
        ppd_size_t* s = ppdPageSize(m_ppd, c->choice);
        if (!s || s->width <= 0 || s->length <= 0) return E_INVALIDARG;
        if (std::strcmp(pszAttribute, "PaperDimension") == 0) {
            // Points become micrometres; for example a 612 x 792 point page answers {215900,
            // 279400}.
            const LONG size[2] = {Micrometres(s->width), Micrometres(s->length)};
            return Answer(size, sizeof(size), kADT_SIZE, pdwDataType, pbData, cbSize, pcbNeeded);
        }
        if (std::strcmp(pszAttribute, "ImageableArea") == 0) {
            // {left, top, right, bottom} on the PPD's own bottom-up axis.
            const LONG rc[4] = {Micrometres(s->left), Micrometres(s->top), Micrometres(s->right), Micrometres(s->bottom)};
            return Answer(rc, sizeof(rc), kADT_RECT, pdwDataType, pbData, cbSize, pcbNeeded);
        }
    }
    return E_INVALIDARG;
}

HRESULT PpdCore::EnumFeatures(PDEVOBJ, DWORD, LPSTR buf, DWORD cbSize, DWORD* pcbNeeded)
{
    std::string list;
    for (const auto& [k, v] : hostOptions)
        if (k[0] == '%') list += k + '\0';
    for (int g = 0; g < m_ppd->num_groups; ++g)
        for (int o = 0; o < m_ppd->groups[g].num_options; ++o) list += std::string(m_ppd->groups[g].options[o].keyword) + '\0';
    return AnswerList(list, buf, cbSize, pcbNeeded);
}

HRESULT PpdCore::EnumOptions(PDEVOBJ, DWORD, LPCSTR pszFeature, LPSTR buf, DWORD cbSize, DWORD* pcbNeeded)
{
    ppd_option_t* o = pszFeature ? ppdFindOption(m_ppd, pszFeature) : nullptr;
    if (!o) return E_INVALIDARG;
    std::string list;
    // Choices are listed as the driver names them, with CUPS's custom choice folded into one entry
    // at the end.
    for (const std::string& name : DriverChoices(o)) list += name + '\0';
    return AnswerList(list, buf, cbSize, pcbNeeded);
}

}  // namespace psdriver
