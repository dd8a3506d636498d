// lumeno model: asks the model library through the same binding the plug-ins use.
#include <cstdio>
#include <memory>
#include <string>

#include "host/hostcore.h"
#include "capabilitybits.h"
#include "cli.h"
#include "commandline.h"
#include "common/modelbinding.h"
#include "modellib/oupm.h"

namespace lumeno {

namespace {

// Function 101 answers the owner-source type where function 103 is not supported.
constexpr DWORD kBrantelFallbackFunction = 101;

const char* const kProductNames[] = {"Lumeno 4100N", "Lumeno 4100DN"};

// Stops the command with a clear message when the model library cannot be loaded.
void RequireModelLibrary()
{
    if (!GetModelLibraryHandle()) throw Failure("cannot load the model library in " + DriverDirectory());
}

// The model code of a product name; 0 when the library does not know it.
WORD ModelOf(const std::string& product)
{
    WORD wModel = 0;
    if (!CallModelFunction(KTPS_PRNFUNC_GETPRINTERTYPE, 0, const_cast<char*>(product.c_str()), &wModel)) return 0;
    return wModel;
}

template <typename T>
bool Ask(DWORD function, WORD wModel, T* answer)
{
    return CallModelFunction(function, wModel, nullptr, answer) != 0;
}

// One labelled WORD answer of the model library, or "not supported".
void PrintWord(const char* label, DWORD function, WORD wModel)
{
    WORD w = 0;
    if (Ask(function, wModel, &w))
        std::printf("  %-22s %u\n", label, w);
    else
        std::printf("  %-22s not supported\n", label);
}

const char* MeaningOf(uint32_t bit)
{
    for (int i = 0; i < kCapabilityBitCount; ++i)
        if (kCapabilityBits[i].bit == bit) return kCapabilityBits[i].meaning;
    return "no meaning to the plug-ins";
}

// The capability mask with the name of every bit set.
void PrintCapabilities(WORD wModel)
{
    DWORD dwMask = 0;
    if (!Ask(OUPF_FUNCID_GETCAPABILITY, wModel, &dwMask)) {
        std::printf("  %-22s not supported\n", "capability mask");
        return;
    }
    std::printf("  %-22s 0x%08X\n", "capability mask", dwMask);
    for (int n = 0; n < 32; ++n) {
        const uint32_t bit = 1u << n;
        if (dwMask & bit) std::printf("    bit %2d  0x%08X  %s\n", n, bit, MeaningOf(bit));
    }
}

// A table of field limits (id, minimum, maximum), or "none".
void PrintLimits(const char* label, const char* item, DWORD function, WORD wModel)
{
    const OUPM_FIELDLIMIT* pTable = nullptr;
    if (!Ask(function, wModel, &pTable) || !pTable) {
        std::printf("  %-22s none\n", label);
        return;
    }
    std::printf("  %s\n", label);
    for (const OUPM_FIELDLIMIT* p = pTable; p->dwId != 0; ++p)
        std::printf("    %s %-6u length %u..%u, character classes 0x%08X\n", item, p->dwId, p->w4, p->w5,
                    MAKELONG(p->w1, p->w2));
}

// The products the model library knows, with their model numbers.
void List()
{
    RequireModelLibrary();
    for (const char* name : kProductNames) std::printf("%-16s %u\n", name, ModelOf(name));
}

// Everything the model library answers for one product.
void Info(const std::string& product)
{
    RequireModelLibrary();
    const WORD wModel = ModelOf(product);
    if (wModel == 0) throw Failure("unknown model \"" + product + "\" (see lumeno model list)");
    std::printf("%s\n", product.c_str());
    std::printf("  %-22s %u (0x%04X)\n", "model number", wModel, wModel);
    PrintWord("JCL support type", OUPF_FUNCID_GETSUPPORTTYPE_JCL, wModel);
    WORD wBrantel = 0;
    if (Ask(OUPF_FUNCID_GETSUPPORTTYPE_BRANTEL, wModel, &wBrantel) || Ask(kBrantelFallbackFunction, wModel, &wBrantel))
        std::printf("  %-22s %u\n", "Brantel support type", wBrantel);
    else
        std::printf("  %-22s not supported\n", "Brantel support type");
    PrintWord("secure-print type", OUPF_FUNCID_GETSUPPORTTYPE_SECUREPRINT, wModel);
    PrintCapabilities(wModel);
    DWORD dwOptions = 0;
    if (Ask(OPMP_FUNCID_GETDEVICEOPTIONNUM, wModel, &dwOptions))
        std::printf("  %-22s %u\n", "device options", dwOptions);
    else
        std::printf("  %-22s not supported\n", "device options");
    PrintLimits("text limits", "control", OUPF_FUNCID_GETTEXTLIMITS, wModel);
    PrintLimits("job-owner limits", "field", OUPF_FUNCID_GETJOBOWNERLIMITS, wModel);
}

}  // namespace

void AddModelCommands(CLI::App& root)
{
    CLI::App* model = AddFamily(root, "model", "The models the driver knows, as its model library describes them");
    AddCommand(*model, "list", "The products the model library knows, with their model numbers", "lumeno model list")
        ->callback(List);
    CLI::App* info = AddCommand(*model, "info", "What the model library tells of a model: support types, capabilities, limits",
                                "lumeno model info \"Lumeno 4100DN\"");
    auto product = std::make_shared<std::string>();
    info->add_option("MODEL", *product, "\"Lumeno 4100N\" or \"Lumeno 4100DN\"")->required();
    info->callback([product] { Info(*product); });
}

}  // namespace lumeno
