#include "ui/uiclassfactory.h"

#include "common/debug.h"
#include "ui/oemuiobject.h"
#include "ui/uimodule.h"

// Serves IUnknown and IClassFactory.
HRESULT UiClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(riid == IID_IUnknown) && !(riid == IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

// Counts one more user of the factory.
ULONG UiClassFactory::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

// Counts one user less; the last one deletes the factory.
ULONG UiClassFactory::Release()
{
    const LONG c = InterlockedDecrement(&m_cRef);
    if (c == 0) delete this;
    return static_cast<ULONG>(c);
}

// Creates the OEM UI object and asks it for the interface; aggregation is refused.
HRESULT UiClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) {
        KTPS_LOG(DBG_ERROR, "non-Null pUnknownOuter.\n");
        return CLASS_E_NOAGGREGATION;
    }
    auto* pObject = new OemUiObject;
    if (!pObject) {
        KTPS_LOG(DBG_ERROR, "cannot create the OEM UI object.\n");
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

// Keeps the module loaded while locked.
HRESULT UiClassFactory::LockServer(BOOL lock)
{
    if (lock) InterlockedIncrement(&g_cUiServerLocks);
    else InterlockedDecrement(&g_cUiServerLocks);
    return S_OK;
}
