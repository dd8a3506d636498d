/*
 * Evaluates the PPD's UIConstraints against the current settings. The constructor stores each pair
 * under both of its features as a Link, so lookups can start from either side. Holds tests a
 * link's other side against PpdCore's current option, and Constrained and Reasons filter a
 * feature's links by that test.
 */
#include "ppdconstraints.h"

#include <algorithm>

#include "ppdcore.h"
#include "ppdcustomsize.h"

namespace psdriver {

bool IsOffChoice(const std::string& choice) { return choice == "None" || choice == "False" || choice == "Off"; }

namespace {

// A constraint's choice applies to an option: named exactly, or unnamed and the option not off.
bool Covers(const std::string& constraintChoice, const std::string& option)
{
    // An empty constraint choice means any setting that is not off: "" covers "Tray2" but not
    // "None".
    return constraintChoice.empty() ? !IsOffChoice(option) : constraintChoice == option;
}

}  // namespace

PpdConstraints::PpdConstraints(ppd_file_t* ppd) : m_ppd(ppd)
{
    // Each pair works both ways, whichever way round the file writes it.
    for (int i = 0; i < ppd->num_consts; ++i) {
        const ppd_const_t& c = ppd->consts[i];
        m_links[c.option1].push_back({c.choice1, c.option2, c.choice2});
        m_links[c.option2].push_back({c.choice2, c.option1, c.choice1});
    }
}

bool PpdConstraints::Holds(const PpdCore& core, const Link& link) const
{
    const std::string current = core.Option(link.otherFeature);
    // A feature with no current setting never rules anything out.
    return !current.empty() && Covers(link.otherChoice, current);
}

std::vector<std::string> PpdConstraints::Constrained(const PpdCore& core, const std::string& feature) const
{
    std::vector<std::string> out;
    auto it = m_links.find(feature);
    ppd_option_t* o = ppdFindOption(m_ppd, feature.c_str());
    // A feature without constraints, or one unknown to the PPD, has nothing constrained.
    if (it == m_links.end() || !o) return out;
    std::vector<const Link*> active;
    for (const Link& link : it->second)
        if (Holds(core, link)) active.push_back(&link);
    if (active.empty()) return out;
    // Walking DriverChoices rather than the links keeps the PPD's order and lists each option
    // once, even when several links rule it out.
    for (const std::string& option : DriverChoices(o))
        if (std::any_of(active.begin(), active.end(), [&](const Link* l) { return Covers(l->choice, option); }))
            out.push_back(option);
    return out;
}

std::vector<std::pair<std::string, std::string>> PpdConstraints::Reasons(const PpdCore& core,
                                                                        const std::string& feature,
                                                                        const std::string& option) const
{
    std::vector<std::pair<std::string, std::string>> out;
    auto it = m_links.find(feature);
    if (it == m_links.end()) return out;
    for (const Link& link : it->second) {
        if (!Covers(link.choice, option) || !Holds(core, link)) continue;
        std::pair<std::string, std::string> reason{link.otherFeature, core.Option(link.otherFeature)};
        // Two links naming the same other feature and current setting give only one reason.
        if (std::find(out.begin(), out.end(), reason) == out.end()) out.push_back(std::move(reason));
    }
    return out;
}

}  // namespace psdriver
