/*
 * Finds the shipped data directory and checks a spooled job by running Ghostscript over it.
 * RunGhostscript reads the whole job file, cuts out its PostScript with ExtractPostScript into a
 * ".ps" file beside the job, runs gs on the emulation prolog followed by that file, then deletes
 * the ".ps" file and hands back what gs printed.
 */
#include "psdriver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/hostcore.h"
#include "subprocess.h"

namespace psdriver {

std::string DataDirectory()
{
    if (const char* d = std::getenv("LUMENO_DATA_DIR"); d && *d) {
        std::string s = d;
        // The trailing slash lets callers append a bare file name such as "lumeno-emulation.ps".
        if (s.back() != '/') s.push_back('/');
        return s;
    }
    return DriverDirectory();
}

std::string ExtractPostScript(const std::string& job)
{
    size_t begin = 0;
    // The first marker found sets the start. When neither marker is present, begin stays 0 and the
    // PostScript is taken from the first byte.
    for (const char* enter : {"@PJL ENTER LANGUAGE=POSTSCRIPT\r\n", "@PL>PostScript\r\n"}) {
        const size_t p = job.find(enter);
        if (p != std::string::npos) {
            begin = p + std::strlen(enter);
            break;
        }
    }
    // The last universal exit ends the PostScript. When there is none, or it lies before the
    // start, everything to the end of the job is kept.
    size_t end = job.rfind("\x1B%-12345X");
    if (end == std::string::npos || end < begin) end = job.size();
    std::string ps = job.substr(begin, end - begin);
    // A Ctrl-D ends a job for a printer; the interpreter reads it as end of file.
    return ps;
}

bool RunGhostscript(const std::string& jobPath, const std::string& device, const std::string& pngPath, std::string* log)
{
    FILE* f = std::fopen(jobPath.c_str(), "rb");
    if (!f) return false;
    std::string job;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) job.append(buf, n);
    std::fclose(f);
    const std::string psPath = jobPath + ".ps";
    {
        FILE* o = std::fopen(psPath.c_str(), "wb");
        if (!o) return false;
        const std::string ps = ExtractPostScript(job);
        std::fwrite(ps.data(), 1, ps.size(), o);
        std::fclose(o);
    }
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device};
    // Only a PNG render gets 72 dpi and page 1 alone; GsOutputPath doubles any '%' in the name.
    if (!pngPath.empty()) argv.insert(argv.end(), {"-r72", "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + GsOutputPath(pngPath)});
    argv.insert(argv.end(), {DataDirectory() + "lumeno-emulation.ps", GsInputPath(psPath)});
    std::string out;
    const int status = RunProgram(argv, &out);
    unlink(psPath.c_str());
    if (log) *log = out;
    // A zero exit status is not enough: the output must also contain neither "Error" nor "feature
    // failed".
    return status == 0 && out.find("Error") == std::string::npos && out.find("feature failed") == std::string::npos;
}

}  // namespace psdriver
