#include "fragmenttext.h"

namespace testsupport {

// Opened before the first byte of an injection call, closed after its last.
std::string Bracketed(const std::string& fragments)
{
    return "%-OEMPluginInsertBegin\r\n" + fragments + "%-OEMPluginInsertEnd\r\n";
}

// The plug-in's own features carry its name glued in front of theirs.
std::string NonPpdFeature(const std::string& name, const std::string& option, const std::string& body)
{
    return "featurebegin{\r\n%%BeginNonPPDFeature: OEMPlugin" + name + (option.empty() ? "" : " " + option) + "\r\n" +
           body + "\r\n%%EndNonPPDFeature\r\n}featurecleanup\r\n";
}

// The arguments come first, then the procedure is fetched from the printer's procedure set.
std::string CustomCall(const std::string& name, const std::string& procedure, const std::string& args)
{
    return NonPpdFeature(name, args, args + "/Custom/ProcSet findresource/" + procedure + " get exec");
}

// A printer-description feature, bracketed so a failing invocation is cleaned up.
std::string PpdFeature(const std::string& feature, const std::string& option, const std::string& invocation)
{
    return "featurebegin{\r\n%%BeginFeature: *" + feature + " " + option + "\r\n" + invocation +
           "\r\n%%EndFeature\r\n}featurecleanup\r\n";
}

}  // namespace testsupport
