// What the constraint, dependent-setting and item-state rules read from the feature engine.
// Keywords are in the plug-in's internal form ("KT" prefix for maker features); the engine
// translates them for the host. The rules never write through this view: the engine applies
// what they decide.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

constexpr DWORD RULE_TEXT_MAX = 256;   // option texts the rules read, terminator included

// One reason why an option is constrained: the item and the value that completed the match,
// and the message that explains it (1: the generic conflict message).
struct ConstraintReason {
    std::string keyword;
    std::string value;
    DWORD dwMessage = 1;

    bool operator==(const ConstraintReason&) const = default;
};

struct IRuleView {
    // Whether the keyword is an item of this sheet (in the feature list).
    virtual bool HasFeature(LPCSTR pszKeyword) = 0;
    // The item's current option as text ("$" switches as "True" or "False", numbers in
    // decimal); false when it cannot be read.
    virtual bool GetOptionText(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) = 0;
    // The item's current value as a number; false when it cannot be read.
    virtual bool GetOptionInt(LPCSTR pszKeyword, LONG* plValue) = 0;
    // The item's default option (pre-configuration, overrides, PPD or DEVMODE defaults).
    virtual bool GetDefaultOption(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) = 0;
    // The options the item offers, in order; false when they cannot be listed.
    virtual bool EnumOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions) = 0;

    // Any of the bits set in the model's capability word (OEMSupportCapability).
    virtual bool TestCapability(DWORD dwMask) = 0;
    // Any of the bits set in slot 1..4 of OEMEnableFunction.
    virtual bool TestEnableFunction(DWORD dwMask, int nSlot) = 0;
    // A DWORD of the printer's data (for example "Printer Bidi\BidiLink").
    virtual bool ReadPrinterDword(LPCWSTR pszName, DWORD* pdwValue) = 0;
    // The printer-sticky option of an installable feature ("KTFaxModule", "KTColorModeSetting").
    virtual bool ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption) = 0;
    // The model library's answer to a function; false when the function is not supported.
    virtual bool CallModelFunction(DWORD dwFunction, void* pIn, void* pOut) = 0;
    // Whether the account management tool's component can be created on this machine.
    virtual bool CanCreateAccountTool() = 0;

    // The host's own reasons (its UIConstraints) why the item's option is constrained; items
    // of the plug-in without a host feature behind them have none.
    virtual bool HostWhyConstrained(LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons) = 0;
    // Whether collated copies fit in the printer's memory without a hard disk.
    virtual bool MemoryTestPasses() = 0;

protected:
    ~IRuleView() = default;
};
