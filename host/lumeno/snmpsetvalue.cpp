/*
 * Builds the value of an SNMP set from its type letter and text. MakeSetValue picks a parser by
 * the letter: Whole for numbers, Bytes for byte lists, inet_pton for addresses and the library for
 * OIDs. Made wraps each value the library creates, so a null result becomes Failure. Any text that
 * does not fit its type ends in Refuse, which throws UsageError naming the type and the text.
 */
#include "snmpsetvalue.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "cli.h"

namespace lumeno {

using namespace devlink;

namespace {

// Always throws, so callers need no return after calling it; the message reads like: bad value
// "300" for type d: expected numbers from 0 to 255.
[[noreturn]] void Refuse(const std::string& type, const std::string& text, const std::string& what)
{
    throw UsageError("bad value \"" + text + "\" for type " + type + ": " + what);
}

// A whole decimal number within [low, high].
long long Whole(const std::string& type, const std::string& text, long long low, long long high)
{
    char* end = nullptr;
    // Cleared first so that an ERANGE left by an earlier call is not taken as this number's
    // overflow.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // Refuses empty text, trailing characters ("12x" leaves end at 'x'), overflow of long long,
    // and numbers outside the range the caller gives.
    if (text.empty() || *end || errno == ERANGE || n < low || n > high)
        Refuse(type, text, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

// Bytes written as hex pairs ("41 42", "4142") or as decimal numbers ("65 66").
std::vector<unsigned char> Bytes(const std::string& type, const std::string& text, bool hex)
{
    std::vector<unsigned char> bytes;
    const char* p = text.c_str();
    while (*p) {
        // Separators are skipped, so "41:42", "41.42" and "41 42" all give the same two bytes.
        if (*p == ' ' || *p == ':' || *p == '.') {
            ++p;
            continue;
        }
        char* end = nullptr;
        // In hex mode only the next two characters are parsed, so "4142" reads 41 and then 42. A
        // lone trailing digit, as in "414", is used alone and refused. In decimal mode strtoul
        // stops at the first non-digit: "65 66" reads 65 and uses 2 characters.
        std::string digits = hex ? std::string(p, std::min<size_t>(2, std::strlen(p))) : std::string(p);
        const unsigned long n = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        const size_t used = static_cast<size_t>(end - digits.c_str());
        // Catches a number too large for a byte, such as 256 in decimal mode.
        if (used == 0 || (hex && used != 2) || n > 255) Refuse(type, text, hex ? "expected hex byte pairs" : "expected numbers from 0 to 255");
        bytes.push_back(static_cast<unsigned char>(n));
        p += used;
    }
    return bytes;
}

// Holds a newly made value; throws Failure when the library could not make it.
Held<IPmsValue> Made(IPmsValue* value)
{
    if (!value) throw Failure("out of memory");
    return Held<IPmsValue>(value);
}

// An octet-string value of the bytes.
Held<IPmsValue> Octets(const std::vector<unsigned char>& bytes)
{
    Held<IPmsValue> value = Made(pms_create_value(PMS_OCTET_STRING, nullptr));
    value->set_octets(bytes.data(), static_cast<long>(bytes.size()));
    return value;
}

// An unsigned value of the given type (Gauge32 or TimeTicks).
Held<IPmsValue> Unsigned(long type, unsigned long number)
{
    Held<IPmsValue> value = Made(pms_create_value(type, nullptr));
    value->set_uint32(number);
    return value;
}

}  // namespace

Held<IPmsValue> MakeSetValue(const std::string& type, const std::string& text)
{
    // An INTEGER must fit a signed 32 bits; 'u' and 't' take 0 to UINT32_MAX.
    if (type == "i") return Made(pms_create_value_from_number(static_cast<long>(Whole(type, text, INT32_MIN, INT32_MAX)), PMS_INTEGER, nullptr));
    if (type == "u") return Unsigned(PMS_GAUGE32, static_cast<unsigned long>(Whole(type, text, 0, UINT32_MAX)));
    if (type == "t") return Unsigned(PMS_TIMETICKS, static_cast<unsigned long>(Whole(type, text, 0, UINT32_MAX)));
    // The text's own bytes, with no terminator.
    if (type == "s") return Octets(std::vector<unsigned char>(text.begin(), text.end()));
    if (type == "x") return Octets(Bytes(type, text, true));
    if (type == "d") return Octets(Bytes(type, text, false));
    if (type == "a") {
        unsigned char address[4];
        // inet_pton accepts only a dotted quad and fills the four bytes in network order.
        if (inet_pton(AF_INET, text.c_str(), address) != 1) Refuse(type, text, "expected an IPv4 address");
        Held<IPmsValue> value = Made(pms_create_value(PMS_IPADDRESS, nullptr));
        value->set_octets(address, sizeof address);
        return value;
    }
    if (type == "o") {
        const std::string dotted = !text.empty() && text[0] == '.' ? text.substr(1) : text;
        Held<IPmsOid> oid(pms_create_oid(dotted.c_str(), nullptr));
        // An OID of fewer than two arcs is refused, as is text the library cannot parse.
        if (!oid || !oid->is_valid() || oid->get_count() < 2) Refuse(type, text, "expected a numeric OID");
        // The OID object itself becomes the value, and its ownership moves out of oid.
        return Held<IPmsValue>(oid.take());
    }
    throw UsageError("bad type \"" + type + "\": expected one of i u t a o s x d");
}

}  // namespace lumeno
