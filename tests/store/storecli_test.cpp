// What lumeno does with a store it cannot trust, with detections the printer answered only in
// part, and with the spool files of jobs that were killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store.h"
#include "featurekeywordhex.h"
#include "processrun.h"
#include "snmpagent.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StoreCli : public testsupport::IsolatedTest {
protected:
    static void Sql(const std::string& sql, const std::string& blob = "")
    {
        platform::Store::Reset();
        {
            platform::Statement st(platform::Store::Get()->db(), sql.c_str());
            if (!blob.empty()) st.BindBlob(1, blob.data(), blob.size());
            ASSERT_TRUE(st.Run()) << sql;
        }
        platform::Store::Reset();
    }
    static void SetData(const std::string& printer, const std::string& value, const std::string& type,
                        const std::string& data)
    {
        const auto r = RunLumeno({"printer", "data", "set", printer, value, type, data});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // A printer data value as "printer data get" shows it.
    static std::string Data(const std::string& printer, const std::string& value)
    {
        return RunLumeno({"printer", "data", "get", printer, value}).out;
    }
};

TEST_F(StoreCli, DamagedSavedSettingsAreRefusedWithAClearError)
{
    // Proof and print keeps the job on the printer's disk: the sheet refuses it without one.
    ASSERT_EQ(RunLumeno({"settings", "set", "KTHardDisk", "True"}).status, 0);
    ASSERT_EQ(RunLumeno({"settings", "set", "$JobType", "Proof"}).status, 0);
    // The user's saved settings cut short, as a foreign writer or a bad disk might leave them.
    Sql("UPDATE user_devmodes SET devmode=substr(devmode, 1, 300)");
    const std::string job = TempPath() + "/job.prn";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"settings", "show"}, {"settings", "get", "$JobType"}, {"settings", "set", "$JobType", "Normal"},
          {"print", "--output", job}}) {
        const auto r = RunLumeno(command);
        EXPECT_EQ(r.status, 1) << command[0] << " " << command[1] << ": " << r.err;
        EXPECT_TRUE(Has(r.err, "saved settings of \"Lumeno 4100DN\" are damaged")) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(job));
    ASSERT_EQ(RunLumeno({"settings", "reset"}).status, 0);
    EXPECT_EQ(RunLumeno({"settings", "get", "$JobType"}).out, "Normal\n") << "the printer's defaults apply again";
}

TEST_F(StoreCli, BrokenStoreIsReportedByPrinterList)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "P"}).status, 0);
    Sql("UPDATE printers SET devmode=?", std::string(100, '\x01'));
    auto r = RunLumeno({"printer", "list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "cannot list the printers: the store holds a damaged record")) << r.err;
    r = RunLumeno({"printer", "show", "P"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "damaged record")) << r.err;
    EXPECT_EQ(RunLumeno({"printer", "delete", "P"}).status, 0) << "a damaged printer can be removed";
    EXPECT_EQ(RunLumeno({"printer", "list"}).status, 0);

    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(StoreRoot() + "/store.db" + suffix);
    testsupport::WriteFile(StoreRoot() + "/store.db", std::string(4096, 'x'));
    r = RunLumeno({"printer", "list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "the store cannot be opened")) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(StoreCli, FeatureKeywordLongerThanItsSizeKeepsEveryRecord)
{
    // A crash between the list and its size, by an older writer, left a size too small.
    ASSERT_EQ(RunLumeno({"printer", "add", "U", "--port", "USB001"}).status, 0);
    SetData("U", "FeatureKeywordSize", "dword", "12");
    SetData("U", "LM_InputTray", "dword", "3");
    SetData("U", "LM_DuplexModule", "binary", "0000");
    SetData("U", "LM_MemorySizeInMByte", "dword", "512");
    SetData("U", "LM_HardDisk", "binary", "0100");
    const auto r = RunLumeno({"printer", "detect-options", "U", "--apply"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string list = Data("U", "FeatureKeyword");
    EXPECT_TRUE(Has(list, testsupport::FeatureKeywordRecordHex("QNFaxModule", "False"))) << "records beyond the stale size stay";
    EXPECT_TRUE(Has(list, testsupport::FeatureKeywordRecordHex("QNSelectID", "UserID_AccountID")));
    EXPECT_TRUE(Has(list, testsupport::FeatureKeywordRecordHex("QNPaperTrayConfiguration", "1TrayModule")));
    // The size is repaired by the write.
    const std::string marker = "REG_BINARY    ";
    const size_t at = list.find(marker);
    ASSERT_NE(at, std::string::npos) << list;
    const size_t bytes = (list.size() - at - marker.size() - 1) / 2;
    char size[48];
    std::snprintf(size, sizeof size, "REG_DWORD    0x%zx\n", bytes);
    EXPECT_TRUE(Has(Data("U", "FeatureKeywordSize"), size)) << Data("U", "FeatureKeywordSize") << " for " << bytes;
}

// A printer whose agent answers the first request (the device check) and then goes silent: the
// first query of its private subtree runs a script that stops the agent.
TEST_F(StoreCli, DetectionOfAnAgentThatFallsSilentStoresNothing)
{
    const std::string script = TempPath() + "/fall-silent";
    const std::string pidFile = TempPath() + "/agent.pid";
    testsupport::WriteFile(script, "#!/bin/sh\necho $PPID > " + pidFile + "\nkill -STOP $PPID\n");
    chmod(script.c_str(), 0755);
    testsupport::SnmpAgentConfig config;
    config.extraLines = {"pass .1.3.6.1.4.1.47301.8.62.1.19.4.33 " + script};
    testsupport::SnmpAgent agent(config);
    ASSERT_TRUE(agent.running()) << agent.error();
    ASSERT_EQ(RunLumeno({"printer", "add", "Net", "--port", "IP_" + agent.address()}).status, 0);
    const std::string before = Data("Net", "FeatureKeyword");
    const auto r = RunLumeno({"printer", "detect-options", "Net", "--apply"});
    // Let the agent go on, so that it can be stopped.
    const std::string pid = testsupport::ReadFile(pidFile);
    if (!pid.empty()) kill(std::stoi(pid), SIGCONT);
    ASSERT_FALSE(pid.empty()) << "the agent was never asked for its private subtree";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "nothing stored")) << r.err;
    EXPECT_EQ(Data("Net", "FeatureKeyword"), before);
    EXPECT_FALSE(Has(r.out, "False")) << "no guessed values: " << r.out;
}

TEST_F(StoreCli, SpoolFileOfAKilledPrintIsRemovedByTheNextPrint)
{
    // A document long enough that the print is still writing when it is killed.
    std::string document = "%!PS-Adobe-3.0\n%%Pages: 20000\n%%EndComments\n";
    for (int page = 1; page <= 20000; ++page)
        document += "%%Page: " + std::to_string(page) + " " + std::to_string(page) +
                    "\n/Helvetica findfont 12 scalefont setfont 72 720 moveto (page) show showpage\n";
    document += "%%EOF\n";
    const std::string input = TempPath() + "/long.ps";
    testsupport::WriteFile(input, document);
    const std::string dir = TempPath() + "/out";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(RunLumeno({"settings", "get", "$JobType"}).status, 0);  // the default printer is installed

    auto spoolFiles = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (Has(entry.path().filename().string(), ".lumeno-spool-")) found.push_back(entry.path());
        return found;
    };
    const int pid = testsupport::StartLumeno({"print", "--output", dir + "/first.prn", input});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (spoolFiles().empty() && std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::vector<std::string> leftovers = spoolFiles();
    ASSERT_EQ(leftovers.size(), 1u) << "the print ended before it could be killed";

    const auto r = RunLumeno({"print", "--output", dir + "/second.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(spoolFiles().empty()) << "the leftover is gone";
    struct stat st{};
    ASSERT_EQ(stat((dir + "/second.prn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/first.prn"));
}

}  // namespace
