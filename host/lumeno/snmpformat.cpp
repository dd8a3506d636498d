/*
 * Renders SNMP values, bindings and agent error statuses as text. SnmpValueText switches on the
 * value's type and hands octet-based types to helpers that read the raw bytes. SnmpBindingLine
 * joins an OID to that text. SnmpPacketError builds the one-line refusal from the status name and
 * an optional failed OID.
 */
#include "snmpformat.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lumeno {

using namespace devlink;

namespace {

// Net-SNMP shows a string as text when every byte prints or is white space.
bool Printable(const unsigned char* data, long length)
{
    // A single byte that neither prints nor is white space, such as 0x00, turns the whole string
    // into hex.
    for (long i = 0; i < length; ++i)
        if (!std::isprint(data[i]) && !std::isspace(data[i])) return false;
    return true;
}

// Bytes as "41 0A " pairs, a line break after every 16 when more follow.
std::string HexBytes(const unsigned char* data, long length)
{
    std::string text;
    char pair[4];
    for (long i = 0; i < length; ++i) {
        // A break comes before bytes 16, 32 and so on, so 17 bytes make one line of 16 pairs and
        // then one more pair. Every pair keeps its trailing space, the last included.
        if (i > 0 && i % 16 == 0) text += '\n';
        std::snprintf(pair, sizeof pair, "%02X ", data[i]);
        text += pair;
    }
    return text;
}

// Quoted text, with quote and backslash escaped as Net-SNMP does.
std::string Quoted(const unsigned char* data, long length)
{
    std::string text = "\"";
    for (long i = 0; i < length; ++i) {
        if (data[i] == '"' || data[i] == '\\') text += '\\';
        text += static_cast<char>(data[i]);
    }
    return text + "\"";
}

// An octet string as text when it is printable, else as hex bytes, as snmpget prints them.
std::string OctetText(const IPmsValue* value)
{
    long length = 0;
    const unsigned char* data = value->get_octets(&length, nullptr);
    // Null or empty data prints as two quote marks alone.
    if (!data || length <= 0) return "\"\"";
    if (Printable(data, length)) return "STRING: " + Quoted(data, length);
    return "Hex-STRING: " + HexBytes(data, length);
}

// Hundredths of a second as "(N) 1 day, 0:00:01.23".
std::string TimeticksText(unsigned long ticks)
{
    // One day is 100·60·60·24 = 8640000 hundredths. For example, 8640123 ticks gives 1 day, 0
    // hours, 0 minutes, 1 second and 23 hundredths: "(8640123) 1 day, 0:00:01.23".
    const unsigned long days = ticks / 8640000, hours = ticks / 360000 % 24, minutes = ticks / 6000 % 60,
                        seconds = ticks / 100 % 60, hundredths = ticks % 100;
    char text[96];
    if (days == 0)
        std::snprintf(text, sizeof text, "(%lu) %lu:%02lu:%02lu.%02lu", ticks, hours, minutes, seconds, hundredths);
    else
        std::snprintf(text, sizeof text, "(%lu) %lu day%s, %lu:%02lu:%02lu.%02lu", ticks, days, days == 1 ? "" : "s", hours,
                      minutes, seconds, hundredths);
    return text;
}

// The opaque-wrapped float and double agents send; anything else is shown as bytes.
std::string OpaqueText(const IPmsValue* value)
{
    constexpr unsigned char kExtension = 0x9F, kFloatTag = 0x78, kDoubleTag = 0x79;
    long length = 0;
    const unsigned char* data = value->get_octets(&length, nullptr);
    if (!data) return "OPAQUE: ";
    uint64_t bits = 0;
    // A float takes seven bytes: the extension and tag bytes, a length of 4, then four value
    // bytes. A double has length 8 and takes eleven bytes; any other shape is shown as hex.
    const bool isFloat = length == 7 && data[0] == kExtension && data[1] == kFloatTag && data[2] == 4;
    const bool isDouble = length == 11 && data[0] == kExtension && data[1] == kDoubleTag && data[2] == 8;
    if (!isFloat && !isDouble) return "OPAQUE: " + HexBytes(data, length);
    // The value bytes are gathered most significant first, then memcpy reinterprets them as a
    // float or a double.
    for (long i = 3; i < length; ++i) bits = (bits << 8) | data[i];
    char text[64];
    if (isFloat) {
        float f;
        const auto narrow = static_cast<uint32_t>(bits);
        std::memcpy(&f, &narrow, sizeof f);
        std::snprintf(text, sizeof text, "Opaque: Float: %f", static_cast<double>(f));
    } else {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        std::snprintf(text, sizeof text, "Opaque: Double: %f", d);
    }
    return text;
}

// A dotted IPv4 address; the label alone when the value is not four bytes.
std::string IpAddressText(const IPmsValue* value)
{
    long length = 0;
    const unsigned char* b = value->get_octets(&length, nullptr);
    // Each byte prints as an unsigned decimal, so C0 A8 00 01 gives 192.168.0.1.
    if (!b || length != 4) return "IpAddress: ";
    return "IpAddress: " + std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

// An object identifier with its leading dot.
std::string OidText(const IPmsValue* value)
{
    // as_oid is not const, hence the cast; a null OID prints as "OID: ." alone.
    const IPmsOid* oid = const_cast<IPmsValue*>(value)->as_oid();
    return std::string("OID: .") + (oid ? oid->get_text() : "");
}

}  // namespace

std::string SnmpValueText(const IPmsValue* value)
{
    if (!value) return "NULL";
    switch (value->get_type()) {
    case PMS_INTEGER: return "INTEGER: " + std::to_string(value->get_int32(nullptr));
    case PMS_OCTET_STRING: return OctetText(value);
    case PMS_NULL: return "NULL";
    case PMS_OID: return OidText(value);
    case PMS_IPADDRESS: return IpAddressText(value);
    case PMS_COUNTER32: return "Counter32: " + std::to_string(value->get_uint32(nullptr));
    case PMS_GAUGE32: return "Gauge32: " + std::to_string(value->get_uint32(nullptr));
    case PMS_TIMETICKS: return "Timeticks: " + TimeticksText(value->get_uint32(nullptr));
    case PMS_OPAQUE: return OpaqueText(value);
    case PMS_COUNTER64:
        // The high half is shifted up 32 bits before the low half is ORed in, so high 1 and low 5
        // give 4294967301.
        return "Counter64: " + std::to_string((static_cast<unsigned long long>(value->get_high32(nullptr)) << 32) |
                                              value->get_low32(nullptr));
    case PMS_NO_SUCH_OBJECT: return "No Such Object available on this agent at this OID";
    case PMS_NO_SUCH_INSTANCE: return "No Such Instance currently exists at this OID";
    case PMS_END_OF_MIB_VIEW: return "No more variables left in this MIB View (It is past the end of the MIB tree)";
    default: return "Wrong Type (" + std::to_string(value->get_type()) + ")";
    }
}

std::string SnmpBindingLine(const IPmsVarBind* binding)
{
    const IPmsOid* oid = binding->get_oid();
    // An OID without text leaves the left side of " = " empty.
    return std::string(oid ? oid->get_text() : "") + " = " + SnmpValueText(binding->get_value());
}

const char* SnmpErrorName(long status)
{
    static const char* const names[] = {"noError", "tooBig", "noSuchName", "badValue", "readOnly", "genErr",
                                        "noAccess", "wrongType", "wrongLength", "wrongEncoding", "wrongValue",
                                        "noCreation", "inconsistentValue", "resourceUnavailable", "commitFailed",
                                        "undoFailed", "authorizationError", "notWritable", "inconsistentName"};
    // The table holds statuses 0 through 18 in order; any other number, negative ones included,
    // gets "unknown error".
    return status >= 0 && status <= 18 ? names[status] : "unknown error";
}

std::string SnmpPacketError(long status, const std::string& failedOid)
{
    std::string text = std::string("Error in packet. Reason: ") + SnmpErrorName(status);
    // With no failed OID, the sentence ends at the reason.
    return failedOid.empty() ? text : text + ". Failed object: " + failedOid;
}

}  // namespace lumeno
