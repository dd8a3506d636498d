// The values held in bytes: OCTET STRING and Opaque of any length, and the addresses of a fixed
// length (IpAddress, IPv6, UDP and IPX) with their text forms.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "devlink/snmp/oidtext.h"
#include "devlink/snmp/valuebase.h"

namespace devlink::values {

// OCTET STRING and Opaque: bytes of any length; text of the printable ones, else hex.
class COctets final : public CValueImpl<COctets> {
public:
    // The OCTET STRING or Opaque type is kept by the base; the content is a string of chars, so
    // zero bytes inside it are kept.
    explicit COctets(long type) : CValueImpl(type) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_octets(this) : PMC_E_INVALID; }
    long reset() override { data_.clear(); return 0; }
    bool same_content(const COctets& o) const { return data_ == o.data_; }
    const unsigned char* get_octets(long* length, long* r) const override {
        if (length) *length = static_cast<long>(data_.size());
        set_result(r, 0);
        return reinterpret_cast<const unsigned char*>(data_.data());
    }
    long set_octets(const void* data, long length) override {
        // Null data is accepted only with length zero, which empties the value.
        if (length < 0 || (!data && length > 0)) return PMC_E_INVALID;
        // An allocation failure thrown by assign is reported as PMC_E_NOMEM.
        try {
            data_.assign(static_cast<const char*>(data), static_cast<size_t>(length));
        } catch (...) {
            return PMC_E_NOMEM;
        }
        return 0;
    }
    long set_text(const char* t) override {
        if (!t) { data_.clear(); return 0; }
        return set_octets(t, static_cast<long>(std::strlen(t)));
    }
    long take_decoded(const PmsDecodedValue& d) { return set_octets(d.data, static_cast<long>(d.length)); }
    // The bytes are copied into out as they stand.
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        return out->set(data_.data(), static_cast<long>(data_.size()));
    }
    long get_length() const override { return static_cast<long>(data_.size()); }
    long get_element(long i, long* r) const override {
        // An index outside the bytes reports PMC_E_INVALID and returns -1, a value no byte (0 to
        // 255) can take.
        if (i < 0 || i >= static_cast<long>(data_.size())) { set_result(r, PMC_E_INVALID); return -1; }
        set_result(r, 0);
        return static_cast<unsigned char>(data_[static_cast<size_t>(i)]);
    }
    // Each byte becomes one sub-identifier, with the length in front unless the index is implied:
    // "ab" gives 2.97.98, or 97.98 when implied.
    long index_subids(SubIds& ids, bool implied) const override {
        ids.clear();
        if (!implied) ids.push_back(data_.size());
        for (unsigned char c : data_) ids.push_back(c);
        return 0;
    }
    long read_index(const SubIds& ids, bool implied, long count, long* used) override {
        // Cleared first, so a sub-identifier over 255 stops the read with only the bytes before it
        // kept; on success used is pos plus n, the sub-identifiers consumed.
        data_.clear();
        size_t pos = 0, n = 0;
        if (index_span(ids, implied, count, &pos, &n)) return PMC_E_INDEX;
        for (size_t i = 0; i < n; ++i) {
            unsigned long b = ids[pos + i];
            if (b > 255) return PMC_E_INDEX;
            data_.push_back(static_cast<char>(b));
        }
        *used = static_cast<long>(pos + n);
        return 0;
    }
    std::basic_string<char, std::char_traits<char>, RecyclerAllocator<char>> data_;
protected:
    unsigned long family_interface() const override { return pms_iid_of_type(PMS_OCTET_STRING); }
};

// The fixed-size address types: IpAddress (4), IPv6 (16), UDP address (6), IPX address (12).
class CFixed final : public CValueImpl<CFixed> {
public:
    explicit CFixed(long type) : CValueImpl(type) {
        // Any type other than the three named ones is sized as an IPX address, 12 bytes.
        size_ = type == PMS_IPADDRESS ? 4 : type == PMS_IPV6_ADDRESS ? 16 : type == PMS_UDP_ADDRESS ? 6 : 12;
        // b_ is sized for the largest type, 16; bytes past size_ stay zero.
        std::memset(b_, 0, sizeof b_);
    }
    long accept(IPmsVisitor* v) override {
        if (!v) return PMC_E_INVALID;
        switch (type_) {
        case PMS_IPADDRESS: return v->visit_ipaddress(this);
        case PMS_IPV6_ADDRESS: return v->visit_ipv6_address(this);
        case PMS_UDP_ADDRESS: return v->visit_udp_address(this);
        default: return v->visit_ipx_address(this);
        }
    }
    long reset() override { std::memset(b_, 0, sizeof b_); return 0; }
    // Only the first size_ bytes take part, so the unused tail never affects equality.
    bool same_content(const CFixed& o) const { return std::memcmp(b_, o.b_, static_cast<size_t>(size_)) == 0; }
    const unsigned char* get_octets(long* length, long* r) const override {
        if (length) *length = size_;
        set_result(r, 0);
        return b_;
    }
    long set_octets(const void* data, long length) override {
        if (!data || length != size_) return PMC_E_INVALID;
        std::memcpy(b_, data, static_cast<size_t>(size_));
        return 0;
    }
    long take_decoded(const PmsDecodedValue& d) { return set_octets(d.data, static_cast<long>(d.length)); }
    unsigned long get_uint32(long* r) const override {
        if (type_ != PMS_IPADDRESS && type_ != PMS_UDP_ADDRESS) return unsupported(r, static_cast<unsigned long>(-1L));
        set_result(r, 0);
        return (static_cast<unsigned long>(b_[0]) << 24) | (static_cast<unsigned long>(b_[1]) << 16) |
               (static_cast<unsigned long>(b_[2]) << 8) | b_[3];
    }
    long set_uint32(unsigned long v) override {
        if (type_ != PMS_IPADDRESS && type_ != PMS_UDP_ADDRESS) return PMC_E_UNSUPPORTED;
        b_[0] = static_cast<unsigned char>(v >> 24);
        b_[1] = static_cast<unsigned char>(v >> 16);
        b_[2] = static_cast<unsigned char>(v >> 8);
        b_[3] = static_cast<unsigned char>(v);
        return 0;
    }
    unsigned short get_uint16(long* r) const override {
        // The port follows the IPv4 bytes of a UDP address (offset 4) and the ten bytes of an IPX
        // address (offset 10); other types have none.
        int at = port_at();
        if (at < 0) return unsupported(r, static_cast<unsigned short>(0xFFFF));
        set_result(r, 0);
        return static_cast<unsigned short>((b_[at] << 8) | b_[at + 1]);
    }
    long set_uint16(unsigned short v) override {
        int at = port_at();
        if (at < 0) return PMC_E_UNSUPPORTED;
        b_[at] = static_cast<unsigned char>(v >> 8);
        b_[at + 1] = static_cast<unsigned char>(v);
        return 0;
    }
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        char buf[64];
        int n = 0;
        switch (type_) {
        case PMS_IPADDRESS:
            n = std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", b_[0], b_[1], b_[2], b_[3]);
            break;
        case PMS_UDP_ADDRESS:
            n = std::snprintf(buf, sizeof buf, "%d.%d.%d.%d/%d", b_[0], b_[1], b_[2], b_[3], (b_[4] << 8) | b_[5]);
            break;
        case PMS_IPV6_ADDRESS:
            // All eight groups in hex, each without leading zeros, and no run of zero groups
            // shortened.
            n = std::snprintf(buf, sizeof buf, "%x:%x:%x:%x:%x:%x:%x:%x", (b_[0] << 8) | b_[1], (b_[2] << 8) | b_[3],
                              (b_[4] << 8) | b_[5], (b_[6] << 8) | b_[7], (b_[8] << 8) | b_[9], (b_[10] << 8) | b_[11],
                              (b_[12] << 8) | b_[13], (b_[14] << 8) | b_[15]);
            break;
        default:
            // IPX prints four bytes of network in hex, a colon, six node bytes, then a slash and
            // the socket in hex.
            n = std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x/%x", b_[0], b_[1], b_[2], b_[3],
                              b_[4], b_[5], b_[6], b_[7], b_[8], b_[9], (b_[10] << 8) | b_[11]);
        }
        return out->set(buf, n);
    }
    long set_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        // Zeroed first; a parse that fails partway leaves the bytes read so far in place.
        reset();
        const char* p = t;
        unsigned long v;
        if (type_ == PMS_IPADDRESS || type_ == PMS_UDP_ADDRESS) {
            for (int i = 0; i < 4; ++i) {
                if (i && *p++ != '.') return PMC_E_INVALID;
                // Each of the four parts must be at most 255, and a dot must separate them.
                if (!parse_u32(p, 255, v)) return PMC_E_INVALID;
                b_[i] = static_cast<unsigned char>(v);
            }
            if (type_ == PMS_UDP_ADDRESS) {
                if (*p++ != '/') return PMC_E_INVALID;
                if (!parse_u32(p, 0xFFFF, v)) return PMC_E_INVALID;
                set_uint16(static_cast<unsigned short>(v));
            }
            // Any text left after the last part makes the whole text invalid.
            return *p ? PMC_E_INVALID : 0;
        }
        if (type_ == PMS_IPV6_ADDRESS) {
            for (int i = 0; i < 8; ++i) {
                if (i && *p++ != ':') return PMC_E_INVALID;
                if (!parse_u32(p, 0xFFFF, v, 16)) return PMC_E_INVALID;
                b_[2 * i] = static_cast<unsigned char>(v >> 8);
                b_[2 * i + 1] = static_cast<unsigned char>(v);
            }
            return *p ? PMC_E_INVALID : 0;
        }
        unsigned f[11];
        // Each %2x takes at most two hex digits, and all eleven fields must be found.
        if (std::sscanf(t, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x/%x", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                        &f[7], &f[8], &f[9], &f[10]) != 11)
            return PMC_E_INVALID;
        for (int i = 0; i < 10; ++i) {
            if (f[i] > 255) return PMC_E_INVALID;
            b_[i] = static_cast<unsigned char>(f[i]);
        }
        // The socket must fit the two port bytes.
        if (f[10] >= 0x10000) return PMC_E_INVALID;
        set_uint16(static_cast<unsigned short>(f[10]));
        return 0;
    }
    long get_length() const override { return size_; }
    long get_element(long i, long* r) const override {
        if (i < 0 || i >= size_) { set_result(r, PMC_E_INVALID); return -1; }
        set_result(r, 0);
        return b_[i];
    }
    // UDP indexes begin with 1 and IPX indexes with 5; the other types have no leading
    // sub-identifier.
    long marker() const { return type_ == PMS_UDP_ADDRESS ? 1 : type_ == PMS_IPX_ADDRESS ? 5 : 0; }
    long index_subids(SubIds& ids, bool implied) const override {
        ids.clear();
        if (marker()) ids.push_back(static_cast<unsigned long>(marker()));
        if (!implied) ids.push_back(static_cast<unsigned long>(size_));
        for (long i = 0; i < size_; ++i) ids.push_back(b_[i]);
        return 0;
    }
    // The count is unused since the length is fixed; the marker and the length must match exactly,
    // and used counts them together with the bytes.
    long read_index(const SubIds& ids, bool implied, long, long* used) override {
        reset();
        size_t pos = 0;
        if (marker()) {
            if (ids.empty() || ids[0] != static_cast<unsigned long>(marker())) return PMC_E_INDEX;
            pos = 1;
        }
        if (!implied) {
            if (ids.size() <= pos || ids[pos] != static_cast<unsigned long>(size_)) return PMC_E_INDEX;
            ++pos;
        }
        for (long i = 0; i < size_; ++i) {
            if (pos >= ids.size() || ids[pos] > 255) return PMC_E_INDEX;
            b_[i] = static_cast<unsigned char>(ids[pos++]);
        }
        *used = static_cast<long>(pos);
        return 0;
    }
    unsigned char b_[16];
    long size_;
protected:
    int port_at() const { return type_ == PMS_UDP_ADDRESS ? 4 : type_ == PMS_IPX_ADDRESS ? 10 : -1; }
    // Every fixed-size type reports the interface of OCTET STRING.
    unsigned long family_interface() const override { return pms_iid_of_type(PMS_OCTET_STRING); }
};

}  // namespace devlink::values
