// The class factory of the OEM UI object.
#pragma once

#include "common/memory.h"
#include "platform/com.h"

class UiClassFactory final : public HeapObject, public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    HRESULT LockServer(BOOL lock) override;

private:
    // Starts at 1 for the creator's reference; AddRef and Release change it with interlocked
    // calls, and Release deletes the factory when it reaches 0.
    volatile LONG m_cRef = 1;
};
