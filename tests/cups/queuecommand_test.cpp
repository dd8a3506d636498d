// `lumeno printer add NAME --port PORT --cups`: the printer becomes a CUPS queue of the
// private scheduler, whose jobs reach the printer's raw port (a loopback listener here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cupsqueue.h"
#include "cli.h"
#include "jobtimes.h"
#include "privatecupsd.h"
#include "processrun.h"
#include "rawlistener.h"
#include "simulatedprinter.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

// A printer port and the device URI its queue gets.
struct UriCase {
    const char* port;
    // A null URI means CupsDeviceUri must throw Failure.
    const char* uri;  // null: refused
};

// Failure messages show a case by its port.
void PrintTo(const UriCase& c, std::ostream* os) { *os << c.port; }

class DeviceUriTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(DeviceUriTest, PortBecomesTheQueuesDevice)
{
    const UriCase& c = GetParam();
    if (c.uri)
        EXPECT_EQ(lumeno::CupsDeviceUri(c.port), c.uri);
    else
        EXPECT_THROW(lumeno::CupsDeviceUri(c.port), lumeno::Failure);
}

INSTANTIATE_TEST_SUITE_P(Ports, DeviceUriTest,
                         ::testing::Values(UriCase{"socket://10.0.0.5", "socket://10.0.0.5"},
                                           UriCase{"socket://10.0.0.5:9101", "socket://10.0.0.5:9101"},
                                           UriCase{"IP_10.0.0.5", "socket://10.0.0.5:9100"},
                                           UriCase{"IP_127.0.0.1:16161", "socket://127.0.0.1:9100"},
                                           UriCase{"/var/spool/job.prn", "file:///var/spool/job.prn"},
                                           UriCase{"FILE:/var/spool/job.prn", "file:///var/spool/job.prn"},
                                           UriCase{"FILE:", nullptr}, UriCase{"LPT1:", nullptr}, UriCase{"IP_", nullptr}));

class QueueCommandTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ASSERT_TRUE(cupsd_.Running());
        // Set before every test so that the lpadmin the command runs, and cupsd_.Client, both
        // reach the private scheduler.
        cupsd_.PointClientsHere();
    }
    cupstest::PrivateCupsd cupsd_;
};

TEST_F(QueueCommandTest, QueueDeliversTheJobLumenoPrintMakesToTheRawPort)
{
    // Accepts a single connection on a kernel-chosen loopback port, reading it on its own thread.
    cupstest::RawListener printer;
    const std::string uri = "socket://127.0.0.1:" + std::to_string(printer.port());
    const auto add = RunLumeno({"printer", "add", "Office", "--port", uri, "--cups"});
    ASSERT_EQ(add.status, 0) << add.err;
    // The output has to contain the lpadmin command line with the listener's URI.
    EXPECT_NE(add.out.find("lpadmin -p Office -E -v " + uri + " -P "), std::string::npos) << add.out;
    const std::string document = testsupport::SourceDir() + "/data/samples/sample.ps";
    const auto lp = cupsd_.Client("lp", {"-d", "Office", "-o", "number-up=2", document});
    ASSERT_EQ(lp.status, 0) << lp.err;
    EXPECT_EQ(cupsd_.WaitForJob(cupstest::RequestId(lp.out)), "completed");
    // Received joins the reader, so it blocks until the backend closes the connection or the
    // accept timeout ends.
    const std::string arrived = printer.Received();

    const std::string expected = TempPath() + "/expected.prn";
    // lp's number-up=2 matches %PagePerSheet=2 for print; both jobs pass through MaskJobTimes
    // before they are compared.
    ASSERT_EQ(RunLumeno({"print", "-o", "%PagePerSheet=2", "--output", expected, document}).status, 0);
    EXPECT_EQ(testsupport::MaskJobTimes(arrived), testsupport::MaskJobTimes(testsupport::ReadFile(expected)));
}

TEST_F(QueueCommandTest, DetectedOptionsBecomeTheQueuesInstallableOptions)
{
    // The simulated printer reports no duplex unit, so detection must pass QNDuplexOption=False to
    // lpadmin, and lpoptions marks False as the default with "*".
    testsupport::SimulatedPrinter simulated({"--duplex", "no", "--trays", "2"});
    ASSERT_TRUE(simulated.running()) << simulated.error();
    const auto add = RunLumeno({"printer", "add", "Office", "--port", simulated.PortName(), "--cups", "--detect"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_NE(add.out.find("-o QNDuplexOption=False"), std::string::npos) << add.out;
    const auto options = cupsd_.Client("lpoptions", {"-p", "Office", "-l"});
    EXPECT_NE(options.out.find("QNDuplexOption/Duplex Unit: *False True"), std::string::npos) << options.out;
}

// A name or port CUPS cannot take is refused before anything is stored.
TEST_F(QueueCommandTest, RefusedQueueLeavesNothingBehind)
{
    // "Front Desk" contains a space, and LPT1: has no device URI (as DeviceUriTest shows). Each
    // must exit with status 1, name the CUPS queue in its error, and leave no printer for show to
    // find.
    for (const auto& [name, port] : std::vector<std::pair<std::string, std::string>>{{"Front Desk", "socket://10.0.0.5"},
                                                                                      {"Office", "LPT1:"}}) {
        const auto add = RunLumeno({"printer", "add", name, "--port", port, "--cups"});
        EXPECT_EQ(add.status, 1) << name;
        EXPECT_NE(add.err.find("CUPS queue"), std::string::npos) << add.err;
        EXPECT_NE(RunLumeno({"printer", "show", name}).status, 0) << name;
    }
}

}  // namespace
