/*
 * Exercises the devlink SNMP value and OID objects through their C-style factory functions. Each
 * test creates a value or OID, drives it through setters, text conversion, comparison, index
 * packing or sub-identifier edits, then checks the returned status codes and text. Every object a
 * test creates is released by that test, and no state is shared between tests. The text_of helper
 * turns a value's text form into a std::string so tests can compare text directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "devlink/snmp/value.h"

using namespace devlink;

namespace {

// Copies exactly get_length bytes rather than reading up to a terminator. A null data pointer
// gives an empty string, and the status from to_text is written through r when r is given. The
// bytes object is released here because the caller only keeps the copy.
std::string text_of(IPmsValue* v, long* r = nullptr) {
    IPmcBytes* b = v->to_text(r);
    std::string s = b->get_data() ? std::string(b->get_data(), static_cast<size_t>(b->get_length())) : std::string();
    b->release();
    return s;
}

TEST(DevlinkValues, FactoryCodes) {
    long r = 0;
    EXPECT_EQ(pms_create_value(0x45, &r), nullptr);
    EXPECT_EQ(r, -2);
    IPmsValue* udp = pms_create_value(PMS_UDP_ADDRESS, &r);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(text_of(udp), "0.0.0.0/0");
    udp->release();
    EXPECT_EQ(pms_create_value_from_number(5, PMS_COUNTER32, &r), nullptr);
    EXPECT_EQ(r, -5);
}

TEST(DevlinkValues, IpAddressAndUdp) {
    IPmsValue* ip = pms_create_value(PMS_IPADDRESS, nullptr);
    // An octet above 255, a three-part address and five raw bytes are each rejected with -2.
    EXPECT_EQ(ip->set_text("1.2.3.256"), -2);
    EXPECT_EQ(ip->set_text("1.2.3"), -2);
    EXPECT_EQ(ip->set_octets("abcde", 5), -2);
    EXPECT_EQ(ip->set_text("10.0.0.1"), 0);
    EXPECT_EQ(text_of(ip), "10.0.0.1");
    ip->release();
    IPmsValue* udp = pms_create_value(PMS_UDP_ADDRESS, nullptr);
    EXPECT_EQ(udp->set_text("10.0.0.1/161"), 0);
    EXPECT_EQ(udp->get_uint32(nullptr), 0x0A000001ul);
    EXPECT_EQ(udp->get_uint16(nullptr), 161);
    EXPECT_EQ(udp->set_text("10.0.0.1/65536"), -2);
    udp->release();
}

TEST(DevlinkValues, NullHasNoText) {
    IPmsValue* n = pms_create_value(PMS_NULL, nullptr);
    long r = 0;
    // A NULL value yields empty text with status -5.
    EXPECT_EQ(text_of(n, &r), "");
    EXPECT_EQ(r, -5);
    n->release();
}

TEST(DevlinkValues, QueryInterface) {
    IPmsValue* c = pms_create_value(PMS_COUNTER32, nullptr);
    void* p = nullptr;
    // These ids answer 0 with a non-null pointer, and 0xF0000004 leaves p null. For an OID value,
    // id 6 yields the same pointer as as_oid().
    EXPECT_EQ(c->query_interface(0xF0000041ul, &p), 0);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(c->query_interface(0xF0000042ul, &p), 0);
    EXPECT_EQ(c->query_interface(0xF000FF00ul, &p), 0);
    c->query_interface(0xF0000004ul, &p);
    EXPECT_EQ(p, nullptr);
    c->release();
    IPmsValue* o = pms_create_value(PMS_OID, nullptr);
    o->query_interface(6, &p);
    EXPECT_EQ(p, static_cast<void*>(o->as_oid()));
    o->release();
}

TEST(DevlinkValues, OidCompare) {
    IPmsOid* o = pms_create_oid("1.3.6.1", nullptr);
    long r;
    // The codes checked are: 0 for equal, 1 when the argument extends this OID, 2 when the
    // argument is a prefix of it, and 4 when a sub-identifier differs. The last holds in either
    // direction, as 10 vs 1 and 2 vs 10 both show.
    EXPECT_EQ(o->compare_text("1.3.6.1.2", &r), 1);
    EXPECT_EQ(o->compare_text("1.3.6", &r), 2);
    EXPECT_EQ(o->compare_text("1.3.6.1", &r), 0);
    o->release();
    IPmsOid* p = pms_create_oid("1.3.6.10", nullptr);
    EXPECT_EQ(p->compare_text("1.3.6.1", &r), 4);
    p->release();
    IPmsOid* q = pms_create_oid("1.3.6.1.2", nullptr);
    EXPECT_EQ(q->compare_text("1.3.6.1.10", &r), 4);
    q->release();
}

TEST(DevlinkValues, OidValidity) {
    EXPECT_TRUE(pms_oid_text_valid("", 0));
    EXPECT_TRUE(pms_oid_text_valid("1.3.6.1", 7));
    EXPECT_FALSE(pms_oid_text_valid("1.03", 4));
    EXPECT_FALSE(pms_oid_text_valid("1..3", 4));
    EXPECT_FALSE(pms_oid_text_valid("1.3.", 4));
}

TEST(DevlinkValues, StripPrefix) {
    IPmsOid* o = pms_create_oid("1.3.6.1.4.1.5.3.6.7.8", nullptr);
    // A matching prefix is removed in place, leaving 11 - 6 = 5 sub-identifiers. A non-matching
    // prefix returns -2 and changes nothing.
    EXPECT_EQ(o->strip_prefix_text("1.3.6.1.4.1"), 0);
    EXPECT_STREQ(o->get_text(), "5.3.6.7.8");
    EXPECT_EQ(o->strip_prefix_text("1.3.7"), -2);
    EXPECT_STREQ(o->get_text(), "5.3.6.7.8");
    EXPECT_EQ(o->get_count(), 5);
    o->release();
}

TEST(DevlinkValues, OctetIndex) {
    IPmsOid* o = pms_create_oid("1.2", nullptr);
    IPmsValue* s = pms_create_value(PMS_OCTET_STRING, nullptr);
    s->set_octets("abc", 3);
    EXPECT_EQ(o->append_index(s, false), 0);
    EXPECT_STREQ(o->get_text(), "1.2.3.97.98.99");
    o->remove(0, 2);
    IPmsValue* back = o->take_index_value(PMS_OCTET_STRING, false, -1, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->equals(s));
    EXPECT_STREQ(o->get_text(), "");
    back->release();
    IPmsOid* bad = pms_create_oid("4.97.98.99", nullptr);
    EXPECT_EQ(bad->peek_index_into(s, false), -401);
    bad->release();
    s->release();
    o->release();
}

TEST(DevlinkValues, EmptyOid) {
    IPmsOid* o = pms_create_empty_oid(nullptr);
    long r = 0;
    EXPECT_EQ(o->get_length(), 0);
    // Reading element 0 of an empty OID reports -8.
    o->get_element(0, &r);
    EXPECT_EQ(r, -8);
    o->append_subid(1);
    o->append_subid(3);
    EXPECT_STREQ(o->get_text(), "1.3");
    o->release();
}

TEST(DevlinkValues, Counter64Text) {
    IPmsValue* c = pms_create_value_from_text("18446744073709551615", PMS_COUNTER64, nullptr);
    ASSERT_NE(c, nullptr);
    // The largest unsigned 64-bit number has all 32 high bits set and round-trips through text.
    EXPECT_EQ(c->get_high32(nullptr), 0xFFFFFFFFul);
    EXPECT_EQ(text_of(c), "18446744073709551615");
    c->release();
}

}  // namespace

namespace {

// A text that is not canonical dotted decimal is kept exactly as given; only canonical texts
// and lists of 32-bit numbers (leading zeros allowed) have exact sub-identifiers to encode.
TEST(DevlinkValues, OidTextForms) {
    // valid is what is_valid returns, exact is what get_subids reports, and count is the number of
    // dotted parts.
    struct Case {
        const char* text;
        bool valid;
        bool exact;
        long count;
    };
    // "01.3" is invalid yet exact, because leading zeros still parse. "4294967296.1" is valid but
    // not exact, since 2^32 exceeds 32 bits. "4294967295.7" just fits.
    const Case cases[] = {
        {"1.3.6.1", true, true, 4},     {"", true, true, 0},          {"01.3", false, true, 2},
        {"1.x.3", false, false, 3},     {"1..3", false, false, 3},    {"4294967296.1", true, false, 2},
        {"4294967295.7", true, true, 2},
    };
    for (const Case& c : cases) {
        IPmsValue* v = pms_create_value(PMS_OID, nullptr);
        ASSERT_EQ(v->set_text(c.text), 0) << c.text;
        IPmsOid* o = v->as_oid();
        EXPECT_STREQ(o->get_text(), c.text);
        EXPECT_EQ(v->is_valid(), c.valid) << c.text;
        long n = -1;
        // exact starts as the opposite of the expected value, which proves get_subids actually
        // wrote it.
        bool exact = !c.exact;
        o->get_subids(&n, &exact);
        EXPECT_EQ(exact, c.exact) << c.text;
        EXPECT_EQ(n, c.count) << c.text;
        v->release();
    }
}

TEST(DevlinkValues, OidTextMadeAfterChanges) {
    IPmsOid* o = pms_create_oid("1.3.6.1", nullptr);
    EXPECT_STREQ(o->get_text(), "1.3.6.1");
    o->append_subid(4294967295ul);
    EXPECT_STREQ(o->get_text(), "1.3.6.1.4294967295");
    o->append_subid(4294967296ul);  // beyond 32 bits: kept as text, no longer exact
    EXPECT_STREQ(o->get_text(), "1.3.6.1.4294967295.4294967296");
    bool exact = true;
    o->get_subids(nullptr, &exact);
    EXPECT_FALSE(exact);
    const uint32_t ids[] = {1, 3, 6, 1, 2, 1};
    // set_subids replaces every sub-identifier and restores an exact form equal to a freshly
    // parsed OID.
    EXPECT_EQ(o->set_subids(ids, 6), 0);
    EXPECT_STREQ(o->get_text(), "1.3.6.1.2.1");
    EXPECT_EQ(o->get_count(), 6);
    IPmsOid* other = pms_create_oid("1.3.6.1.2.1", nullptr);
    EXPECT_TRUE(o->equals(other));
    o->release();
    other->release();
}

// Longer OIDs than the in-object room go to the heap; every operation must see them whole.
TEST(DevlinkValues, LongOid) {
    // "1.3" plus 40 parts gives 42 sub-identifiers.
    std::string text = "1.3";
    for (int i = 0; i < 40; ++i) text += "." + std::to_string(1000 + i);
    IPmsOid* o = pms_create_oid(text.c_str(), nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_count(), 42);
    IPmsOid* copy = o->clone(nullptr);
    EXPECT_TRUE(copy->equals(o));
    // Removing 30 from index 2 leaves 12 sub-identifiers, and old index 32 (1000 + 30 = 1030)
    // moves to index 2. The clone is unaffected and keeps 1039 at index 41.
    EXPECT_EQ(o->remove(2, 30), 0);
    EXPECT_EQ(o->get_count(), 12);
    EXPECT_EQ(o->get_element(2, nullptr), 1030);
    EXPECT_EQ(copy->get_element(41, nullptr), 1039);
    EXPECT_STREQ(copy->get_text(), text.c_str());
    o->release();
    copy->release();
}

}  // namespace
