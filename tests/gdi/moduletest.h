// The test module (pictures, dialogs, menus and strings of fixtures/gdimodule.rc), loaded
// before each test and freed after it, so every test reads resources as a plug-in module does.
#pragma once

#include <gtest/gtest.h>

#include "platform/win32.h"
#include "platform/wstring.h"

namespace gditest {

class ModuleTest : public ::testing::Test {
protected:
    // Loads the module; a test cannot run without it.
    void SetUp() override
    {
        module_ = LoadLibraryW(platform::Widen(GDIMODULE_PATH).c_str());
        ASSERT_NE(module_, nullptr);
    }
    // Frees the module the test loaded.
    void TearDown() override { FreeLibrary(module_); }

    HMODULE module_ = nullptr;
};

}  // namespace gditest
