// The condition language: connectors, "or" binding tighter than "and", alternatives,
// negation, items missing from the sheet, and the test that is reported as the reason.
#include <gtest/gtest.h>

#include <vector>

#include "memoryview.h"
#include "ui/condition.h"

namespace {

using rulestest::MemoryView;
using rulestest::Values;

// One row of the table: the condition array, the sheet values it runs against, the result
// expected, and the keyword and value the reason must hold when the row matches.
struct ConditionCase {
    const char* name;
    std::vector<Condition> conditions;
    Values values;
    bool bMatch;
    const char* reasonKeyword;   // checked on a match
    const char* reasonValue;
};

// (A = a or B = b) and C = c ; or D = d
const std::vector<Condition> kGrouped = {Is("A", "a", CC_OR), Is("B", "b", CC_AND), Is("C", "c", CC_END_ALT),
                                         Is("D", "d", CC_END)};

// In the kGrouped rows the chain of A and B feeds only the first alternative, so once that
// alternative fails the result rests on D = d alone. For example, with A = a, B = b and C = x the
// first alternative fails at C, and D = d then matches with D as the reason. The two integer rows
// build a Condition by aggregate with 3 and CVT_INTEGER; they differ only in the fifth field, and
// the row that sets it to 1 expects no match.
const ConditionCase kCases[] = {
    {"empty array matches", {}, {}, true, "", ""},
    {"single equal", {Is("A", "a", CC_END)}, {{"A", "a"}}, true, "A", "a"},
    {"single unequal", {Is("A", "a", CC_END)}, {{"A", "x"}}, false, "", ""},
    {"negated reports the current value", {IsNot("A", "a", CC_END)}, {{"A", "x"}}, true, "A", "x"},
    {"absent fails", {IsNot("A", "a", CC_END)}, {}, false, "", ""},
    {"absent passes when flagged", {IsNotOrAbsent("A", "a", CC_END)}, {}, true, "A", ""},
    {"and: both hold, the last completes", {Is("A", "a", CC_AND), Is("B", "b", CC_END)}, {{"A", "a"}, {"B", "b"}}, true,
     "B", "b"},
    {"and: first fails", {Is("A", "a", CC_AND), Is("B", "b", CC_END)}, {{"A", "x"}, {"B", "b"}}, false, "", ""},
    {"or: first holds and completes", {Is("A", "a", CC_OR), Is("B", "b", CC_END)}, {{"A", "a"}, {"B", "x"}}, true, "A", "a"},
    {"or: second holds", {Is("A", "a", CC_OR), Is("B", "b", CC_END)}, {{"A", "x"}, {"B", "b"}}, true, "B", "b"},
    {"or: neither holds", {Is("A", "a", CC_OR), Is("B", "b", CC_END)}, {{"A", "x"}, {"B", "x"}}, false, "", ""},
    {"group: first of chain, then and", kGrouped, {{"A", "a"}, {"B", "x"}, {"C", "c"}, {"D", "x"}}, true, "C", "c"},
    {"group: second of chain, then and", kGrouped, {{"A", "x"}, {"B", "b"}, {"C", "c"}, {"D", "x"}}, true, "C", "c"},
    {"group: chain holds, and fails, next alternative holds", kGrouped, {{"A", "a"}, {"B", "b"}, {"C", "x"}, {"D", "d"}},
     true, "D", "d"},
    {"group: chain fails, next alternative holds", kGrouped, {{"A", "x"}, {"B", "x"}, {"C", "c"}, {"D", "d"}}, true, "D",
     "d"},
    {"group: nothing holds", kGrouped, {{"A", "x"}, {"B", "x"}, {"C", "c"}, {"D", "x"}}, false, "", ""},
    {"chain ending an alternative matches at once", {Is("A", "a", CC_AND), Is("B", "b", CC_OR), Is("C", "c", CC_END_ALT),
                                                     Is("D", "d", CC_END)},
     {{"A", "a"}, {"B", "b"}, {"C", "x"}, {"D", "x"}}, true, "B", "b"},
    {"failed and skips the rest of its alternative", {Is("A", "a", CC_AND), Is("B", "b", CC_OR), Is("C", "c", CC_END_ALT),
                                                      Is("D", "d", CC_END)},
     {{"A", "x"}, {"B", "b"}, {"C", "c"}, {"D", "d"}}, true, "D", "d"},
    {"absent in an or chain counts as flagged", {Is("A", "a", CC_OR), IsOrAbsent("B", "b", CC_AND), Is("C", "c", CC_END)},
     {{"A", "x"}, {"C", "c"}}, true, "C", "c"},
    {"integer test", {{"N", nullptr, 3, CVT_INTEGER, 0, 0, CC_END, 0}}, {{"N", "3"}}, true, "N", ""},
    {"negated integer test", {{"N", nullptr, 3, CVT_INTEGER, 1, 0, CC_END, 0}}, {{"N", "3"}}, false, "", ""},
    {"empty trigger-like value differs from any value", {IsNot("A", "", CC_END)}, {{"A", "a"}}, true, "A", "a"},
    {"chain running off the end does not match", {Is("A", "a", CC_OR)}, {{"A", "a"}}, false, "", ""},
};

TEST(ConditionLanguage, EvaluatesEveryShapeOfExpression)
{
    for (const ConditionCase& c : kCases) {
        MemoryView view;
        view.values = c.values;
        // The reason starts out holding "stale" and 7, so a match that never writes the reason
        // fails the keyword and value checks instead of passing by chance.
        ConstraintReason reason{"stale", "stale", 7};
        // The count passed is the vector's size, so the empty row passes zero conditions, and it
        // expects a match.
        bool bMatch = EvaluateConditions(&view, c.conditions.data(), static_cast<DWORD>(c.conditions.size()), &reason);
        EXPECT_EQ(bMatch, c.bMatch) << c.name;
        // The reason is checked only on an expected match; on a miss whatever the call left in it
        // is ignored.
        if (!c.bMatch) continue;
        EXPECT_EQ(reason.keyword, c.reasonKeyword) << c.name;
        EXPECT_EQ(reason.value, c.reasonValue) << c.name;
    }
}

}  // namespace
