// The get-data facade as its caller reaches it: libdevlink.so loaded by path, its two exports
// looked up by name, requests to a real snmpd.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "devlink/facade/getdata.h"
#include "hostileagent.h"
#include "printeragent.h"
#include "sessiontesting.h"
#include "tempdir.h"

using namespace devlink;
using namespace devlinktest;

namespace {

using CreateGetData = IPmcGetData* (*)(long*);
using CreatePduList = IPmcPtrList<IPmsPdu>* (*)(long*);

// The agent and the library are loaded once per suite; each test gets a fresh IPmcGetData from the
// library's own creator, and TearDown releases it.
class FacadeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        agent_ = new testsupport::SnmpAgent(PrinterAgentConfig());
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not
        // partway through a test; RTLD_LOCAL keeps the library's symbols private, as for a caller
        // that loads it by path.
        library_ = dlopen((testsupport::DriverDir() + "libdevlink.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_) {
            // The exports are C++ functions looked up by their mangled names, so a change to their
            // signatures makes dlsym return null and SetUp fail.
            create_ = reinterpret_cast<CreateGetData>(dlsym(library_, "_Z19pmc_create_get_dataPl"));
            create_list_ = reinterpret_cast<CreatePduList>(dlsym(library_, "_Z19pms_create_pdu_listPl"));
        }
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        if (library_) dlclose(library_);
    }
    void SetUp() override
    {
        ASSERT_TRUE(agent_->running()) << agent_->error();
        // dlerror gives the reason dlopen failed.
        ASSERT_NE(library_, nullptr) << dlerror();
        ASSERT_NE(create_, nullptr);
        ASSERT_NE(create_list_, nullptr);
        // r starts at -1 so the assertion proves that create_ really wrote 0.
        long r = -1;
        data_ = create_(&r);
        ASSERT_EQ(r, 0);
    }
    void TearDown() override
    {
        if (data_) data_->release();
    }
    long OpenV1(long timeout = 1000) { return OpenV1At(static_cast<unsigned short>(agent_->port()), timeout); }
    // Lets a test aim the same facade at another port, such as a HostileAgent's.
    long OpenV1At(unsigned short port, long timeout = 1000)
    {
        // The second argument is the address kind; AddressKinds shows 1 for a dotted IPv4 address,
        // and a 0 there makes later requests fail.
        return data_->open("127.0.0.1", 1, port, 0, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, timeout, 1, 0);
    }
    long OpenV3(const char* user, long level, long auth, long priv, const char* auth_pass, const char* priv_pass)
    {
        return data_->open("127.0.0.1", 1, static_cast<unsigned short>(agent_->port()), 2, user, level, auth, priv,
                           auth_pass, priv_pass, "", 1000, 1, 0);
    }

    static testsupport::SnmpAgent* agent_;
    static void* library_;
    static CreateGetData create_;
    static CreatePduList create_list_;
    // Starts null so TearDown does nothing when SetUp failed before create_ ran.
    IPmcGetData* data_ = nullptr;
};
testsupport::SnmpAgent* FacadeTest::agent_ = nullptr;
void* FacadeTest::library_ = nullptr;
CreateGetData FacadeTest::create_ = nullptr;
CreatePduList FacadeTest::create_list_ = nullptr;

TEST_F(FacadeTest, GetsIntegersAndTexts)
{
    ASSERT_EQ(OpenV1(), 0);
    // With true, the facade adds the .0 instance itself, so the scalar sysDescr is asked for
    // directly.
    ASSERT_EQ(data_->add_get_oid("1.3.6.1.2.1.1.1", true), 0);  // the instance .0 appended
    char text[256];
    ASSERT_EQ(data_->get_string(text, sizeof text), 0);
    EXPECT_STREQ(text, "Lumeno 4100DN");

    // Each new request starts with a fresh open in these tests.
    ASSERT_EQ(OpenV1(), 0);
    data_->add_get_oid(kPrinterStatus.c_str(), false);
    data_->add_get_oid(kPageCount.c_str(), false);  // a Counter32 is no INTEGER
    int32_t values[2] = {0, 0};
    // The call as a whole succeeds even though one slot receives -1 for a binding that is not an
    // INTEGER.
    ASSERT_EQ(data_->get_integers(values, 2), 0);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], -1);
}

TEST_F(FacadeTest, MissingBindingsAndSmallBuffersAreRefused)
{
    ASSERT_EQ(OpenV1(), 0);
    data_->add_get_oid(kPrinterStatus.c_str(), false);
    data_->add_get_oid(kPrinterStatus.c_str(), false);
    int32_t values[3] = {0, 0, 0};
    // Asking for three values with only two names queued gives PMC_E_NOELEMENT, yet the two that
    // exist are still written.
    EXPECT_EQ(data_->get_integers(values, 3), PMC_E_NOELEMENT);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 3);

    ASSERT_EQ(OpenV1(), 0);
    data_->add_get_oid(kSysDescr.c_str(), false);
    char small[5] = "xxxx";
    // Five bytes cannot hold the 13-character sysDescr plus its NUL terminator, so the call
    // refuses and leaves an empty string rather than a truncated one.
    EXPECT_EQ(data_->get_string(small, sizeof small), PMC_E_INVALID);
    EXPECT_STREQ(small, "");

    // An empty sub-identifier between two dots makes the name invalid.
    EXPECT_EQ(data_->add_get_oid("1.3..6", false), PMC_E_INVALID);
    // A 256-character community is refused; a short one is accepted, and the test expects 8 rather
    // than 0.
    EXPECT_EQ(data_->set_community(std::string(256, 'c').c_str()), PMC_E_INVALID);
    EXPECT_EQ(data_->set_community("private"), 8);
}

TEST_F(FacadeTest, RequestsBeforeOpenOrWithoutAnAddressKindFail)
{
    int32_t value = 0;
    // Before open, adding a name and reading both fail with PMC_E_INVALID.
    EXPECT_EQ(data_->add_get_oid(kSysDescr.c_str(), false), PMC_E_INVALID);
    EXPECT_EQ(data_->get_integer(&value), PMC_E_INVALID);
    // Opening with address kind 0 itself succeeds; only the request made afterwards is refused.
    ASSERT_EQ(data_->open("127.0.0.1", 0, static_cast<unsigned short>(agent_->port()), 0, nullptr, 0, 0, 0, nullptr,
                          nullptr, nullptr, 500, 0, 0),
              0);
    data_->add_get_oid(kPrinterStatus.c_str(), false);
    EXPECT_EQ(data_->get_integer(&value), PMC_E_INVALID);
}

TEST_F(FacadeTest, SetWritesAndRefusals)
{
    ASSERT_EQ(OpenV1(), 0);
    // The written value is checked by reading it back through a second open.
    ASSERT_EQ(data_->add_set_integer("1.3.6.1.4.1.47301.9.1", "1", 42), 0);
    EXPECT_EQ(data_->set(), 0);
    ASSERT_EQ(OpenV1(), 0);
    data_->add_get_oid(kWritable.c_str(), false);
    int32_t value = 0;
    ASSERT_EQ(data_->get_integer(&value), 0);
    EXPECT_EQ(value, 42);

    ASSERT_EQ(OpenV1(), 0);  // sysUpTime cannot be written: SNMPv1 answers noSuchName
    data_->add_set_integer("1.3.6.1.2.1.1.3", "0", 1);
    // SNMPv1's noSuchName answer to the write comes back as PMC_E_NOELEMENT.
    EXPECT_EQ(data_->set(), PMC_E_NOELEMENT);
}

TEST_F(FacadeTest, WalksATableOfAThousandRows)
{
    // The list comes from the library's own creator, so it is allocated and released inside
    // libdevlink.
    IPmcPtrList<IPmsPdu>* list = create_list_(nullptr);
    ASSERT_EQ(OpenV1(), 0);
    data_->add_get_oid(kTable.c_str(), false);
    // Each answer becomes one PDU in the list: row n has the name kTable.n and the value "row n".
    ASSERT_EQ(data_->walk(list, kTable.c_str()), 0);
    ASSERT_EQ(list->size(), kTableRows);
    auto* it = list->create_iterator(nullptr);
    for (int row = 1; row <= kTableRows; ++row, list->next(it)) {
        const IPmsPdu* pdu = list->get(it);
        ASSERT_EQ(OidText(pdu, 0), kTable + "." + std::to_string(row));
        ASSERT_EQ(ValueText(pdu, 0), "row " + std::to_string(row));
    }
    list->release_iterator(it);
    list->release();
}

TEST_F(FacadeTest, AWalkToTheEndOfTheAgentsViewEnds)
{
    IPmcPtrList<IPmsPdu>* list = create_list_(nullptr);
    ASSERT_EQ(OpenV1(), 0);
    const std::string last = kTable + "." + std::to_string(kTableRows);
    data_->add_get_oid(last.c_str(), false);
    // From the last row the next name falls outside the bound, so the walk ends with 0 and adds
    // nothing.
    EXPECT_EQ(data_->walk(list, "1.3.6.1.4.1.47301.9.3"), 0);
    EXPECT_EQ(list->size(), 0);

    // One row before the end: the walk brings exactly the last row, then ends cleanly.
    ASSERT_EQ(OpenV1(), 0);
    const std::string before = kTable + "." + std::to_string(kTableRows - 1);
    data_->add_get_oid(before.c_str(), false);
    EXPECT_EQ(data_->walk(list, "1.3.6.1.4.1.47301.9.3"), 0);
    // The list was not cleared between walks, so a size of 1 also shows that the first walk added
    // nothing.
    ASSERT_EQ(list->size(), 1);
    auto* it = list->create_iterator(nullptr);
    EXPECT_EQ(OidText(list->get(it), 0), last);
    EXPECT_EQ(ValueText(list->get(it), 0), "row " + std::to_string(kTableRows));
    list->release_iterator(it);
    list->release();
}

// Answers no honest agent gives end a write or a walk with an error, never with success, and
// a walk never asks without end. No request is sent twice (the agent answers each at once), and
// a walk's requests all come from one socket: a fresh socket per request costs a walk of
// thousands of names a third of its time.
TEST_F(FacadeTest, HostileAnswersAreErrors)
{
    using Mode = HostileAgent::Mode;
    // Each case pairs the agent's mode with the expected result, the number of requests, and the
    // answers a walk keeps; for example, CycleNames stops after two requests once its second name
    // fails to increase.
    struct Case {
        const char* what;
        Mode mode;
        long status;
        bool walk;
        long result;
        long requests;  // what the agent was asked
        long answers;   // what a walk handed back
    } cases[] = {
        {"set answered genErr", Mode::ErrorStatus, 5, false, pmc_agent_status_result(5), 1, 0},
        {"set answered readOnly", Mode::ErrorStatus, 4, false, pmc_agent_status_result(4), 1, 0},
        {"set answered inconsistentName", Mode::ErrorStatus, 18, false, pmc_agent_status_result(18), 1, 0},
        {"walk answered genErr", Mode::ErrorStatus, 5, true, pmc_agent_status_result(5), 1, 0},
        {"walk answered noSuchName (SNMPv1's end of the MIB)", Mode::ErrorStatus, 2, true, 0, 1, 0},
        {"walk through two names in turn", Mode::CycleNames, 0, true, PMC_E_NOT_INCREASING, 2, 1},
        {"walk through a subtree without end", Mode::EndlessRows, 0, true, PMC_E_WALK_LIMIT, PMC_WALK_MAX_ANSWERS,
         PMC_WALK_MAX_ANSWERS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh agent per case means its request and port counts start at zero.
        HostileAgent hostile(c.mode, c.status);
        ASSERT_NE(hostile.port(), 0);
        ASSERT_EQ(OpenV1At(hostile.port()), 0);
        IPmcPtrList<IPmsPdu>* list = create_list_(nullptr);
        if (c.walk) {
            ASSERT_EQ(data_->add_get_oid(kTable.c_str(), false), 0);
            EXPECT_EQ(data_->walk(list, kTable.c_str()), c.result);
        } else {
            ASSERT_EQ(data_->add_set_integer(kWritable.c_str(), "", 1), 0);
            EXPECT_EQ(data_->set(), c.result);
        }
        EXPECT_EQ(list->size(), c.answers);
        EXPECT_EQ(hostile.requests(), c.requests);
        // source_ports counts distinct client ports, so 1 means one socket served every request of
        // the operation.
        EXPECT_EQ(hostile.source_ports(), 1u) << "every request of one operation from one local port";
        list->release();
    }
    // pmc_agent_status_result wraps an agent status in a result code and pmc_agent_status_of
    // unwraps it: 18 round-trips, 77 comes back as 19, and a non-agent error such as a timeout
    // gives 0.
    EXPECT_EQ(pmc_agent_status_of(pmc_agent_status_result(18)), 18);
    EXPECT_EQ(pmc_agent_status_of(pmc_agent_status_result(77)), 19);
    EXPECT_EQ(pmc_agent_status_of(PMC_E_TIMEOUT), 0);
}

TEST_F(FacadeTest, SnmpV3AtEverySecurityLevel)
{
    struct Case {
        const char* user;
        long level, auth, priv;
    } cases[] = {{kUserNoAuth, 0, 0, 0}, {kUserMd5Des, 2, 1, 1}, {kUserShaAes, 2, 2, 2}};
    // Each user is opened at its own level and protocols and must read printer status 3.
    for (const Case& c : cases) {
        ASSERT_EQ(OpenV3(c.user, c.level, c.auth, c.priv, kAuthPass, kPrivPass), 0);
        data_->add_get_oid(kPrinterStatus.c_str(), false);
        int32_t value = 0;
        EXPECT_EQ(data_->get_integer(&value), 0) << c.user << " level " << c.level;
        EXPECT_EQ(value, 3) << c.user;
    }
}

TEST_F(FacadeTest, SnmpV3SecurityFailures)
{
    struct Case {
        const char* what;
        const char* user;
        long level, auth, priv;
        const char* auth_pass;
        long expected;
    } cases[] = {
        {"wrong pass phrase", kUserShaAes, 2, 2, 2, "not-the-password", PMC_E_SECURITY},
        {"unknown user", "nobody-here", 1, 2, 0, kAuthPass, PMC_E_SECURITY},
        {"level above the user's", kUserNoAuth, 1, 1, 0, kAuthPass, PMC_E_SECURITY},
        {"unknown protocol", kUserShaAes, 1, 3, 0, kAuthPass, PMC_E_INVALID},
    };
    // A wrong phrase, an unknown user or a level above the user's gives PMC_E_SECURITY; an unknown
    // auth protocol gives PMC_E_INVALID instead.
    for (const Case& c : cases) {
        ASSERT_EQ(OpenV3(c.user, c.level, c.auth, c.priv, c.auth_pass, kPrivPass), 0);
        data_->add_get_oid(kPrinterStatus.c_str(), false);
        int32_t value = 0;
        EXPECT_EQ(data_->get_integer(&value), c.expected) << c.what;
    }
    // A level below the one the agent grants the user is answered, but without the data.
    for (long level : {0L, 1L}) {
        // With priv 0 at level 0 or 1 the call returns 0, but the slot gets -1 just as a
        // non-INTEGER binding would.
        ASSERT_EQ(OpenV3(kUserShaAes, level, 2, 0, kAuthPass, kPrivPass), 0);
        data_->add_get_oid(kPrinterStatus.c_str(), false);
        int32_t refused = 0;
        EXPECT_EQ(data_->get_integer(&refused), 0);
        EXPECT_EQ(refused, -1) << "level " << level;
    }
    // The right pass phrase still works after the wrong one: nothing of it was kept.
    ASSERT_EQ(OpenV3(kUserShaAes, 2, 2, 2, kAuthPass, kPrivPass), 0);
    data_->add_get_oid(kPrinterStatus.c_str(), false);
    int32_t value = 0;
    // Success here shows that a failed attempt leaves nothing behind that spoils the next open.
    EXPECT_EQ(data_->get_integer(&value), 0);
}

TEST_F(FacadeTest, AddressKinds)
{
    // No open is needed for this call: an IPv4 address gives 1 and an IPv6 link-local one gives 4.
    long kind = -1;
    EXPECT_EQ(data_->get_address_kind("192.168.0.10", &kind), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(data_->get_address_kind("fe80::1", &kind), 0);
    EXPECT_EQ(kind, 4);
}

}  // namespace
