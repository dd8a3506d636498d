// The text parsers at the edge of device communication: network-address texts (both address
// services), OID texts (the library's own and the SNMPv3 side's reading of them) and printer
// port names (the device-query library's and the plug-ins' local-port test).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/portkind.h"
#include "device.h"
#include "devlink/addr/address.h"
#include "devlink/session/v3convert.h"
#include "devlink/snmp/value.h"
#include "platform/wstring.h"

using namespace devlink;

namespace {

void Addresses(FuzzedDataProvider& in)
{
    pmc_address_service_select(in.ConsumeIntegralInRange<int>(0, 2));
    const std::string text = in.ConsumeRandomLengthString(128), other = in.ConsumeRandomLengthString(128);
    long r = 0;
    IPmcNetworkAddress* a = pmc_create_network_address(&r);
    IPmcNetworkAddress* b = pmc_create_network_address(&r);
    if (!a || !b) std::abort();
    a->set_text(text.c_str());
    a->set(text.c_str(), in.ConsumeIntegralInRange<long>(0, 4), in.ConsumeIntegral<unsigned short>());
    b->set_text(other.c_str());
    a->normalize();
    a->is_valid();
    IPmcNetworkAddress* copy = nullptr;
    if (a->clone(&copy) == 0) {
        if (a->is_valid() && !copy->equals(a)) std::abort();  // a clone of an address equals it
        copy->release();
    }
    a->equals(b);
    a->release();
    b->release();
}

void OidTexts(FuzzedDataProvider& in)
{
    const std::string text = in.ConsumeRandomLengthString(256), other = in.ConsumeRandomLengthString(64);
    pms_oid_text_valid(text.c_str(), static_cast<long>(text.size()));
    oid sub[128];
    size_t count = 128;
    const bool parsed = pms_v3_parse_oid(text.c_str(), sub, &count);
    long r = 0;
    IPmsOid* o = pms_create_oid(text.c_str(), &r);
    if (!o) {
        if (parsed) std::abort();  // a text the SNMPv3 side reads is an OID here too
        return;
    }
    long n = 0;
    bool exact = false;
    const uint32_t* ids = o->get_subids(&n, &exact);
    if (parsed && (!exact || static_cast<size_t>(n) != count)) std::abort();
    for (long i = 0; parsed && i < n; ++i)
        if (ids[i] != sub[i]) std::abort();  // both sides read the same numbers
    long order = 0;
    o->compare_text(other.c_str(), &order);
    IPmsValue* index = o->peek_index_value(in.ConsumeBool() ? PMS_OCTET_STRING : PMS_INTEGER, in.ConsumeBool(), &r);
    if (index) index->release();
    o->strip_prefix_text(other.c_str());
    o->append_text(other.c_str());
    o->release();
    IPmsValue* v = pms_create_value_from_text(text.c_str(), in.ConsumeIntegralInRange<long>(0, 0x46), &r);
    if (v) v->release();
}

void PortNames(FuzzedDataProvider& in)
{
    const std::string port = in.ConsumeRandomLengthString(128);
    std::string address;
    unsigned short number = 0;
    if (devquery::ParsePortName(port, &address, &number) && (address.empty() || number == 0)) std::abort();
    IsLocalPort(platform::Widen(port).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Addresses(in);
    OidTexts(in);
    PortNames(in);
    return 0;
}
