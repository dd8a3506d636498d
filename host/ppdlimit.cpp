#include "ppdlimit.h"

#include <sys/stat.h>

// The size is checked on the file itself, so a PPD that grew since it was installed is
// refused at every open, not only at "printer add".
std::string PpdSizeRefusal(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "cannot read the PPD " + path;
    if (st.st_size <= kPpdMaxBytes) return {};
    return "the PPD " + path + " is " + std::to_string(st.st_size) + " bytes; a printer description may be at most " +
           std::to_string(kPpdMaxBytes) + " bytes";
}
