// The print path as a user drives it through the lumeno command: what is read, where the job
// goes, which settings reach it, and what the user is told.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "printrun.h"

namespace {

using printtest::Count;
using testsupport::RunLumeno;

// PrintFixture::SetUp points LUMENO_DATA_DIR at the driver directory. PrintToFile adds "print
// --output" with a fresh job file to every call.
class PrintPathTest : public printtest::PrintFixture {};

TEST_F(PrintPathTest, FileNamesNeverReachAShell)
{
    // A preview name that a shell would split into a command of its own.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working directory moves into the temporary directory, so a shell running the name's
    // "touch" would create PWNED exactly where the check looks. The old directory is restored at
    // the end.
    ASSERT_EQ(chdir(TempPath().c_str()), 0);
    const std::string preview = TempPath() + "/p';touch PWNED;'.png";
    PrintToFile({"--preview", preview});
    EXPECT_TRUE(testsupport::FileExists(preview)) << last_.err;
    EXPECT_FALSE(testsupport::FileExists(TempPath() + "/PWNED"));
    // "%d" in a name is no page-number pattern for us.
    const std::string percent = TempPath() + "/100%d.png";
    // The file must exist under its literal name. Treating "%d" as a page pattern would have
    // written a name such as 1001.png for page 1 instead.
    PrintToFile({"--preview", percent});
    EXPECT_TRUE(testsupport::FileExists(percent)) << last_.err;
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(PrintPathTest, PreviewWithoutOutputIsAUsageErrorBeforeAnyJob)
{
    // Status 2 marks a usage error, where the refusals in the other tests end with 1. The absence
    // of a jobs directory under the store shows nothing was spooled.
    const auto r = RunLumeno({"print", "--preview", TempPath() + "/p.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--preview needs --output"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::FileExists(StoreRoot() + "/jobs"));
}

TEST_F(PrintPathTest, SavedSettingsReachTheJob)
{
    // The settings below are saved for Office and then printed with only -P Office. Whatever of
    // them appears in the job therefore came from the saved store.
    ASSERT_EQ(RunLumeno({"printer", "add", "Office"}).status, 0);
    // Proof and print needs the printer's disk, without which the sheet refuses it.
    for (const auto& [key, value] : {std::pair{"KTHardDisk", "True"}, {"Duplex", "DuplexTumble"}, {"PageSize", "A5"},
                                     {"KTStaple", "None"}, {"%PagePerSheet", "2"}, {"$JobType", "Proof"}}) {
        const auto r = RunLumeno({"settings", "set", "--printer", "Office", key, value});
        ASSERT_EQ(r.status, 0) << key << ": " << r.err;
    }
    const std::string job = PrintToFile({"-P", "Office"});
    EXPECT_NE(job.find("%%BeginFeature: *Duplex DuplexTumble"), std::string::npos);
    EXPECT_NE(job.find("%%BeginFeature: *PageSize A5"), std::string::npos);
    // A saved %PagePerSheet of 2 shows up in the job as @NLPP=N2. On failure, the first 400 bytes
    // of the job are printed.
    EXPECT_NE(job.find("@NLPP=N2"), std::string::npos) << job.substr(0, 400);
    EXPECT_NE(last_.err.find("job type: Proof"), std::string::npos) << last_.err;
    // The command line still wins over what was saved.
    const std::string again = PrintToFile({"-P", "Office", "-o", "Duplex=None"});
    EXPECT_NE(again.find("%%BeginFeature: *Duplex None"), std::string::npos);
}

// Each bad value must make print fail with the quoted reason and leave no job file. The same key
// and value must also make "settings set" end with status 1.
TEST_F(PrintPathTest, OptionValuesFollowOneRule)
{
    struct Case {
        const char* option;
        const char* why;
    } cases[] = {
        {"%PagePerSheet=3", "\"3\" is not an option of %PagePerSheet (1, 2, 4, 6, 9, 16, Booklet)"},
        {"%Frob=1", "unknown setting %Frob"},
        {"%Orientation=Sideways", "\"Sideways\" is not an option of %Orientation"},
        {"Duplex=Sometimes", "\"Sometimes\" is not an option of Duplex (None, DuplexNoTumble, DuplexTumble)"},
        {"#Copies=0", "#Copies takes a number from 1 to 9999"},
        {"Collate=Maybe", "\"Maybe\" is not an option of Collate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // With an expected status of 1, PrintToFile returns an empty string, so the reasons are
        // read from last_.err instead.
        PrintToFile({"-o", c.option}, 1);
        EXPECT_NE(last_.err.find(c.why), std::string::npos) << last_.err;
        EXPECT_FALSE(testsupport::FileExists(JobPath()));
        // The settings command refuses the same values with the same words.
        const std::string opt = c.option;
        // The option is split at its first '=' into the key and the value that "settings set"
        // takes as separate arguments.
        const auto r = RunLumeno({"settings", "set", opt.substr(0, opt.find('=')), opt.substr(opt.find('=') + 1)});
        EXPECT_EQ(r.status, 1);
    }
}

// A PDF of the bars document, made by Ghostscript.
std::string MakePdf(const std::string& dir, int pages)
{
    // The PostScript is written next to the PDF and converted with Ghostscript's pdfwrite device.
    // A failed conversion is recorded as a non-fatal failure, and whatever bars.pdf holds is still
    // returned.
    testsupport::WriteFile(dir + "/bars.ps", printtest::BarsDocument(pages));
    const auto r = testsupport::RunProcess({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                            "-sOutputFile=" + dir + "/bars.pdf", dir + "/bars.ps"});
    EXPECT_EQ(r.status, 0) << r.err;
    return testsupport::ReadFile(dir + "/bars.pdf");
}

// Every case prints into the same output file. It is then checked twice: the bbox device must
// count the expected number of pages, and a marker string must appear in it.
TEST_F(PrintPathTest, StandardInputSeveralFilesAndText)
{
    const std::string dir = TempPath();
    const std::string pdf = MakePdf(dir, 3);
    testsupport::WriteFile(dir + "/notes.txt", "first line\tafter a tab (and brackets)\n\fsecond page\n");
    // A file whose name holds a newline followed by "showpage", used by the last case.
    testsupport::WriteFile(dir + "/line\nshowpage.ps", printtest::BarsDocument(1));
    const std::string output = dir + "/piped.prn";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string piped;
        // The number of pages the bbox device should report for the output.
        size_t sides;
        const char* contains;
    } cases[] = {
        {"piped", {}, printtest::BarsDocument(2), 2, "0 0 40 40 rectfill"},
        {"dash", {"-"}, printtest::BarsDocument(4), 4, "0 0 40 80 rectfill"},
        {"piped PDF", {"-"}, pdf, 3, "%%Title: (stdin)"},
        // Text prints in a monospaced font, its brackets kept as text.
        {"text", {dir + "/notes.txt"}, "", 2, "/Courier findfont"},
        {"several files", {dir + "/bars.ps", dir + "/bars.pdf", dir + "/notes.txt", "-"}, printtest::BarsDocument(1),
         3 + 3 + 2 + 1, "%%Title: bars.ps"},
        // A line break in a name cannot end the title comment and start PostScript of its own.
        {"name with a line break", {dir + "/line\nshowpage.ps"}, "", 1, "%%Title: line?showpage.ps\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"print", "--output", output};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The piped string is handed to the command as its input; it is empty for the cases that
        // read only named files.
        const auto r = RunLumeno(args, c.piped);
        ASSERT_EQ(r.status, 0) << r.err;
        // The several-files case expects 3 + 3 + 2 + 1. bars.ps and bars.pdf each have 3 pages
        // from MakePdf(dir, 3), the form feed splits notes.txt into 2 pages, and 1 page is piped.
        EXPECT_EQ(printtest::PageBoxes(output).size(), c.sides);
        EXPECT_NE(testsupport::ReadFile(output).find(c.contains), std::string::npos);
    }
}

TEST_F(PrintPathTest, UnprintableInputIsRefusedBeforeAJob)
{
    const std::string dir = TempPath();
    const std::string pdf = MakePdf(dir, 1);
    // The first 400 bytes of a real PDF start like a PDF but are cut off. The refusal must
    // therefore come from Ghostscript failing to read it, not from detecting the file type.
    testsupport::WriteFile(dir + "/cut.pdf", pdf.substr(0, 400));
    testsupport::WriteFile(dir + "/empty.ps", "");
    // An ELF header. The explicit length of 10 keeps the embedded NUL bytes that a plain C string
    // would cut off.
    testsupport::WriteFile(dir + "/program.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10));
    // The checks in the loop look for the store's jobs directory, which must never appear for any
    // of these inputs.
    ASSERT_EQ(RunLumeno({"printer", "add", "Lumeno 4100DN", "--port", "FILE:"}).status, 0);
    struct Case {
        std::string input;
        const char* why;
    } cases[] = {
        {dir, "it is a directory"},
        {dir + "/cut.pdf", "Ghostscript cannot read the PDF"},
        {dir + "/empty.ps", "it is empty"},
        {dir + "/program.bin", "neither PostScript, PDF nor plain text"},
        {dir + "/missing.ps", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto r = RunLumeno({"print", c.input});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        // Each refusal is one line of error output and nothing on standard output.
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(testsupport::FileExists(StoreRoot() + "/jobs")) << "nothing spooled";
    }
}

TEST_F(PrintPathTest, OutputToStandardOutputFifoAndSymlink)
{
    const std::string dir = TempPath();
    // Standard output: the job itself, and nothing else, on it.
    const auto out = RunLumeno({"print", "--output", "-"});
    ASSERT_EQ(out.status, 0) << out.err;
    // rfind(x, 0) == 0 means the output starts with the PJL escape, so nothing was written to
    // standard output before the job.
    EXPECT_EQ(out.out.rfind("\x1B%-12345X@PJL", 0), 0u);
    // The summary goes to standard error, which keeps standard output for the job alone.
    EXPECT_NE(out.err.find("output: standard output"), std::string::npos) << out.err;
    // A symbolic link keeps pointing at the job, which is written where it points.
    testsupport::WriteFile(dir + "/real.prn", "old");
    ASSERT_EQ(symlink((dir + "/real.prn").c_str(), (dir + "/link.prn").c_str()), 0);
    ASSERT_EQ(RunLumeno({"print", "--output", dir + "/link.prn"}).status, 0);
    char target[4096] = {};
    // readlink does not add a terminating NUL. The zeroed buffer and the byte held back keep
    // target a valid C string.
    ASSERT_GT(readlink((dir + "/link.prn").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), dir + "/real.prn");
    EXPECT_EQ(testsupport::ReadFile(dir + "/real.prn").rfind("\x1B%-12345X@PJL", 0), 0u);
    // A FIFO is written in place, not replaced by a file.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing blocks until a reader opens it. The reader thread runs alongside
    // lumeno and is joined once lumeno returns.
    std::thread reader([&] { received = testsupport::ReadFile(dir + "/pipe"); });
    const auto fifo = RunLumeno({"print", "--output", dir + "/pipe"});
    reader.join();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A size equal to the standard-output job shows that the whole job passed through the FIFO.
    EXPECT_EQ(received.size(), out.out.size());
}

TEST_F(PrintPathTest, PortsJobIdsAndJobList)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(TempPath().c_str()), 0);
    struct Case {
        const char* port;
        const char* device;
    } devices[] = {{"LPT1:", "/dev/lp0"}, {"USB001", "/dev/usb/lp0"}, {"COM2:", "/dev/ttyS1"}};
    for (const Case& c : devices) {
        SCOPED_TRACE(c.port);
        // Each printer is named after its own port, and -P selects it by that name.
        ASSERT_EQ(RunLumeno({"printer", "add", c.port, "--port", c.port}).status, 0);
        const auto r = RunLumeno({"print", "-P", c.port});
        // The device may be missing or unwritable on the test machine, so either outcome passes,
        // as long as the message names the device the port maps to.
        if (r.status == 0) {
            EXPECT_NE(r.err.find(std::string("output: ") + c.device), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.device), std::string::npos) << r.err;
        }
        // The working directory is still the temporary directory here, so a port written as a
        // relative file name would appear at this path.
        EXPECT_FALSE(testsupport::FileExists(TempPath() + "/" + c.port)) << "no file named after the port";
    }
    ASSERT_EQ(chdir(cwd), 0);
    // Jobs on the FILE: port never overwrite each other, and lumeno jobs lists them all.
    ASSERT_EQ(RunLumeno({"printer", "add", "Files", "--port", "FILE:"}).status, 0);
    std::vector<std::string> outputs;
    for (int i = 0; i < 2; ++i) {
        const auto r = RunLumeno({"print", "-P", "Files"});
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.err.find("output: ");
        ASSERT_NE(at, std::string::npos);
        // The output path is taken from the text after "output: " (8 characters) up to the end of
        // that line.
        outputs.push_back(r.err.substr(at + 8, r.err.find('\n', at) - at - 8));
        EXPECT_TRUE(testsupport::FileExists(outputs.back()));
    }
    EXPECT_NE(outputs[0], outputs[1]);
    const auto jobs = RunLumeno({"jobs", "-P", "Files"});
    ASSERT_EQ(jobs.status, 0) << jobs.err;
    // Each of the two FILE: jobs must be listed as printed, and its line must pair the sample
    // input with its own output path.
    EXPECT_EQ(Count(jobs.out, " printed "), 2u) << jobs.out;
    for (const std::string& o : outputs) EXPECT_NE(jobs.out.find("sample.ps -> " + o), std::string::npos) << jobs.out;
    const auto all = RunLumeno({"jobs"});
    EXPECT_EQ(Count(all.out, "\n"), 1u + 2u + 3u) << all.out;  // heading, two printed, three device jobs
}

// 7 pages at 2 per side need 4 sides for each copy. Two copies make 8 sides and 14 pages, and
// two-sided printing puts 8 sides on 4 sheets.
TEST_F(PrintPathTest, SummarySpeaksOfSheetsAndCopies)
{
    testsupport::WriteFile(TempPath() + "/seven.ps", printtest::BarsDocument(7));
    PrintToFile({"-o", "%PagePerSheet=2", "-n", "2", "-o", "Collate=True", "-o", "Duplex=DuplexNoTumble",
                 TempPath() + "/seven.ps"});
    for (const char* line : {"pages: 14\n", "sheets: 4 (8 sides, two-sided)\n", "layout: 2 pages per side\n",
                             "paper: A4\n", "copies: 2, collated\n", "job type: Normal\n"})
        EXPECT_NE(last_.err.find(line), std::string::npos) << line << " in " << last_.err;
    EXPECT_NE(last_.err.find("output: " + JobPath() + "\n"), std::string::npos) << last_.err;
}

// A fax job goes out once: the summary counts what was sent, not what was asked for.
TEST_F(PrintPathTest, SummaryOfAFaxJobSpeaksOfOneCopy)
{
    testsupport::WriteFile(TempPath() + "/seven.ps", printtest::BarsDocument(7));
    // Three copies are asked for, but the summary must report 1 copy and 7 pages.
    PrintToFile({"-n", "3", "-o", "Collate=True", "-o", "$JobType=DFax", TempPath() + "/seven.ps"});
    for (const char* line : {"pages: 7\n", "copies: 1\n", "job type: DFax\n"})
        EXPECT_NE(last_.err.find(line), std::string::npos) << line << " in " << last_.err;
}

TEST_F(PrintPathTest, SocketPrinterThatStopsReadingTimesOut)
{
    // A printer that takes the connection and never reads: the job fails with a message.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0 from the zero initialisation, so bind picks a free port, which getsockname
    // then reads back. The socket listens but never accepts or reads.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string port = "socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "?timeout=1";
    ASSERT_EQ(RunLumeno({"printer", "add", "Stuck", "--port", port}).status, 0);
    // A page larger than what the socket buffers hold.
    std::string page = "0 0 40 20 rectfill\n";
    while (page.size() < (24u << 20)) page += "% data the printer never reads ..........................................\n";
    testsupport::WriteFile(TempPath() + "/big.ps", printtest::Document({page}));
    const auto r = RunLumeno({"print", "-P", "Stuck", TempPath() + "/big.ps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the printer took nothing more within the time-out"), std::string::npos) << r.err;
    close(fd);
}

TEST_F(PrintPathTest, AFullDestinationSaysSo)
{
    // On Linux, every write to /dev/full fails with "no space left on device".
    const testsupport::ProcessResult r = RunLumeno({"print", "--output", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no space left on the destination"), std::string::npos) << r.err;
}

TEST_F(PrintPathTest, DamagedOrRefusedJobsSaySo)
{
    // A plug-in starved of memory still lets the job out, without its header: the user is warned.
    ASSERT_EQ(RunLumeno({"reg", "set", "HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver", "MaxHeapSize",
                         "dword", "1"})
                  .status,
              0);
    const std::string job = PrintToFile({});
    // The job must still begin with the PostScript header comment, with nothing ahead of it.
    EXPECT_EQ(job.rfind("%!PS-Adobe-3.0", 0), 0u) << "no job header";
    EXPECT_NE(last_.err.find("lumeno: warning: the rendering plug-in failed at"), std::string::npos) << last_.err;
    ASSERT_EQ(RunLumeno({"reg", "delete", "HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver", "MaxHeapSize"})
                  .status,
              0);
    // A refused job tells how to find out why.
    ASSERT_EQ(RunLumeno({"printer", "data", "set", "Lumeno 4100DN", "OEMDisablePSFeatures", "dword", "1"}).status, 0);
    // With OEMDisablePSFeatures set on the printer, a DFax job must fail with status 1. Its
    // single-line message must name DebugLevel.
    PrintToFile({"-o", "$JobType=DFax"}, 1);
    EXPECT_NE(last_.err.find("the driver refused the job"), std::string::npos) << last_.err;
    EXPECT_NE(last_.err.find("DebugLevel"), std::string::npos) << last_.err;
    EXPECT_EQ(Count(last_.err, "\n"), 1u);
}

}  // namespace
