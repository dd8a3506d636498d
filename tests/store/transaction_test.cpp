// Transactions of the store: nesting, several processes changing one value, and the modes of
// the files that hold it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "tempdir.h"

namespace {

constexpr const char16_t* kKey = u"Software\\StoreTest";

class StoreTransactionTest : public testsupport::IsolatedTest {
protected:
    static bool SetValue(const char16_t* name, DWORD value)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LSTATUS status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }
    // The value, or -1 when it is not there.
    static long long Value(const char16_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
        DWORD value = 0, type = 0, size = 4;
        const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
    }
    static int Mode(const std::string& path)
    {
        struct stat st{};
        return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    }
};

TEST_F(StoreTransactionTest, NestedTransactionsCommitOrRollBackAsAWhole)
{
    struct Case {
        bool outerOk, innerOk;
        long long outer, inner;  // what is stored afterwards
    };
    const Case cases[] = {
        {true, true, 1, 2},
        {true, false, 1, -1},   // a failed inner step undoes only itself
        {false, true, -1, -1},  // a failed outer transaction undoes the inner one too
        {false, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer " << c.outerOk << ", inner " << c.innerOk);
        HKEY root = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
        RegDeleteTreeW(root, kKey);
        RegCloseKey(root);
        const bool committed = platform::StoreTransaction([&] {
            if (!SetValue(u"Outer", 1)) return false;
            const bool inner = platform::StoreTransaction([&] { return SetValue(u"Inner", 2) && c.innerOk; });
            EXPECT_EQ(inner, c.innerOk);
            return c.outerOk;
        });
        EXPECT_EQ(committed, c.outerOk);
        platform::Store::Reset();  // read back through a fresh connection
        EXPECT_EQ(Value(u"Outer"), c.outer);
        EXPECT_EQ(Value(u"Inner"), c.inner);
    }
}

TEST_F(StoreTransactionTest, ConcurrentReadModifyWritesLoseNothing)
{
    constexpr int kProcesses = 4;
    constexpr int kIncrements = 40;
    ASSERT_TRUE(SetValue(u"Counter", 0));
    platform::Store::Reset();  // each process opens a connection of its own
    pid_t children[kProcesses];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child != 0) continue;
        int failures = 0;
        for (int i = 0; i < kIncrements; ++i) {
            const bool ok = platform::StoreTransaction([] { return SetValue(u"Counter", static_cast<DWORD>(Value(u"Counter") + 1)); });
            failures += ok ? 0 : 1;
        }
        _exit(failures == 0 ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a transaction failed";
    }
    EXPECT_EQ(Value(u"Counter"), kProcesses * kIncrements);
}

TEST_F(StoreTransactionTest, StoreFilesAreTheOwnersAlone)
{
    const mode_t saved = umask(0);  // the modes must not depend on the caller's umask
    ASSERT_TRUE(SetValue(u"Secret", 1234));
    umask(saved);
    // The connection stays open, so the WAL and SHM files are there to look at.
    EXPECT_EQ(Mode(StoreRoot()), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(Mode(StoreRoot() + "/store.db" + suffix), 0600) << "store.db" << suffix;

    // A store left readable by an older version is made private when it is opened.
    platform::Store::Reset();
    ASSERT_EQ(chmod((StoreRoot() + "/store.db").c_str(), 0644), 0);
    EXPECT_EQ(Value(u"Secret"), 1234);
    EXPECT_EQ(Mode(StoreRoot() + "/store.db"), 0600);
}

}  // namespace
