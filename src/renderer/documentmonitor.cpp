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

    // Serves a PreConfig job of a model with the monitor, when the user asked for it.
    HRESULT AttachSystem(IRenderingSystem* pSystem) override
    {
        return AttachIfServed(pSystem, [this](RenderReaders& r) {
            return r.data().IsPreConfig(0) && r.data().TestCapability(PDCAP_DOCUMENT_MONITOR) &&
                   r.settings().GetBool("$UseDocumentMonitor", reinterpret_cast<DWORD*>(&m_dwUse)) && m_dwUse;
        });
    }

private:
    DWORD m_dwUse = 0;
};

}  // namespace

RenderingFunction* CreateDocumentMonitorFunction() { return new DocumentMonitor; }
