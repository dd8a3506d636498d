// Print jobs of the spooler: a file port gets the whole job only when it ends, an aborted or
// failed job leaves nothing behind, calls out of order are refused, and the open job is
// described while it is written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/spooljob.h"
#include "platform/spooler.h"
#include "platform/wstring.h"
#include "tempdir.h"
#include "testprinter.h"

namespace {

using testsupport::AddTestPrinter;
using testsupport::Text;

class SpoolJobTest : public testsupport::IsolatedTest {
protected:
    void TearDown() override
    {
        if (printer_) ClosePrinter(printer_);
        IsolatedTest::TearDown();
    }
    // Installs the test's printer on the port.
    void UsePort(const std::string& port)
    {
        printer_ = AddTestPrinter("P", port);
        ASSERT_NE(printer_, nullptr);
    }
    // Starts a job named "report" going to the printer's port, or to the file when one is named.
    DWORD Start(const std::string& outputFile = "")
    {
        std::u16string doc = u"report", out = platform::Widen(outputFile);
        DOC_INFO_1W info{doc.data(), outputFile.empty() ? nullptr : out.data(), nullptr};
        return StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
    }
    bool Write(const std::string& data)
    {
        DWORD written = 0;
        const BOOL ok = WritePrinter(printer_, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written);
        return ok && written == data.size();
    }
    // Files in the directory whose names hold the part.
    static std::vector<std::string> FilesWith(const std::string& dir, const std::string& part)
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
        return found;
    }
    HANDLE printer_ = nullptr;
};

// A pattern no shifted or repeated piece of which looks like another piece.
std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST_F(SpoolJobTest, AFilePortGetsTheWholeJobOnlyAtItsEnd)
{
    const std::string target = TempPath() + "/out.prn";
    UsePort(target);
    ASSERT_NE(Start(), 0u);
    // Small writes are gathered, a large one goes past the gathering: the order must hold.
    const std::vector<std::string> pieces = {"head ", Pattern(300 * 1024), " middle ", Pattern(1000), " tail"};
    std::string expected;
    for (const std::string& piece : pieces) {
        ASSERT_TRUE(Write(piece));
        expected += piece;
    }
    EXPECT_EQ(platform::SpooledJobBytes(printer_), expected.size());
    EXPECT_FALSE(testsupport::FileExists(target));
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_EQ(testsupport::ReadFile(target), expected);
    EXPECT_TRUE(FilesWith(TempPath(), "lumeno-spool").empty());
}

// Writes the pieces as one job to the target (a file, or a FIFO read meanwhile); what arrived.
std::string WriteJobTo(HANDLE printer, const std::string& target, bool fifo, const std::vector<std::string>& pieces)
{
    // The reading end is open before the job opens the writing one, so neither waits for the other.
    const int readEnd = fifo ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fifo && readEnd < 0) return "cannot open the FIFO";
    const std::u16string doc = u"report", out = platform::Widen(target);
    DOC_INFO_1W info{const_cast<LPWSTR>(doc.c_str()), const_cast<LPWSTR>(out.c_str()), nullptr};
    if (!StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&info))) {
        if (fifo) ::close(readEnd);
        return "cannot start the job";
    }
    std::string received;
    std::thread reader;
    if (fifo) {
        ::fcntl(readEnd, F_SETFL, 0);
        reader = std::thread([&] {
            char chunk[8192];
            for (ssize_t n; (n = ::read(readEnd, chunk, sizeof chunk)) > 0;) received.append(chunk, static_cast<size_t>(n));
        });
    }
    std::string expected;
    bool ok = true;
    for (const std::string& piece : pieces) {
        DWORD written = 0;
        ok = ok && WritePrinter(printer, const_cast<char*>(piece.data()), static_cast<DWORD>(piece.size()), &written) &&
             written == piece.size();
        expected += piece;
        if (ok && platform::SpooledJobBytes(printer) != expected.size()) return "wrong byte count after a write";
    }
    ok = ok ? EndDocPrinter(printer) == TRUE : (AbortPrinter(printer), false);
    if (fifo) {
        reader.join();
        ::close(readEnd);
    }
    if (!ok) return "the job failed";
    return fifo ? received : testsupport::ReadFile(target);
}

// Writes of every size at every offset: large ones go out up to a 64 KiB boundary of the file
// and leave the rest waiting behind the small ones; the bytes and their order must hold, for a
// spool file as for a FIFO written as the job goes.
TEST_F(SpoolJobTest, WritesOfAnySizeKeepTheirBytesInOrder)
{
    const struct {
        const char* what;
        std::vector<size_t> sizes;
    } cases[] = {
        {"a large write that reaches no boundary waits whole", {40000}},
        {"exactly one boundary", {65536}},
        {"small, then a large one ending on a boundary, then one more block", {100, 65436, 65536}},
        {"large writes that cross boundaries in their middle", {1, 40000, 40000, 40000, 70001}},
        {"a write of several blocks after small ones, then small ones", {7, 300 * 1024 + 3, 5, 9}},
        {"waiting rests and small writes fill the buffer", {65535, 32768, 200000, 100, 255000, 33000}},
    };
    UsePort(TempPath() + "/unused.prn");
    const std::string pattern = Pattern(1 << 20);
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        std::string expected;
        for (const size_t size : c.sizes) {
            pieces.push_back(pattern.substr(expected.size() % 4099, size));
            expected += pieces.back();
        }
        for (const bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fifo ? " (FIFO)" : " (file)"));
            const std::string target = TempPath() + (fifo ? "/pipe" : "/out.prn");
            std::filesystem::remove(target);
            if (fifo) {
                ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            }
            const std::string received = WriteJobTo(printer_, target, fifo, pieces);
            EXPECT_EQ(received.size(), expected.size()) << received.substr(0, 40);
            EXPECT_TRUE(received == expected);
        }
    }
}

TEST_F(SpoolJobTest, TheDocumentsOutputFileWinsOverThePort)
{
    const std::string port = TempPath() + "/port.prn", chosen = TempPath() + "/chosen.prn";
    UsePort(port);
    ASSERT_NE(Start(chosen), 0u);
    ASSERT_TRUE(Write("job"));
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_EQ(testsupport::ReadFile(chosen), "job");
    EXPECT_FALSE(testsupport::FileExists(port));
}

TEST_F(SpoolJobTest, AnAbortedJobLeavesTheOldOutputAndNoSpoolFile)
{
    const std::string target = TempPath() + "/out.prn";
    testsupport::WriteFile(target, "the last job");
    UsePort(target);
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write(Pattern(4096)));
    ASSERT_TRUE(AbortPrinter(printer_));
    EXPECT_EQ(testsupport::ReadFile(target), "the last job");
    EXPECT_TRUE(FilesWith(TempPath(), "lumeno-spool").empty());
    EXPECT_FALSE(Write("more"));
    EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
}

TEST_F(SpoolJobTest, CallsOutOfOrderAreRefused)
{
    UsePort(TempPath() + "/out.prn");
    std::u16string doc = u"d";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    auto* docInfo = reinterpret_cast<BYTE*>(&info);
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call succeeded
        DWORD error;
    } cases[] = {
        {"write without a job", [&] { return Write("x"); }, ERROR_SPL_NO_STARTDOC},
        {"page without a job", [&] { return StartPagePrinter(printer_) != FALSE; }, ERROR_SPL_NO_STARTDOC},
        {"end without a job", [&] { return EndDocPrinter(printer_) != FALSE; }, ERROR_SPL_NO_STARTDOC},
        {"abort without a job", [&] { return AbortPrinter(printer_) != FALSE; }, ERROR_SPL_NO_STARTDOC},
        {"document level 2", [&] { return StartDocPrinterW(printer_, 2, docInfo) != 0; }, ERROR_INVALID_LEVEL},
        {"no document", [&] { return StartDocPrinterW(printer_, 1, nullptr) != 0; }, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
    }
    // One job at a time per handle; the one open is not disturbed by a second start.
    ASSERT_NE(Start(), 0u);
    EXPECT_EQ(StartDocPrinterW(printer_, 1, docInfo), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
    DWORD written = 0;
    EXPECT_FALSE(WritePrinter(printer_, nullptr, 5, &written));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(Write("still open"));
    EXPECT_TRUE(EndDocPrinter(printer_));
    EXPECT_EQ(testsupport::ReadFile(TempPath() + "/out.prn"), "still open");
}

TEST_F(SpoolJobTest, TheOpenJobIsDescribed)
{
    UsePort(TempPath() + "/out.prn");
    const DWORD id = Start();
    ASSERT_NE(id, 0u);
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(printer_, id, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetJobW(printer_, id, 1, buffer.data(), needed, &needed));
    const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(job->JobId, id);
    EXPECT_EQ(Text(job->pPrinterName), "P");
    EXPECT_EQ(Text(job->pDocument), "report");
    EXPECT_EQ(Text(job->pDatatype), "RAW");
    EXPECT_EQ(Text(job->pUserName), getpwuid(geteuid())->pw_name);
    EXPECT_EQ(Text(job->pMachineName).rfind("\\\\", 0), 0u);
    EXPECT_FALSE(GetJobW(printer_, id + 1, 1, buffer.data(), needed, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetJobW(printer_, id, 2, buffer.data(), needed, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_FALSE(GetJobW(printer_, id, 1, buffer.data(), needed, &needed));
}

// A loopback port that was free a moment ago and that nobody listens on.
int ClosedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST_F(SpoolJobTest, ASocketNobodyListensOnFailsTheJobAndDropsItsSpoolFile)
{
    UsePort("socket://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "?timeout=5");
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write("job"));
    EXPECT_FALSE(EndDocPrinter(printer_));
    EXPECT_EQ(GetLastError(), ERROR_BAD_NET_NAME);
    EXPECT_TRUE(FilesWith(StoreRoot() + "/spool", ".spl").empty());
}

TEST_F(SpoolJobTest, AFullDeviceFailsTheJobWithTheReason)
{
    UsePort("/dev/full");
    ASSERT_NE(Start(), 0u);
    EXPECT_FALSE(Write(Pattern(300 * 1024)));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // The job stays failed: later writes and its end say so.
    EXPECT_FALSE(Write("x"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(EndDocPrinter(printer_));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
}

}  // namespace
