// The process-wide table of window classes, found by name without regard to case.
#include <map>
#include <memory>

#include "platform/errors.h"
#include "platform/wstring.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct NoCase {
    // Ordering with lstrcmpiW makes names that differ only in case the same key, for find, insert
    // and erase alike.
    bool operator()(const std::u16string& a, const std::u16string& b) const { return lstrcmpiW(a.c_str(), b.c_str()) < 0; }
};

std::map<std::u16string, std::unique_ptr<WindowClass>, NoCase>& Classes()
{
    static auto* classes = new std::map<std::u16string, std::unique_ptr<WindowClass>, NoCase>;
    return *classes;
}

// Registers the controls this window system provides on the first class lookup.
void EnsureBuiltIns()
{
    static bool done = false;
    if (done) return;
    // The flag is set before the loop, so the table is filled only once, on the first lookup.
    done = true;
    for (const BuiltInClass& c : BuiltInClasses())
        Classes()[c.name] = std::make_unique<WindowClass>(WindowClass{c.name, c.proc, nullptr, true});
}

}  // namespace

const WindowClass* FindWindowClass(LPCWSTR name)
{
    // Every lookup runs this, so RegisterClassW's duplicate check also sees the built-in controls.
    EnsureBuiltIns();
    // Atom-form names are never found, because classes are keyed by name only.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second.get();
}

}  // namespace platform::ui

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    using namespace platform::ui;
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A name already taken in any case, including a built-in one, is refused.
    if (FindWindowClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto record = std::make_unique<WindowClass>(
        WindowClass{windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hInstance, false});
    Classes()[record->name] = std::move(record);
    // Atoms are not used as names here; any non-zero value says the class exists.
    return static_cast<ATOM>(0xC000 + Classes().size() % 0x3FFF);
}

// The instance argument is not used; a class is found by its name alone.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    using namespace platform::ui;
    const WindowClass* found = FindWindowClass(className);
    // Built-in classes cannot be removed.
    if (!found || found->builtIn) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays registered while any live window still uses it.
    if (ClassHasWindows(found)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Classes().erase(found->name);
    return TRUE;
}
