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

// Hands a newly made COM object out as riid and drops the maker's own reference; a null object
// (the private heap is full) is logged by its name and answered E_OUTOFMEMORY.
template <typename T>
HRESULT HandOutNew(T* pNew, const char* name, REFIID riid, void** ppv)
{
    if (!pNew) {
        KTPS_LOG(DBG_ERROR, "cannot create the %s.\n", name);
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pNew->QueryInterface(riid, ppv);
    pNew->Release();
    return hr;
}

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
        return HandOutNew(new typename Server::Object, Server::kObjectName, riid, ppv);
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
    return HandOutNew(new ClassFactory<Server>, Server::kFactoryName, riid, ppv);
}

// DllCanUnloadNow: the module may go once no lock is held; live objects do not count.
template <typename Server>
HRESULT ServerCanUnloadNow()
{
    return Server::Locks() == 0 ? S_OK : S_FALSE;
}

// Defines the module's three exports on its Server type; each plug-in module has exactly one.
#define LUMENO_COM_SERVER_EXPORTS(Server)                                                          \
    LUMENO_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)                       \
    {                                                                                              \
        return ServerDllMain(hInstance, dwReason);                                                 \
    }                                                                                              \
    LUMENO_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)             \
    {                                                                                              \
        return ServerGetClassObject<Server>(rclsid, riid, ppv);                                    \
    }                                                                                              \
    LUMENO_EXPORT HRESULT DllCanUnloadNow() { return ServerCanUnloadNow<Server>(); }
