// The PPD's UIConstraints, indexed by feature, evaluated against the current settings the
// way the PostScript driver does: a pair rules an option out while the other side of the
// pair is the current setting. Installable options take part like any other feature. A
// constraint that names a feature without an option means every option of it that is not
// "None", "False" or "Off".
#pragma once

#include <cups/ppd.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace psdriver {

class PpdCore;

class PpdConstraints {
public:
    explicit PpdConstraints(ppd_file_t* ppd);

    // The options of the feature that the current settings rule out, in the PPD's order.
    std::vector<std::string> Constrained(const PpdCore& core, const std::string& feature) const;
    // The current feature/option settings that rule the option out (each pair once).
    std::vector<std::pair<std::string, std::string>> Reasons(const PpdCore& core, const std::string& feature,
                                                             const std::string& option) const;

private:
    // One side of a pair as seen from a feature: its own choice and the other side.
    struct Link {
        std::string choice;  // empty: any choice that is not off
        std::string otherFeature;
        std::string otherChoice;  // empty: any choice that is not off
    };
    bool Holds(const PpdCore& core, const Link& link) const;

    ppd_file_t* m_ppd;
    std::unordered_map<std::string, std::vector<Link>> m_links;
};

// "None", "False" and "Off" are the choices that switch a feature off.
bool IsOffChoice(const std::string& choice);

}  // namespace psdriver
