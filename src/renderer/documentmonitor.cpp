// "DocumentMonitor": hands the job to the document monitor in PreConfig mode.
#include "common/capability.h"
#include "renderer/renderingfunction.h"
#include "renderer/rsettings.h"

namespace {

// The monitor's client bridge lives with the common core; without it installed the function
// stays silent, as a missing monitor should leave printing untouched.
class DocumentMonitor final : public RenderingFunction {
public:
    LPCSTR Name() const override { return "DocumentMonitor"; }

    HRESULT AttachSystem(IRenderingSystem* pSystem) override
    {
        const HRESULT hr = RenderingFunction::AttachSystem(pSystem);
        if (FAILED(hr)) return hr;
        RenderReaders r(m_hPrinter, ValidPrivate(), m_pCore, m_pdevobj);
        if (!r.IsValid() || !r.data().IsPreConfig(0) || !r.data().TestCapability(PDCAP_DOCUMENT_MONITOR) ||
            !r.settings().GetBool("$UseDocumentMonitor", reinterpret_cast<DWORD*>(&m_dwUse)) || !m_dwUse)
            DetachSystem();
        return S_OK;
    }

private:
    DWORD m_dwUse = 0;
};

}  // namespace

RenderingFunction* CreateDocumentMonitorFunction() { return new DocumentMonitor; }
