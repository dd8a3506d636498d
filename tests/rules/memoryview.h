// A sheet held in memory for the rule tests: current values, offered options, defaults,
// installable options, capability and enable bits, printer data and model answers.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "modellib/oupm.h"
#include "ui/ruleview.h"

namespace rulestest {

using Values = std::map<std::string, std::string>;

// Implements IRuleView over public containers, so rule tests build a sheet by assigning fields
// directly. Each text read looks up its map and copies into the caller's buffer. It returns false
// when the keyword is missing or the buffer is too small, and leaves the buffer untouched in that
// case. Capability and enable checks are bit masks over two words, and only enable slot 1 is
// modelled. CallModelFunction answers two function ids from fields. HostWhyConstrained appends the
// same hostReasons whatever keyword and option it is asked about.
class MemoryView : public IRuleView {
public:
    Values values;                                            // items of the sheet
    std::map<std::string, std::vector<std::string>> options;  // offered options per item
    // Read only by GetDefaultOption, separate from values, so a test can make current and default
    // answers differ.
    Values defaults;
    Values installed;                                         // installable options
    std::vector<ConstraintReason> hostReasons;                // the host's answer for any option
    // TestCapability is true when any bit of the mask is set here.
    DWORD dwCapabilities = 0;
    DWORD dwEnableSlot1 = 0;
    // Looked up by exact UTF-16 name; a missing name makes ReadPrinterDword fail.
    std::map<std::u16string, DWORD> printerDwords;
    std::string hardDiskKeyword = "QNHardDisk";               // model function 400
    DWORD dwHardDiskInstalled = 0;                            // model function 450
    bool bAccountTool = false;
    bool bMemoryTest = false;

    // Presence in values is what puts an item on the sheet; erasing the key takes it off.
    bool HasFeature(LPCSTR pszKeyword) override { return values.count(pszKeyword) != 0; }
    bool GetOptionText(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) override
    {
        auto it = values.find(pszKeyword);
        return it != values.end() && Copy(it->second, pszValue, cbValue);
    }
    bool GetOptionInt(LPCSTR pszKeyword, LONG* plValue) override
    {
        auto it = values.find(pszKeyword);
        if (it == values.end()) return false;
        *plValue = std::stol(it->second);
        return true;
    }
    bool GetDefaultOption(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) override
    {
        auto it = defaults.find(pszKeyword);
        return it != defaults.end() && Copy(it->second, pszValue, cbValue);
    }
    bool EnumOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions) override
    {
        auto it = options.find(pszKeyword);
        if (it == options.end()) return false;
        *pOptions = it->second;
        return true;
    }
    bool TestCapability(DWORD dwMask) override { return (dwCapabilities & dwMask) != 0; }
    // Any slot other than 1 reports the function as off.
    bool TestEnableFunction(DWORD dwMask, int nSlot) override { return nSlot == 1 && (dwEnableSlot1 & dwMask) != 0; }
    bool ReadPrinterDword(LPCWSTR pszName, DWORD* pdwValue) override
    {
        auto it = printerDwords.find(pszName);
        if (it == printerDwords.end()) return false;
        *pdwValue = it->second;
        return true;
    }
    bool ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption) override
    {
        auto it = installed.find(pszKeyword);
        return it != installed.end() && Copy(it->second, pszOption, cbOption);
    }
    bool CallModelFunction(DWORD dwFunction, void*, void* pOut) override
    {
        // Assumes a 256-byte output buffer, so a keyword of 256 characters or more fails.
        // "QNHardDisk" needs 11 bytes. The input pointer is ignored for both ids.
        if (dwFunction == OUPF_FUNCID_GETHARDDISKKEYWORD) return Copy(hardDiskKeyword, static_cast<char*>(pOut), 256);
        // Any other function id is reported as unsupported.
        if (dwFunction != OUPF_FUNCID_GETHARDDISKINSTALLED) return false;
        *static_cast<DWORD*>(pOut) = dwHardDiskInstalled;
        return true;
    }
    bool CanCreateAccountTool() override { return bAccountTool; }
    bool HostWhyConstrained(LPCSTR, LPCSTR, std::vector<ConstraintReason>* pReasons) override
    {
        // Appends without clearing, so reasons the caller already gathered stay ahead of the
        // host's.
        pReasons->insert(pReasons->end(), hostReasons.begin(), hostReasons.end());
        return true;
    }
    bool MemoryTestPasses() override { return bMemoryTest; }

private:
    static bool Copy(const std::string& value, LPSTR pszOut, DWORD cbOut)
    {
        // The terminating null must fit too: "A4" needs cbOut of at least 3.
        if (value.size() + 1 > cbOut) return false;
        std::memcpy(pszOut, value.c_str(), value.size() + 1);
        return true;
    }
};

}  // namespace rulestest
