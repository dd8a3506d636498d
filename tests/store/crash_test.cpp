// lumeno killed at random moments while it writes the store: afterwards the store passes
// SQLite's integrity check, every value is either the old or the new one, and a printer is
// either installed whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/errors.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/wstring.h"
#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;
using Records = std::map<std::string, std::string>;

constexpr int kKills = 8;  // per command

class StoreCrash : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        const unsigned seed = std::random_device{}();
        random_.seed(seed);
        // The seed is printed and written into the test report, so the kill moments of a failing
        // run can be traced.
        RecordProperty("seed", static_cast<int>(seed));
        std::printf("random seed %u\n", seed);
    }

    // Runs the command once to its end and answers how long it took.
    static std::chrono::microseconds Time(const std::vector<std::string>& args)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }
    // Starts the command and kills it at a random moment of its usual run time.
    void RunAndKill(const std::vector<std::string>& args, std::chrono::microseconds usual)
    {
        // The kill moment is drawn uniformly from zero to 110% of the measured run time, so some
        // kills land after the command has already finished. For example, a usual time of 20000 µs
        // gives moments from 0 to 22000 µs.
        std::uniform_int_distribution<long long> moment(0, usual.count() * 11 / 10);
        const int pid = testsupport::StartLumeno(args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random_)));
        // SIGKILL cannot be caught, so the command gets no chance to finish or roll back its
        // write. Reaping the child with waitpid ensures it is gone before the store is inspected.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // Reset drops this process's cached store connection. The next Get then opens the file
        // fresh and sees only what the killed process left on disk.
        platform::Store::Reset();  // look at the store as a new process would
    }
    static void ExpectIntegrity()
    {
        // SQLite's integrity_check answers a single row reading "ok" when it finds no damage. Any
        // other first row fails the expectation.
        platform::Statement check(platform::Store::Get()->db(), "PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
    }
    static HANDLE Open(const std::string& name)
    {
        HANDLE h = nullptr;
        std::u16string wide = platform::Widen(name);
        return OpenPrinterW(wide.data(), &h, nullptr) ? h : nullptr;
    }
    static std::set<std::string> ValueNames(HANDLE h)
    {
        std::set<std::string> names;
        // Value indices are walked from zero until EnumPrinterDataW returns anything other than
        // ERROR_SUCCESS. Only the names are collected; the data buffer exists only to satisfy the
        // call.
        for (DWORD i = 0;; ++i) {
            WCHAR name[512];
            DWORD cbName = 0, type = 0, cbData = 0;
            BYTE data[4096];
            if (EnumPrinterDataW(h, i, name, sizeof name, &cbName, &type, data, sizeof data, &cbData) != ERROR_SUCCESS)
                break;
            names.insert(platform::Narrow(name));
        }
        return names;
    }
    static bool HasDefaultDevMode(HANDLE h)
    {
        DWORD needed = 0;
        // This first call passes no buffer and only learns the size of the level-8 data.
        GetPrinterW(h, 8, nullptr, 0, &needed);
        // The buffer is never empty, so data() points at real storage even when needed is zero.
        std::vector<BYTE> buffer(needed ? needed : 1);
        // A needed size of zero means there is no default DEVMODE at all, and the function answers
        // false without a second call.
        return needed && GetPrinterW(h, 8, buffer.data(), needed, &needed) &&
               reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pDevMode != nullptr;
    }
    // FeatureKeyword as keyword -> option; fails the test when its size disagrees with it.
    static Records FeatureKeywords(HANDLE h)
    {
        DWORD type = 0, needed = 0, size = 0;
        // This call passes a null buffer only to learn how many bytes the FeatureKeyword value
        // holds.
        GetPrinterDataW(h, u"FeatureKeyword", &type, nullptr, 0, &needed);
        std::vector<BYTE> data(needed);
        EXPECT_EQ(GetPrinterDataW(h, u"FeatureKeyword", &type, data.data(), needed, &needed), ERROR_SUCCESS);
        EXPECT_EQ(GetPrinterDataW(h, u"FeatureKeywordSize", &type, reinterpret_cast<BYTE*>(&size), 4, &needed),
                  ERROR_SUCCESS);
        // FeatureKeywordSize must equal the byte count of the list itself. A crash between writing
        // the two values would show up here as a mismatch.
        EXPECT_EQ(size, data.size()) << "FeatureKeywordSize and the list disagree";
        Records records;
        const std::string text(data.begin(), data.end());
        for (size_t pos = 0; pos < text.size() && text[pos] != '\0';) {
            const size_t keyEnd = text.find('\0', pos);
            const size_t optionEnd = text.find('\0', keyEnd + 1);
            if (optionEnd == std::string::npos) break;
            records[text.substr(pos, keyEnd - pos)] = text.substr(keyEnd + 1, optionEnd - keyEnd - 1);
            pos = optionEnd + 2;
        }
        return records;
    }
    static std::string Get(const std::string& printer, const std::string& keyword)
    {
        const auto r = RunLumeno({"settings", "get", "--printer", printer, keyword});
        return r.status == 0 ? r.out : "(failed: " + r.err + ")";
    }

    std::mt19937 random_;
};

TEST_F(StoreCrash, KilledPrinterAddLeavesThePrinterWholeOrAbsent)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "Reference"}).status, 0);
    HANDLE reference = Open("Reference");
    ASSERT_NE(reference, nullptr);
    // The value names of a printer whose add ran to completion are the standard that every
    // surviving victim must match.
    const std::set<std::string> whole = ValueNames(reference);
    ClosePrinter(reference);
    // The run is timed under a third name, so "Victim" does not exist when the loop begins.
    const auto usual = Time({"printer", "add", "Timed"});

    int installed = 0;
    for (int i = 0; i < kKills; ++i) {
        RunAndKill({"printer", "add", "Victim"}, usual);
        ExpectIntegrity();
        HANDLE h = Open("Victim");
        // An absent printer is acceptable only if a fresh add then succeeds. That shows the killed
        // run left no partial rows that would block it.
        if (!h) {
            const auto again = RunLumeno({"printer", "add", "Victim"});
            EXPECT_EQ(again.status, 0) << "an absent printer can be added: " << again.err;
        } else {
            ++installed;
            EXPECT_EQ(ValueNames(h), whole) << "a half-installed printer";
            EXPECT_TRUE(HasDefaultDevMode(h));
            FeatureKeywords(h);
            ClosePrinter(h);
        }
        // Deleting the printer returns each round to the same starting point, with "Victim"
        // absent.
        ASSERT_EQ(RunLumeno({"printer", "delete", "Victim"}).status, 0);
    }
    // The count shows how many kills landed after the add had committed, i.e. how often each
    // branch was exercised.
    RecordProperty("installed before the kill", installed);
}

TEST_F(StoreCrash, KilledSettingsSetLeavesTheOldOrTheNewValue)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "P"}).status, 0);
    // Timing this command also stores 1 for $SeparatorLocation1, which is why the tracked value
    // starts at 1.
    const auto usual = Time({"settings", "set", "--printer", "P", "$SeparatorLocation1", "1"});
    const std::vector<std::string> outputs = {"None", "FinisherTypeA", "FinisherTypeB"};
    int time = 1;
    std::string output = Get("P", "QNOutputOptions");
    ASSERT_EQ(output, "None\n");
    // The trailing newline is stripped from the get output, leaving "None".
    output.pop_back();
    for (int i = 0; i < kKills; ++i) {
        // "$" settings live in the user's DEVMODE, installable options in FeatureKeyword.
        const bool privateSetting = i % 2 == 0;
        const std::string keyword = privateSetting ? "$SeparatorLocation1" : "QNOutputOptions";
        const std::string before = privateSetting ? std::to_string(time) : output;
        // Odd rounds cycle through the outputs by i % 3. Rounds 1, 3, 5 and 7 write FinisherTypeA,
        // None, FinisherTypeB and FinisherTypeA.
        const std::string after = privateSetting ? std::to_string(time + 1) : outputs[static_cast<size_t>(i) % 3];
        RunAndKill({"settings", "set", "--printer", "P", keyword, after}, usual);
        ExpectIntegrity();
        const std::string seen = Get("P", keyword);
        EXPECT_TRUE(seen == before + "\n" || seen == after + "\n") << keyword << " reads " << seen;
        // Whichever value survived becomes the "before" of the next round of the same kind.
        if (privateSetting) time = std::stoi(seen);
        else output = seen.substr(0, seen.size() - 1);
        HANDLE h = Open("P");
        ASSERT_NE(h, nullptr);
        // Reading FeatureKeyword also checks that the list still agrees with its size after every
        // kill.
        FeatureKeywords(h);
        ClosePrinter(h);
    }
}

TEST_F(StoreCrash, KilledDetectionApplyStoresAllOrNothing)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "U", "--port", "USB001"}).status, 0);
    // Each call writes the values a detection reads, one "printer data set" command per value.
    auto setStatus = [](int trays, int duplex) {
        for (const auto& [name, type, data] : {std::tuple<std::string, std::string, std::string>{"LM_InputTray", "dword", std::to_string(trays)},
                                               {"LM_DuplexModule", "binary", duplex ? "0100" : "0000"},
                                               {"LM_MemorySizeInMByte", "dword", "512"},
                                               {"LM_HardDisk", "binary", "0000"},
                                               {"LM_RamDisk", "binary", "0000"}})
            ASSERT_EQ(RunLumeno({"printer", "data", "set", "U", name, type, data}).status, 0);
    };
    setStatus(1, 1);
    // Timing the first detection also stores its result, with one tray and duplex, as the
    // baseline.
    const auto usual = Time({"printer", "detect-options", "U", "--apply"});
    HANDLE h = Open("U");
    ASSERT_NE(h, nullptr);
    // The fax record is one that the alternating status never changes. It must exist and keep its
    // value through every kill.
    const std::string fax = FeatureKeywords(h)["QNFaxModule"];
    ClosePrinter(h);
    ASSERT_FALSE(fax.empty());
    bool threeTrays = false;
    for (int i = 0; i < kKills; ++i) {
        // The new detection differs from the stored one in two options at once.
        setStatus(threeTrays ? 1 : 3, threeTrays ? 1 : 0);
        RunAndKill({"printer", "detect-options", "U", "--apply"}, usual);
        ExpectIntegrity();
        h = Open("U");
        ASSERT_NE(h, nullptr);
        Records records = FeatureKeywords(h);
        ClosePrinter(h);
        const bool oldOnes = records["QNPaperTrayConfiguration"] == (threeTrays ? "1TrayModule" : "None") &&
                             records["QNDuplexOption"] == (threeTrays ? "False" : "True");
        const bool newOnes = records["QNPaperTrayConfiguration"] == (threeTrays ? "None" : "1TrayModule") &&
                             records["QNDuplexOption"] == (threeTrays ? "True" : "False");
        EXPECT_TRUE(oldOnes || newOnes) << records["QNPaperTrayConfiguration"] << " " << records["QNDuplexOption"];
        EXPECT_EQ(records["QNFaxModule"], fax) << "records nobody detected stay";
        // The flag flips only when the new detection was stored, so the next round always differs
        // from what is stored.
        if (newOnes) threeTrays = !threeTrays;
    }
}

}  // namespace
