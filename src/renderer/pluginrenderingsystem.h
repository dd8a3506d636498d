// The plug-in's main object: the host's IPrintOemPS2 and the functions' IRenderingSystem.
#pragma once

#include "platform/oemps.h"
#include "renderer/documentinfo.h"
#include "renderer/renderingfunction.h"
#include "renderer/renderingsystem.h"

class PluginRenderingSystem;

// The plug-in's block per device.
struct OEMPDEV : HeapObject {
    // Function pointers of the four driver entry points that match the HookSendPage, HookEscape,
    // HookStartDoc and HookEndDoc methods of PluginRenderingSystem.
    PFN_DrvSendPage pfnDrvSendPage = nullptr;
    PFN_DrvEscape pfnDrvEscape = nullptr;
    PFN_DrvStartDoc pfnDrvStartDoc = nullptr;
    PFN_DrvEndDoc pfnDrvEndDoc = nullptr;
    PluginRenderingSystem* pSystem = nullptr;
    // Set from CreateFunctionContainer, which returns null when any function fails to be created,
    // added or initialised.
    FunctionContainer* pContainer = nullptr;
    void* pCompanion1 = nullptr;  // the container's two companions (not used by this plug-in)
    void* pCompanion2 = nullptr;
    DocumentInfo* pDocInfo = nullptr;
    LONG rcMargin[4] = {};
};

// One object serves both the host and the rendering functions, and AddRef and Release on either
// face go through the single RenderingUnknown count.
class PluginRenderingSystem final : public RenderingUnknown, public IPrintOemPS2, public IRenderingSystem {
public:
    PluginRenderingSystem();
    ~PluginRenderingSystem() override;

    // IUnknown (both faces)
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IPrintOemPS2
    HRESULT GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) override;
    HRESULT EnableDriver(DWORD dwDriverVersion, DWORD cbSize, PDRVENABLEDATA pded) override;
    HRESULT DisableDriver() override;
    HRESULT EnablePDEV(PDEVOBJ pdevobj, LPWSTR pPrinterName, ULONG cPatterns, HANDLE* phsurfPatterns, ULONG cjGdiInfo,
                       void* pGdiInfo, ULONG cjDevInfo, void* pDevInfo, DRVENABLEDATA* pded, void** pDevOem) override;
    HRESULT DisablePDEV(PDEVOBJ pdevobj) override;
    HRESULT ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) override;
    HRESULT PublishDriverInterface(IUnknown* pIUnknown) override;
    HRESULT Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, DWORD* pdwResult) override;
    HRESULT WritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, DWORD* pcbWritten) override;
    HRESULT GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD dwAdjustType, PVOID pBuf, DWORD cbBuffer,
                              BOOL* pbAdjustmentDone) override;

    // IRenderingSystem
    HRESULT GetKind(DWORD* pdwKind) override;
    // RenderingFunction::AttachSystem fails with E_FAIL when GetDevObj, GetPrinterHandle or
    // GetDevmodes fails, or when no public DEVMODE comes back, so these three getters decide
    // whether a function can attach at all.
    HRESULT GetDevObj(PDEVOBJ* ppdevobj) override;
    HRESULT GetDriverInterface(IUnknown** ppUnknown) override;
    HRESULT GetPrinterHandle(HANDLE* phPrinter) override;
    HRESULT GetDevmodes(PDEVMODEW* ppPublic, void** ppPrivate) override;
    HRESULT GetDocumentInfo(DocumentInfo** ppInfo) override;
    // FunctionContainer calls this with the owner "__Serialize__" and type 1 to record devmodes,
    // job information, function state and stream markers.
    HRESULT WriteProperty(LPCSTR pszOwner, LPCSTR pszName, DWORD dwType, DWORD cbSize, const void* pData) override;
    // WritePropertyLine sends each formatted property line through this method in one call.
    HRESULT WriteOutput(const void* pData, DWORD cbSize) override;
    // Always answers E_NOTIMPL; the slot only keeps the interface's method order.
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT WriteSpooler(const void* pData, DWORD cbSize) override;
    HRESULT WriteSpoolBuf(const void* pData, DWORD cbSize) override;

    // DDI hooks.
    BOOL HookStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
    BOOL HookEndDoc(SURFOBJ* pso, ULONG fl);
    BOOL HookSendPage(SURFOBJ* pso);
    ULONG HookEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

    // Whether the printer is in PreConfig mode; within a document, as read at its start.
    bool IsPreConfig();
    HRESULT Flush(OEMPDEV* pdev);
    // Only stores the pointer; it takes effect for functions that attach afterwards, since
    // AttachSystem copies the device object once.
    void SetDevObj(PDEVOBJ pdevobj) { m_pdevobj = pdevobj; }
    IPrintCorePS2* Core();

private:
    void FillDocumentInfo(OEMPDEV* pdev, LPCWSTR pszDocName, DWORD dwJobId);
    bool RefuseJob(PDEVOBJ pdevobj);

    // FunctionContainer::Fire reads the kind through GetKind and writes its "__Serialize__"
    // properties only when the kind is RS_KIND_SERIALIZE.
    DWORD m_dwKind = RS_KIND_DIRECT;
    PDEVOBJ m_pdevobj = nullptr;
    IUnknown* m_pDriver = nullptr;
    IPrintCorePS2* m_pCore = nullptr;
    bool m_bCapture = false;
    LONG m_rcMargin[4] = {};
    // PreConfig mode as read at the start of the document, for the printer it was read for.
    struct {
        // While known is false no reading is cached, and on has no meaning.
        bool known = false, on = false;
        HANDLE hPrinter = nullptr;
    } m_docPreConfig;
};

// The OEMPDEV of a surface's device, or null.
OEMPDEV* OemPdevOf(SURFOBJ* pso);
