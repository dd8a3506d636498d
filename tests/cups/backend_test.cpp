// Our CUPS backend under the private scheduler: `lpinfo -v` lists the Lumeno printers the
// discovery finds, and a job reaches the printer's raw port while the printer's state and
// supplies, read over SNMP, become the queue's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobtimes.h"
#include "privatecupsd.h"
#include "processrun.h"
#include "rawlistener.h"
#include "snmpagent.h"
#include "tempdir.h"

namespace {

// A printer out of paper, with two toners at 40% and 75%.
testsupport::SnmpAgentConfig PrinterWithState()
{
    testsupport::SnmpAgentConfig config;
    config.values = {{"1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", "\"Lumeno 4100DN\""},
                     {"1.3.6.1.2.1.25.3.5.1.1.1", "integer", "3"},
                     {"1.3.6.1.2.1.25.3.5.1.2.1", "octet_str", "\"@\""},  // noPaper
                     {"1.3.6.1.2.1.43.11.1.1.6.1.1", "octet_str", "\"Cyan Toner\""},
                     {"1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "200"},
                     {"1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "80"},
                     {"1.3.6.1.2.1.43.11.1.1.6.1.2", "octet_str", "\"Black Toner\""},
                     {"1.3.6.1.2.1.43.11.1.1.8.1.2", "integer", "100"},
                     {"1.3.6.1.2.1.43.11.1.1.9.1.2", "integer", "75"}};
    return config;
}

class BackendTest : public testsupport::IsolatedTest {
protected:
    // Adds queue Q on our PPD with the lumeno:// device.
    void AddQueue(cupstest::PrivateCupsd& cupsd, const std::string& uri)
    {
        const auto r = cupsd.Client("lpadmin", {"-p", "Q", "-E", "-v", uri, "-P", testsupport::DriverDir() + "QN4100DN.PPD"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string Sample() const { return testsupport::SourceDir() + "/data/samples/sample.ps"; }
};

TEST_F(BackendTest, LpinfoListsTheLumenoPrintersDiscovered)
{
    testsupport::SnmpAgent printer(PrinterWithState());
    ASSERT_TRUE(printer.running()) << printer.error();
    cupstest::PrivateCupsd cupsd({"LUMENO_DISCOVERY " + printer.address()});
    ASSERT_TRUE(cupsd.Running());
    const auto r = cupsd.Client("lpinfo", {"-v"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("network lumeno://" + printer.address()), std::string::npos) << r.out << cupsd.ErrorLog();
    const auto l = cupsd.Client("lpinfo", {"-l", "-v"});
    EXPECT_NE(l.out.find("make-and-model = Tavoro Lumeno 4100DN"), std::string::npos) << l.out;
}

TEST_F(BackendTest, JobReachesTheRawPortAndThePrinterStateTheQueue)
{
    testsupport::SnmpAgent printer(PrinterWithState());
    ASSERT_TRUE(printer.running()) << printer.error();
    cupstest::RawListener raw;
    cupstest::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.Running());
    AddQueue(cupsd, "lumeno://" + printer.address() + "/?raw=" + std::to_string(raw.port()));
    const auto lp = cupsd.Client("lp", {"-d", "Q", Sample()});
    ASSERT_EQ(lp.status, 0) << lp.err;
    EXPECT_EQ(cupsd.WaitForJob(cupstest::RequestId(lp.out)), "completed") << cupsd.ErrorLog();

    const std::string expected = TempPath() + "/expected.prn";
    ASSERT_EQ(testsupport::RunLumeno({"print", "--output", expected, Sample()}).status, 0);
    EXPECT_EQ(testsupport::MaskJobTimes(raw.Received()), testsupport::MaskJobTimes(testsupport::ReadFile(expected)));
    EXPECT_EQ(cupsd.PrinterAttribute("Q", "marker-levels"), "40,75");
    EXPECT_EQ(cupsd.PrinterAttribute("Q", "marker-names"), "Cyan Toner,Black Toner");
    EXPECT_NE(cupsd.PrinterAttribute("Q", "printer-state-reasons").find("media-empty-error"), std::string::npos);
}

// A printer that answers neither SNMP nor on its raw port fails the job within its time limit,
// with the reason; the queue aborts the job instead of holding it.
TEST_F(BackendTest, SilentPrinterIsReportedNotWaitedFor)
{
    cupstest::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.Running());
    const std::string silent = std::to_string(testsupport::SnmpAgent::FreeUdpPort());
    const auto add = cupsd.Client("lpadmin", {"-p", "Q", "-E", "-v", "lumeno://127.0.0.1:" + silent + "/?raw=" + silent + "&timeout=2",
                                              "-P", testsupport::DriverDir() + "QN4100DN.PPD", "-o", "printer-error-policy=abort-job"});
    ASSERT_EQ(add.status, 0) << add.err << cupsd.ErrorLog();
    const auto lp = cupsd.Client("lp", {"-d", "Q", Sample()});
    ASSERT_EQ(lp.status, 0) << lp.err;
    EXPECT_EQ(cupsd.WaitForJob(cupstest::RequestId(lp.out)), "aborted");
    const std::string log = cupsd.ErrorLog();
    EXPECT_NE(log.find("does not answer SNMP; printing without its status"), std::string::npos);
    EXPECT_NE(log.find("the printer at 127.0.0.1:" + silent + " does not answer"), std::string::npos);
}

}  // namespace
