// The order of OIDs as walks need it, on their sub-identifiers (no text is made).
#pragma once

#include "devlink/snmp/value.h"

namespace devlink {

// True when the answer's name sorts after the name asked, sub-identifier by sub-identifier.
inline bool pms_oid_follows(const IPmsOid* asked, const IPmsOid* answer) {
    long asked_count = 0, answer_count = 0;
    bool exact = false;
    const uint32_t* a = asked->get_subids(&asked_count, &exact);
    const uint32_t* b = answer->get_subids(&answer_count, &exact);
    for (long i = 0; i < asked_count && i < answer_count; ++i)
        if (a[i] != b[i]) return b[i] > a[i];
    return answer_count > asked_count;
}

// True when name lies strictly below base (base itself is not inside its subtree).
inline bool pms_oid_below(const IPmsOid* base, const IPmsOid* name) {
    long base_count = 0, name_count = 0;
    bool exact = false;
    const uint32_t* a = base->get_subids(&base_count, &exact);
    const uint32_t* b = name->get_subids(&name_count, &exact);
    if (name_count <= base_count) return false;
    for (long i = 0; i < base_count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace devlink
