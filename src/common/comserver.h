// The COM server both plug-in modules are: a class factory that makes the module's one kind of
// object, and the three exports built on it. A module describes itself with a Server type:
//   Object       the class CreateInstance makes (on the private heap, null when it is full)
//   kClassId     the one class id the module serves
//   kFactoryName, kObjectName   the names its error log uses
//   Locks()      the module's server lock count
#pragma once

#include "common/coremain.h"
#include "common/debug.h"
#include "common/memory.h"
#include "platform/com.h"
#include "platform/sync.h"

template <typename Server>
class ClassFactory final : public HeapObject, public IClassFactory {
public:
    // Serves IUnknown and IClassFactory.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IClassFactory)) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }

    // Counts one more user of the factory.
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

    // Counts one user less; the last one deletes the factory.
    ULONG Release() override
    {
        const LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) delete this;
        return static_cast<ULONG>(c);
    }

    // Creates the module's object and asks it for the interface; aggregation is refused.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) {
            KTPS_LOG(DBG_ERROR, "non-Null pUnknownOuter.\n");
            return CLASS_E_NOAGGREGATION;
        }
        auto* pObject = new typename Server::Object;
        if (!pObject) {
            KTPS_LOG(DBG_ERROR, "cannot create the %s.\n", Server::kObjectName);
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = pObject->QueryInterface(riid, ppv);
        pObject->Release();
        return hr;
    }

    // Keeps the module loaded while locked.
    HRESULT LockServer(BOOL lock) override
    {
        if (lock) InterlockedIncrement(&Server::Locks());
        else InterlockedDecrement(&Server::Locks());
        return S_OK;
    }

private:
    volatile LONG m_cRef = 1;
};

// DllMain: sets the common core up at load and tears it down at unload.
inline BOOL ServerDllMain(HINSTANCE hInstance, DWORD dwReason)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH: return CoreInitialize(hInstance);
    case DLL_PROCESS_DETACH: CoreTerminate(); return TRUE;
    default: return TRUE;
    }
}

// DllGetClassObject: serves the module's class only; a new factory is asked for riid and released.
template <typename Server>
HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == Server::kClassId)) {
        KTPS_LOG(DBG_ERROR, "unsupported class id.\n");
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* pFactory = new ClassFactory<Server>;
    if (!pFactory) {
        KTPS_LOG(DBG_ERROR, "cannot create the %s.\n", Server::kFactoryName);
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pFactory->QueryInterface(riid, ppv);
    pFactory->Release();
    return hr;
}

// DllCanUnloadNow: the module may go once no lock is held; live objects do not count.
template <typename Server>
HRESULT ServerCanUnloadNow()
{
    return Server::Locks() == 0 ? S_OK : S_FALSE;
}
