// The printer, settings and preconfig commands.
#include <gtest/gtest.h>

#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

class SettingsCli : public testsupport::IsolatedTest {};

TEST_F(SettingsCli, PrinterAndSettings)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100N"}).status, 0);
    EXPECT_NE(RunLumeno({"printer", "list"}).out.find("Lumeno 4100N PS"), std::string::npos);
    EXPECT_EQ(RunLumeno({"printer", "add", "P"}).status, 1);
    EXPECT_EQ(RunLumeno({"printer", "data", "set", "P", "Printer Bidi\\BidiLink", "dword", "1"}).status, 0);
    EXPECT_NE(RunLumeno({"printer", "data", "get", "P", "Printer Bidi\\BidiLink"}).out.find("0x1"), std::string::npos);
    // Proof and print keeps the job on the printer's disk: the sheet refuses it without one.
    ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "KTHardDisk", "True"}).status, 0);
    EXPECT_EQ(RunLumeno({"settings", "set", "--printer", "P", "$JobType", "Proof"}).status, 0);
    EXPECT_EQ(RunLumeno({"settings", "get", "--printer", "P", "$JobType"}).out, "Proof\n");
    EXPECT_EQ(RunLumeno({"settings", "set", "--printer", "P", "$JobType", "proof"}).status, 1);
    EXPECT_EQ(RunLumeno({"settings", "set", "--printer", "P", "KTColorMode", "Black"}).status, 0);
    EXPECT_EQ(RunLumeno({"settings", "get", "--printer", "P", "KTColorMode"}).out, "Black\n");
    EXPECT_EQ(RunLumeno({"settings", "get", "--printer", "P", "KTDuplexOption"}).out, "False\n");
    EXPECT_EQ(RunLumeno({"settings", "get", "--printer", "Q", "$JobType"}).status, 1);
    EXPECT_EQ(RunLumeno({"settings", "get", "$JobType"}).out, "Normal\n");  // the default printer
    EXPECT_NE(RunLumeno({"settings", "show"}).out.find("$MarginShift"), std::string::npos);
    EXPECT_EQ(RunLumeno({"preconfig", "show"}).status, 0);
    EXPECT_EQ(RunLumeno({"printer", "delete", "P"}).status, 0);
}

// Host options of every stored length keep the private record behind them readable.
TEST_F(SettingsCli, StoredFeaturesOfAnyLengthKeepTheRecordReadable)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "P"}).status, 0);
    // Proof and print keeps the job on the printer's disk: the sheet refuses it without one.
    ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "KTHardDisk", "True"}).status, 0);
    ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "$JobType", "Proof"}).status, 0);
    const char* const features[][2] = {
        {"Duplex", "DuplexTumble"}, {"MediaType", "Plain"}, {"InputSlot", "Tray2"}, {"%PageOrder", "BackToFront"}};
    for (const auto& [keyword, option] : features) {
        SCOPED_TRACE(keyword);
        const auto set = RunLumeno({"settings", "set", "--printer", "P", keyword, option});
        ASSERT_EQ(set.status, 0) << set.err;
        const auto get = RunLumeno({"settings", "get", "--printer", "P", keyword});
        EXPECT_EQ(get.out, std::string(option) + "\n") << get.err;
        const auto jobType = RunLumeno({"settings", "get", "--printer", "P", "$JobType"});
        EXPECT_EQ(jobType.out, "Proof\n") << jobType.err;
    }
}

// Host options of any length before the private record: every setting stays readable and the
// printer prints (the record behind an odd-sized host area was read misaligned).
TEST_F(SettingsCli, HostOptionsOfAnyLengthKeepThePrivateRecord)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "P"}).status, 0);
    // Proof and print keeps the job on the printer's disk: the sheet refuses it without one.
    ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "KTHardDisk", "True"}).status, 0);
    ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "$JobType", "Proof"}).status, 0);
    for (const char* orientation : {"Landscape", "Portrait", "RotatedLandscape"}) {
        SCOPED_TRACE(orientation);
        ASSERT_EQ(RunLumeno({"settings", "set", "--printer", "P", "%Orientation", orientation}).status, 0);
        const auto get = RunLumeno({"settings", "get", "--printer", "P", "%Orientation"});
        EXPECT_EQ(get.out, std::string(orientation) + "\n") << get.err;
        EXPECT_EQ(RunLumeno({"settings", "get", "--printer", "P", "$JobType"}).out, "Proof\n");
        const auto print = RunLumeno({"print", "-P", "P", "--output", TempPath() + "/job.prn"});
        EXPECT_EQ(print.status, 0) << print.err;
    }
}

}  // namespace
