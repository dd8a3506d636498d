// Spool files: private to their owner, removed when their job ends or fails, and removed by the
// next job when the process that wrote them died first.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/spooljob.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/wstring.h"
#include "tempdir.h"

namespace {

class SpoolFileTest : public testsupport::IsolatedTest {
protected:
    // The printer is always named "P"; only its port varies between tests.
    HANDLE AddPrinter(const std::string& port)
    {
        PRINTER_INFO_2W info{};
        std::u16string name = u"P", wport = platform::Widen(port), driver = u"Lumeno 4100DN PS";
        info.pPrinterName = name.data();
        info.pPortName = wport.data();
        info.pDriverName = driver.data();
        DRIVER_INFO_3W drv{};
        drv.pName = driver.data();
        return AddPrinterWithDriverW(&info, &drv);
    }
    static bool StartJob(HANDLE printer)
    {
        std::u16string doc = u"doc";
        DOC_INFO_1W info{doc.data(), nullptr, nullptr};
        // The job's data holds a PIN line, which is why its spool files must be readable by their
        // owner alone. The `sizeof secret - 1` drops the terminating NUL.
        char secret[] = "@PJL SET PIN=1234\n";
        DWORD written = 0;
        // No EndDocPrinter is called here, so the job stays open and its spool file remains.
        return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&info)) != 0 &&
               WritePrinter(printer, secret, sizeof secret - 1, &written);
    }
    // Files in the directory whose names hold the part.
    static std::vector<std::string> FilesWith(const std::string& dir, const std::string& part)
    {
        std::vector<std::string> found;
        // A missing directory yields an empty list, since directory_iterator would throw on a path
        // that does not exist.
        if (!std::filesystem::exists(dir)) return found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
        return found;
    }
    static int Mode(const std::string& path)
    {
        struct stat st{};
        // Only the permission bits are returned, or -1 when stat fails.
        return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    }
    // A process that dies in the middle of a job on the printer, as a killed print would.
    static void DieDuringJob(HANDLE printer)
    {
        // The connection is reset before forking, so parent and child never share one SQLite
        // connection.
        platform::Store::Reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit with its job still open, skipping destructors and exit
        // handlers, just as a killed process would.
        if (child == 0) _exit(StartJob(printer) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(SpoolFileTest, LeftoverOfADeadProcessIsRemovedByTheNextJob)
{
    const std::string dir = TempPath() + "/out";
    std::filesystem::create_directories(dir);
    HANDLE printer = AddPrinter("FILE:" + dir + "/job.prn");
    ASSERT_NE(printer, nullptr);
    DieDuringJob(printer);
    // With a FILE: port, the spool file lies in the output directory under a name containing
    // ".lumeno-spool-".
    const std::vector<std::string> leftovers = FilesWith(dir, ".lumeno-spool-");
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(Mode(leftovers[0]), 0600) << "a spool file may hold a PIN";

    // The next job runs in this process, while the writer of the leftover is already dead.
    ASSERT_TRUE(StartJob(printer));
    EXPECT_FALSE(std::filesystem::exists(leftovers[0])) << "the next job removes it";
    ASSERT_TRUE(EndDocPrinter(printer));
    EXPECT_TRUE(FilesWith(dir, ".lumeno-spool-").empty());
    // The delivered output file is also limited to its owner.
    EXPECT_EQ(Mode(dir + "/job.prn"), 0600);
    ClosePrinter(printer);
}

TEST_F(SpoolFileTest, SpoolFileOfARunningJobIsLeftAlone)
{
    const std::string dir = TempPath() + "/out";
    std::filesystem::create_directories(dir);
    HANDLE printer = AddPrinter("FILE:" + dir + "/job.prn");
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(StartJob(printer));
    const std::vector<std::string> running = FilesWith(dir, ".lumeno-spool-");
    ASSERT_EQ(running.size(), 1u);
    // Another process starts and ends a job of its own meanwhile.
    platform::Store::Reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE other = nullptr;
        std::u16string name = u"P";
        // The other process starts and aborts its own job. Its cleanup must not remove the spool
        // file of the job still open in the parent.
        const bool ok = OpenPrinterW(name.data(), &other, nullptr) && StartJob(other) && AbortPrinter(other);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(running[0]));
    EXPECT_TRUE(EndDocPrinter(printer));
    ClosePrinter(printer);
}

TEST_F(SpoolFileTest, FailedJobLeavesNoSpoolFile)
{
    // A port nobody listens on: delivery fails at the end of the document.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 on loopback makes the kernel choose a free port. Closing the socket then
    // leaves that port with no listener, so delivery is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    close(probe);
    HANDLE printer = AddPrinter("socket://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(StartJob(printer));
    // For a socket port, the spool file lies under the store's spool directory with an ".spl"
    // suffix.
    ASSERT_EQ(FilesWith(StoreRoot() + "/spool", ".spl").size(), 1u);
    EXPECT_EQ(Mode(FilesWith(StoreRoot() + "/spool", ".spl")[0]), 0600);
    // EndDocPrinter fails because delivery fails, and the spool file must be removed all the same.
    EXPECT_FALSE(EndDocPrinter(printer));
    EXPECT_TRUE(FilesWith(StoreRoot() + "/spool", ".spl").empty());
    ClosePrinter(printer);
}

}  // namespace
