// Several lumeno processes writing one printer's settings at once: every write they were told
// succeeded is there to read back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

constexpr auto kRunTime = std::chrono::seconds(10);

// Each process owns one private setting and one installable option of the shared printer; the
// first private setting is an item of the sheet's tree, so its writes go through the sheet.
struct Owner {
    const char* setting;
    const char* option;
    std::vector<std::string> choices;
};
const Owner kOwners[] = {
    {"$SeparatorLocation1", "QNOutputOptions", {"FinisherTypeA", "FinisherTypeB", "Finisher2Holes", "None"}},
    {"$IntUserPtWidth", "QNSelectID", {"UserID", "AccountID", "None"}},
    {"$IntUserPtHeight", "QNMinDigitPasscode", {"5", "6", "7", "8", "4"}},
    {"$SeparatorLocation2", "InstalledMemory", {"512Meg", "768Meg", "1280Meg", "256Meg"}},
};

// What one process saw: its acknowledged writes, and any read-back that disagreed.
struct Outcome {
    int writes = 0;
    std::vector<std::string> problems;
    std::string setting, option;  // the last acknowledged values
};

std::string Get(const std::string& keyword)
{
    const auto r = RunLumeno({"settings", "get", "--printer", "Shared", keyword});
    return r.status == 0 && !r.out.empty() ? r.out.substr(0, r.out.size() - 1) : "(failed: " + r.err + ")";
}

void Work(const Owner& owner, std::chrono::steady_clock::time_point end, Outcome* outcome)
{
    outcome->setting = "0";
    outcome->option = Get(owner.option);
    for (int step = 1; std::chrono::steady_clock::now() < end; ++step) {
        // What this process wrote last must still be there, whatever the others wrote since.
        for (const auto& [keyword, expected] : {std::pair<std::string, std::string>{owner.setting, outcome->setting},
                                                {owner.option, outcome->option}}) {
            const std::string seen = Get(keyword);
            if (seen != expected) outcome->problems.push_back(keyword + " reads " + seen + ", not " + expected);
        }
        const std::string value = std::to_string(step);
        const auto set = RunLumeno({"settings", "set", "--printer", "Shared", owner.setting, value});
        if (set.status != 0) outcome->problems.push_back(std::string(owner.setting) + " not written: " + set.err);
        else outcome->setting = value, ++outcome->writes;
        const std::string& choice = owner.choices[static_cast<size_t>(step) % owner.choices.size()];
        const auto opt = RunLumeno({"settings", "set", "--printer", "Shared", owner.option, choice});
        if (opt.status != 0) outcome->problems.push_back(std::string(owner.option) + " not written: " + opt.err);
        else outcome->option = choice, ++outcome->writes;
    }
}

class StoreConcurrency : public testsupport::IsolatedTest {};

TEST_F(StoreConcurrency, FourProcessesWritingOnePrinterLoseNothing)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "Shared"}).status, 0);
    std::vector<Outcome> outcomes(std::size(kOwners));
    std::vector<std::thread> workers;
    const auto end = std::chrono::steady_clock::now() + kRunTime;
    for (size_t i = 0; i < std::size(kOwners); ++i) workers.emplace_back(Work, std::cref(kOwners[i]), end, &outcomes[i]);
    for (std::thread& t : workers) t.join();
    int writes = 0;
    for (const Outcome& o : outcomes) writes += o.writes;
    RecordProperty("acknowledged writes", writes);
    for (size_t i = 0; i < std::size(kOwners); ++i) {
        SCOPED_TRACE(kOwners[i].setting);
        EXPECT_GT(outcomes[i].writes, 0);
        for (const std::string& problem : outcomes[i].problems) ADD_FAILURE() << problem;
        EXPECT_EQ(Get(kOwners[i].setting), outcomes[i].setting);
        EXPECT_EQ(Get(kOwners[i].option), outcomes[i].option);
    }
}

TEST_F(StoreConcurrency, FirstUseOfAnEmptyStoreBySeveralProcesses)
{
    // The embedded default printer is installed by whichever process comes first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string root = TempPath() + "/root" + std::to_string(round);
        setenv("LUMENO_ROOT", root.c_str(), 1);
        std::vector<testsupport::ProcessResult> results(4);
        std::vector<std::thread> processes;
        for (size_t i = 0; i < results.size(); ++i)
            processes.emplace_back([&, i] {
                results[i] = RunLumeno({"print", "--output", root + "-job" + std::to_string(i) + ".prn"});
            });
        for (std::thread& t : processes) t.join();
        for (const auto& r : results) EXPECT_EQ(r.status, 0) << r.err;
        const auto list = RunLumeno({"printer", "list"});
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out.find("Lumeno 4100DN"), 0u) << list.out;
        EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;
    }
}

}  // namespace
