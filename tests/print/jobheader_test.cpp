// The job-control header of printed jobs: each job type in each dialect, the owner lines, the
// delayed start time and the limits of the host and job names.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

// Every expected header below begins with this escape, and the language line (kEnterPjl or
// kEnterAttr) is always its last line.
const std::string kUel = "\x1B%-12345X";
const std::string kEnterPjl = "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const std::string kEnterAttr = "@PL>PostScript\r\n";
// Capability values are four hex words passed as `binary` printer data; all zero sets no
// capability.
const std::string kNoCapability = "00000000 00000000 00000000 00000000";
const std::string kEncrypted = "00000100 00000000 00000000 00000000";  // 0x10000: keys sent encrypted

// A line of one form in one dialect.
std::string Setting(const std::string& kv) { return "@PJL SET " + kv + "\r\n"; }
// Dialect 1 form: a bare "@" line with no PJL prefix and no quoting, so Attr1("ACID=alice") gives
// "@ACID=alice" plus CRLF.
std::string Attr1(const std::string& kv) { return "@" + kv + "\r\n"; }
// Dialect 3 form: the same attribute inside a quoted JOBATTR setting, so Attr3("NLPP=1") gives
// @PJL SET JOBATTR="@NLPP=1" plus CRLF.
std::string Attr3(const std::string& kv) { return "@PJL SET JOBATTR=\"@" + kv + "\"\r\n"; }

class JobHeaderTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Lumeno({"printer", "add", "Lumeno 4100DN"});
        // Brantel 0 and account status 00 keep owner lines out of the header unless a test turns
        // them on.
        Data("OEMSupportBrantel", "dword", "0");
        Data("OEMJobAccountStatus", "binary", "00");
    }
    // The job's bytes in front of its PostScript.
    std::string Header(const std::vector<std::string>& args)
    {
        const std::string job = Print(args);
        // When Print fails it returns empty; find then gives npos and substr returns the whole,
        // empty string, so the comparisons that follow fail rather than crash.
        return job.substr(0, job.find("%!PS-Adobe-3.0"));
    }
    static bool EndsWith(const std::string& s, const std::string& tail)
    {
        // The size check comes first so the subtraction cannot underflow; a tail longer than s
        // never matches.
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(JobHeaderTest, EveryJobTypeInEveryDialect)
{
    const std::vector<std::string> user = {"--job-info", "17=alice"}, pin = {"--job-info", "18=1234"};
    const std::string jobName = "sample.ps";
    struct Case {
        const char* what;
        int dialect;
        std::string capability;
        std::vector<std::string> args;
        // Empty for normal jobs, so the NLPP line (or the UTF8 line in dialect 2) is followed
        // directly by the language line.
        std::string block;  // the lines between the owner block and the language line
    } cases[] = {
        {"normal, PJL", 2, kNoCapability, {"-o", "$JobType=Normal"}, ""},
        {"normal, attributes", 1, kNoCapability, {"-o", "$JobType=Normal"}, ""},
        {"normal, PJL with job attributes", 3, kNoCapability, {"-o", "$JobType=Normal"}, ""},
        {"secure with PIN, PJL", 2, kNoCapability, {"-o", "$JobType=Secure"},
         Setting("HOLD=STORE") + Setting("HOLDTYPE=PRIVATE") + Setting("HOLDKEY=\"1234\"") +
             Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"sample.ps\"")},
        {"secure with encrypted PIN, PJL with job attributes", 3, kEncrypted, {"-o", "$JobType=Secure"},
         Setting("HOLD=STORE") + Setting("HOLDTYPE=PRIVATE") + Setting("HOLDENCRYPTKEY=\"1234\"") +
             Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"sample.ps\"")},
        {"secure without PIN", 2, kNoCapability, {"-o", "$JobType=Secure", "--job-info", "18="},
         Setting("HOLD=STORE") + Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"sample.ps\"")},
        {"secure with PIN, attributes", 1, kNoCapability, {"-o", "$JobType=Secure"},
         Attr1("ACPR=CONFIDENTIAL") + Attr1("ACPW=1234") + Attr1("ACID=alice") + Attr1("ACNA=sample.ps")},
        {"secure with encrypted PIN, attributes", 1, kEncrypted, {"-o", "$JobType=Secure"},
         Attr1("ACPR=CONFIDENTIAL") + Attr1("EPWD=1234") + Attr1("ACID=alice") + Attr1("ACNA=sample.ps")},
        {"hi-secure", 2, kNoCapability, {"-o", "$JobType=Hi_Secure"},
         Setting("HOLD=STORE") + Setting("HOLDTYPE=SECURE") + Setting("HOLDKEY=\"1234\"") +
             Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"sample.ps\"")},
        {"proof, PJL", 2, kNoCapability, {"-o", "$JobType=Proof"},
         Setting("HOLD=PROOF") + Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"sample.ps\"")},
        {"proof, attributes", 1, kNoCapability, {"-o", "$JobType=Proof"},
         Attr1("ACPR=PROOF") + Attr1("ACID=alice") + Attr1("ACNA=sample.ps")},
        {"box with encrypted password", 2, kEncrypted, {"-o", "$JobType=Box", "-o", "$BoxNumber=12", "-o", "$BoxPassword=pw"},
         Setting("HOLD=BOXSTORE") + Setting("HOLDTYPE=PRIVATE") + Setting("BOXENCRYPTKEY=\"pw\"") +
             Setting("BOXNUMBER=12") + Setting("JOBNAME=\"sample.ps\"")},
        {"box, password not sent in clear", 2, kNoCapability,
         {"-o", "$JobType=Box", "-o", "$BoxNumber=12", "-o", "$BoxPassword=pw"},
         Setting("HOLD=BOXSTORE") + Setting("BOXNUMBER=12") + Setting("JOBNAME=\"sample.ps\"")},
        {"mailbox, PJL", 2, kNoCapability, {"-o", "$JobType=MailBox"},
         Setting("HOLD=STORE") + Setting("HOLDTYPE=PUBLIC") + Setting("USERNAME=\"alice\"") +
             Setting("JOBNAME=\"sample.ps\"")},
        {"mailbox, attributes", 1, kNoCapability, {"-o", "$JobType=MailBox"},
         Attr1("ACPR=CONFIDENTIAL") + Attr1("ACID=alice") + Attr1("ACNA=sample.ps")},
        {"delay: no start attribute in plain PJL", 2, kNoCapability, {"-o", "$JobType=Delay"},
         Setting("JOBNAME=\"sample.ps\"")},
        {"job name given by the user", 2, kNoCapability,
         {"-o", "$JobType=Proof", "-o", "$SpecifyDocName=Input", "-o", "$DocumentName=Quarterly"},
         Setting("HOLD=PROOF") + Setting("USERNAME=\"alice\"") + Setting("JOBNAME=\"Quarterly\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store keeps data between iterations, so each case sets both the dialect and the
        // capability afresh.
        Data("OEMSupportJCL", "dword", std::to_string(c.dialect));
        Data("OEMSupportCapability", "binary", c.capability);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), user.begin(), user.end());
        // Every case gets user alice; the PIN 1234 is appended only when the case does not already
        // pass an empty item 18, so the no-PIN case keeps its empty PIN alone.
        if (std::find(args.begin(), args.end(), "18=") == args.end()) args.insert(args.end(), pin.begin(), pin.end());
        const std::string header = Header(args);
        if (c.dialect == 2) {
            // Plain PJL carries no attributes: the header is exactly these lines.
            EXPECT_EQ(header, kUel + Setting("STRINGCODESET=UTF8") + c.block + kEnterPjl);
        } else if (c.dialect == 3) {
            // Dialect 3 is checked only at its start and its end, so lines between the UTF8 line
            // and the NLPP line are not pinned here; the block must sit directly after the NLPP
            // line.
            EXPECT_EQ(header.rfind(kUel + Setting("STRINGCODESET=UTF8"), 0), 0u) << header;
            EXPECT_TRUE(EndsWith(header, Attr3("NLPP=1") + c.block + kEnterPjl)) << header;
        } else {
            // Dialect 1 must hold no PJL at all, ending with the NLPP attribute, the block and the
            // "@PL>PostScript" line.
            EXPECT_EQ(header.find("@PJL"), std::string::npos) << header;
            EXPECT_TRUE(EndsWith(header, Attr1("NLPP=1") + c.block + kEnterAttr)) << header;
        }
    }
}

TEST_F(JobHeaderTest, OwnerLinesInEachDialect)
{
    Data("OEMSupportCapability", "binary", kEncrypted);
    // Account status 01 with the encrypted capability turns owner lines on for every case below.
    Data("OEMJobAccountStatus", "binary", "01");
    const std::vector<std::string> items = {"--job-info", "3=carol", "--job-info", "5=desk",
                                            "--job-info", "11=bob",  "--job-info", "12=secret"};
    struct Case {
        const char* what;
        int dialect, brantel, owner;
        // Item 3 and item 5 give JOAU=@user\machine with owner mode 0, item 11 gives JOAU=@owner
        // with mode 1, mode 2 leaves JOAU empty; item 12 appears as JOEP only in the Brantel 3
        // case.
        std::vector<std::string> lines;  // in this order, after the N-up line
    } cases[] = {
        {"user and machine, job attributes", 3, 0, 0, {Attr3("JOAU=@carol\\desk")}},
        {"owner name, attributes", 1, 0, 1, {Attr1("JOAU=@bob")}},
        {"no owner value", 3, 0, 2, {Attr3("JOAU=")}},
        {"password sent encrypted", 3, 3, 1, {Attr3("JOAU=@bob"), Attr3("JOEP=secret")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data("OEMSupportJCL", "dword", std::to_string(c.dialect));
        Data("OEMSupportBrantel", "dword", std::to_string(c.brantel));
        Data("OEMSpecifyJobOwner", "dword", std::to_string(c.owner));
        const std::string header = Header(items);
        // The expected tail is the NLPP line, the owner lines in order, then the language line, so
        // the owner lines must follow NLPP with nothing between them.
        std::string expected = c.dialect == 3 ? Attr3("NLPP=1") : Attr1("NLPP=1");
        for (const std::string& line : c.lines) expected += line;
        expected += c.dialect == 3 ? kEnterPjl : kEnterAttr;
        EXPECT_TRUE(EndsWith(header, expected)) << header;
    }
    // Plain PJL has no attribute form: no owner line at all.
    Data("OEMSupportJCL", "dword", "2");
    // Searches the whole header, so a JOAU anywhere fails.
    EXPECT_FALSE(Has(Header(items), "JOAU"));
}

// Now plus `minutes`, as the 16-bit start time (hour in the high byte) and the PRTM value the
// start-time rule gives: today at that time, tomorrow when the time of day has passed.
struct Start {
    // Hour in the high byte, minute in the low: 14:05 gives 14 * 256 + 5 = 3589.
    int value;
    std::string prtm;
};

Start StartIn(int minutes, const std::tm& now)
{
    const int nowOfDay = now.tm_hour * 60 + now.tm_min;
    // The double modulo keeps negative sums in range: at 00:00 with minutes -1, (0 - 1) % 1440 is
    // -1, plus 1440 is 1439, so 23:59.
    const int ofDay = ((nowOfDay + minutes) % 1440 + 1440) % 1440;
    std::tm day = now;
    day.tm_hour = ofDay / 60;
    day.tm_min = ofDay % 60;
    day.tm_sec = 0;
    // -1 lets mktime work out daylight saving for the target day itself.
    day.tm_isdst = -1;
    // Only a strictly earlier time of day moves to tomorrow: minutes 0 stays today, 10:00 with -1
    // gives tomorrow at 09:59, but 00:00 with -1 gives today at 23:59.
    if (ofDay < nowOfDay) day.tm_mday += 1;
    // mktime normalizes the fields in place, so a day past the month's end rolls into the next
    // month and year; its return value is not needed.
    std::mktime(&day);
    char text[96];
    // The PRTM text is year:month:day:hour:minute, every field after the year two digits wide.
    std::snprintf(text, sizeof text, "%4d:%02d:%02d:%02d:%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday,
                  day.tm_hour, day.tm_min);
    // Built from the normalized fields, so value and PRTM describe the same moment.
    return {day.tm_hour << 8 | day.tm_min, text};
}

std::tm LocalNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    // localtime_r is the POSIX reentrant form, filling now with local time.
    localtime_r(&t, &now);
    return now;
}

TEST_F(JobHeaderTest, DelayedStartIsTodayUnlessItsTimeHasPassed)
{
    Data("OEMSupportJCL", "dword", "3");
    Data("OEMSupportCapability", "binary", kNoCapability);
    // Now, one minute ago (tomorrow, except at midnight), one minute ahead and twelve hours ahead,
    // which crosses midnight for half the day.
    for (int minutes : {0, -1, 1, 12 * 60}) {
        SCOPED_TRACE(minutes);
        // A job that straddles a minute has no single right answer: print it again.
        bool checked = false;
        for (int attempt = 0; attempt < 5 && !checked; ++attempt) {
            const std::tm before = LocalNow();
            const Start start = StartIn(minutes, before);
            const std::string header =
                Header({"-o", "$JobType=Delay", "-o", "$StartPrintTime=" + std::to_string(start.value)});
            const std::tm after = LocalNow();
            // If the clock reached another minute while printing, the driver may have used either,
            // so this attempt is dropped; the hour is compared too so 23:59 to 00:00 is caught.
            if (after.tm_min != before.tm_min || after.tm_hour != before.tm_hour) continue;
            EXPECT_TRUE(EndsWith(header, Attr3("NLPP=1") + Attr3("PRTM=" + start.prtm) +
                                             Setting("JOBNAME=\"sample.ps\"") + kEnterPjl))
                << header;
            checked = true;
        }
        // Fails only when all five attempts straddled a minute.
        EXPECT_TRUE(checked) << "every job straddled a minute";
    }
}

// The model's own limits replace the built-in rows: host name 1 to 32 characters, document name
// in the account attributes up to 32, job name up to 12 with nothing cut.
TEST_F(JobHeaderTest, HostAndJobNameLimits)
{
    Data("OEMSupportJCL", "dword", "3");
    // With this capability the header carries the CNAM host attribute and the ACNA document-name
    // attribute the cases look for.
    Data("OEMSupportCapability", "binary", "04000000 00000000 00000000 00000000");  // account mode B
    // Lengths 15, 12, 13 and 30: name13 is one past the job-name limit, name30 within the
    // account-attribute limit.
    const std::string host15(15, 'h'), name12 = "quarterly.ps", name13 = "quarterly1.ps", name30(30, 'n');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;
        bool present;
    } cases[] = {
        {"the longest host name a job carries", {"--job-info", "5=" + host15}, Attr3("CNAM=" + host15), true},
        {"an empty host name", {"--job-info", "5="}, Attr3("CNAM=UnknownHost"), true},
        {"job name of 12", {"-o", "$JobType=Proof", "--job-info", "2=" + name12}, Setting("JOBNAME=\"" + name12 + "\""),
         true},
        {"job name of 13", {"-o", "$JobType=Proof", "--job-info", "2=" + name13}, "JOBNAME", false},
        {"document name of 30 in the account attributes", {"--job-info", "2=" + name30}, Attr3("ACNA=" + name30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header = Header(c.args);
        // The name13 case looks only for "JOBNAME", so any JOBNAME line, cut or not, fails it.
        EXPECT_EQ(Has(header, c.line), c.present) << header;
    }
}

}  // namespace
