// The encoder of the built-in codec: it writes from the end of a buffer of the target's maximum
// message size, so every length is known when its header is written.
#include "devlink/codec/codecbase.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "devlink/codec/bertags.h"
#include "devlink/held.h"
#include "devlink/log/log.h"

namespace devlink {

namespace {

// The channel every encoding failure is logged to.
IPmcLogChannel* L() { return pmc_log_snmp(); }

// Writes backwards from the buffer's end, so each length is known when its header goes in
// front; once the buffer is full the message is refused whole (PMC_E_ENCODE_TOOBIG).
class CEncoder final : public CCodecBase {
public:
    explicit CEncoder(IPmsRawPacket* buffer) : buffer_(buffer) {}
    long written_ = 0;

    long process_packet(IPmsSnmpPacket* packet) override {
        if (!packet) return PMC_E_INVALID;
        IPmsSnmpTarget* target = packet->get_target();
        IPmsPdu* pdu = packet->get_pdu();
        if (!target || !pdu) return PMC_E_INVALID;
        version_ = target->get_version();
        long max = static_cast<long>(target->get_max_size());
        if (!buffer_->allocate(max)) return PMC_E_NOMEM;
        start_ = buffer_->get_data();
        pos_ = start_ + (start_ ? max : 0);
        overflow_ = false;
        unsigned char* end = pos_;
        long r = process_pdu(pdu);
        if (r) return r;
        r = target->accept(this);
        if (r) return r;
        put_header(BER_SEQUENCE, static_cast<size_t>(end - pos_));
        if (overflow_) return PMC_E_ENCODE_TOOBIG;
        buffer_->set_position(pos_ - start_);
        return 0;
    }

    long visit_community_target(IPmsSnmpTarget* target) override {
        const IPmsCommunity* c = target->as_community();
        const char* text = c ? c->get_community() : nullptr;
        put_octets(BER_OCTET_STRING, text, text ? std::strlen(text) : 0);
        put_int(BER_INTEGER, static_cast<int32_t>(target->get_version()));
        return 0;
    }

    long process_pdu(IPmsPdu* pdu) override {
        unsigned char* end = pos_;
        long type = pdu->get_type();
        if (!ber_pdu_type_known(type)) return PMC_E_INVALID;
        long r = process_varbind_list(pdu->get_varbinds());
        if (r) return r;
        r = process_header_of(pdu, type);
        if (r) return r;
        put_header(static_cast<unsigned char>(BER_PDU_BASE + type), static_cast<size_t>(end - pos_));
        return 0;
    }

    long process_varbind_list(IPmsVarBindList* list) override {
        unsigned char* end = pos_;
        written_ = 0;
        if (list) {
            for (long i = list->get_count() - 1; i >= 0; --i) {
                long r = process_varbind(list->get(i));
                if (r) return r;
                if (overflow_) break;  // nothing more fits; the count tells the session how many did
                ++written_;
            }
        }
        put_header(BER_SEQUENCE, static_cast<size_t>(end - pos_));
        return 0;
    }

    long process_varbind(IPmsVarBind* b) override {
        IPmsOid* oid = b ? b->get_oid() : nullptr;
        if (!oid) return PMC_E_INVALID;
        unsigned char* end = pos_;
        IPmsValue* v = b->get_value();
        long r = v ? put_value(v) : (put_header(BER_NULL, 0), 0);
        if (r) return r;
        r = put_oid(oid);
        if (r) return r;
        put_header(BER_SEQUENCE, static_cast<size_t>(end - pos_));
        return 0;
    }

    // The visitor's entries by the value's type, called directly (this class is final): one
    // virtual call fewer per value than accept. Types without their own entry go through accept.
    long put_value(IPmsValue* v) {
        long type = v->get_type();
        switch (type) {
        case PMS_INTEGER: return visit_integer(v);
        case PMS_OCTET_STRING: case PMS_OPAQUE: case PMS_IPADDRESS: case PMS_IPV6_ADDRESS: return put_octets_of(v, type);
        case PMS_NULL: return visit_null(v);
        case PMS_OID: return visit_oid(v);
        case PMS_COUNTER32: case PMS_GAUGE32: case PMS_TIMETICKS: return put_unsigned_of(v, type);
        case PMS_COUNTER64: return visit_counter64(v);
        default: return v->accept(this);
        }
    }

    long process_pdu_header(IPmsPdu* pdu) override {
        put_int(BER_INTEGER, static_cast<int32_t>(pdu->get_error_index()));
        put_int(BER_INTEGER, static_cast<int32_t>(pdu->get_error_status()));
        put_int(BER_INTEGER, static_cast<int32_t>(pdu->get_request_id()));
        return 0;
    }

    long process_v1_trap(IPmsPdu* pdu) override {
        IPmsOid* trap = pdu->get_trap_oid();
        IPmsValue* ts = pdu->get_time_stamp();
        if (!trap || !ts) return PMC_E_INVALID;
        long r = 0;
        Held<IPmsOid> oid(trap->clone(&r));
        if (!oid) return r;
        long n = oid->get_count();
        long next_to_last = n >= 2 ? oid->get_element(n - 2, &r) : -1;
        if (n < 2 || r || next_to_last != 0) return PMC_E_INVALID;
        unsigned long last = static_cast<unsigned long>(oid->get_element(n - 1, &r));
        oid->remove(n - 2, 2);
        long rel = oid->compare_text(PMS_SNMP_TRAPS, &r);
        long generic, specific;
        if (rel == PMS_OID_EQUAL) {
            generic = static_cast<long>(last) - 1;
            specific = 0;
        } else {
            generic = PMS_TRAP_ENTERPRISE_SPECIFIC;
            specific = static_cast<long>(last);
        }
        put_uint(BER_TIMETICKS, static_cast<uint32_t>(ts->get_uint32(nullptr)));
        put_int(BER_INTEGER, static_cast<int32_t>(specific));
        put_int(BER_INTEGER, static_cast<int32_t>(generic));
        static const unsigned char any[4] = {0, 0, 0, 0};
        put_octets(BER_IPADDRESS, any, sizeof any);
        return put_oid(oid.get());
    }

    // Value visitor
    long visit_oid(IPmsValue* v) override { return put_oid(v->as_oid()); }
    long visit_octets(IPmsValue* v) override { return put_octets_of(v, v->get_type()); }
    long visit_integer(IPmsValue* v) override {
        put_int(BER_INTEGER, static_cast<int32_t>(v->get_int32(nullptr)));
        return 0;
    }
    long visit_null(IPmsValue*) override {
        put_header(BER_NULL, 0);
        return 0;
    }
    long visit_gauge32(IPmsValue* v) override { return put_unsigned_of(v, v->get_type()); }
    long visit_counter64(IPmsValue* v) override {
        put_uint(BER_COUNTER64, (static_cast<uint64_t>(v->get_high32(nullptr) & 0xFFFFFFFFul) << 32) | (v->get_low32(nullptr) & 0xFFFFFFFFul));
        return 0;
    }
    long visit_exception(IPmsValue* v) override {
        put_header(ber_tag(v->get_type()), 0);
        return 0;
    }

private:
    long put_octets_of(IPmsValue* v, long type) {
        long len = 0;
        const unsigned char* p = v->get_octets(&len, nullptr);
        put_octets(ber_tag(type), p, static_cast<size_t>(len));
        return 0;
    }
    long put_unsigned_of(IPmsValue* v, long type) {
        put_uint(ber_tag(type), static_cast<uint32_t>(v->get_uint32(nullptr)));
        return 0;
    }
    // Room for n more bytes in front of what is written; null (and overflow) when they do not fit.
    // After an overflow the message is refused as a whole, so what still fits may be written.
    unsigned char* reserve(size_t n) {
        if (static_cast<size_t>(pos_ - start_) < n) {
            overflow_ = true;
            return nullptr;
        }
        pos_ -= n;
        return pos_;
    }
    void put_bytes(const void* p, size_t n) {
        unsigned char* w = reserve(n);
        if (w && n) std::memcpy(w, p, n);
    }
    static size_t length_size(size_t n) {
        if (n < 128) return 1;
        size_t k = 1;
        for (; n; n >>= 8) ++k;
        return k;
    }
    void put_header(unsigned char tag, size_t len) {
        size_t k = length_size(len);
        unsigned char* w = reserve(1 + k);
        if (!w) return;
        w[0] = tag;
        if (k == 1) {
            w[1] = static_cast<unsigned char>(len);
            return;
        }
        w[1] = static_cast<unsigned char>(BER_LONG_LENGTH | (k - 1));
        for (size_t i = k; i >= 2; --i, len >>= 8) w[i] = static_cast<unsigned char>(len);
    }
    // The content bytes of a 32-bit number, big-endian: the fewest that keep the sign, or for an
    // unsigned number the fewest with a leading zero byte when the top bit would be set.
    void put_number(unsigned char tag, uint64_t u, int n) {
        unsigned char* w = reserve(static_cast<size_t>(n));
        if (!w) return;
        for (int i = n - 1; i >= 0; --i, u >>= 8) w[i] = static_cast<unsigned char>(u);
        put_header(tag, static_cast<size_t>(n));
    }
    void put_int(unsigned char tag, int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        int n = 4;
        while (n > 1) {
            uint32_t top9 = (u >> ((n - 1) * 8 - 1)) & 0x1FF;
            if (top9 == 0 || top9 == 0x1FF) --n;
            else break;
        }
        put_number(tag, u, n);
    }
    void put_uint(unsigned char tag, uint64_t u) {
        int n = 1;
        while (n < 9 && (u >> (8 * n - 1)) != 0) ++n;
        put_number(tag, u, n);
    }
    void put_octets(unsigned char tag, const void* p, size_t n) {
        put_bytes(p, n);
        put_header(tag, n);
    }
    static size_t subid_size(uint64_t v) {
        size_t k = 1;
        while (v >>= 7) ++k;
        return k;
    }
    // Base 128, high groups first, written backwards in front of w; the caller made sure they fit.
    static unsigned char* put_subid_before(unsigned char* w, uint64_t v) {
        *--w = static_cast<unsigned char>(v & BER_GROUP_BITS);
        while (v >>= 7) *--w = static_cast<unsigned char>(BER_MORE_GROUPS | (v & BER_GROUP_BITS));
        return w;
    }
    long put_oid(const IPmsOid* oid) {
        if (!oid) return PMC_E_INVALID;
        long count = 0;
        bool exact = false;
        const uint32_t* ids = oid->get_subids(&count, &exact);
        size_t n = static_cast<size_t>(count);
        if (!exact) return PMC_E_INVALID;
        if (n == 1) {
            // A one-arc name has no first byte of its own: it goes out as its arc alone, as the
            // common SNMP tools send it, so a walk of "1" starts before every name there is.
            if (ids[0] > 2) {
                PMC_LOG(L(), PMC_LOG_ERROR, "encode error:one-arc oid above 2.");
                return PMC_E_INVALID;
            }
            unsigned char* w = reserve(1);
            if (!w) return 0;
            *w = static_cast<unsigned char>(ids[0]);
            put_header(BER_OID, 1);
            return 0;
        }
        unsigned char* end = pos_;
        if (n >= 2) {
            if (ids[0] > 2 || (ids[0] < 2 && ids[1] >= 40)) return PMC_E_INVALID;
            uint64_t first = static_cast<uint64_t>(ids[0]) * 40 + ids[1];
            // At most five bytes a sub-identifier; only a nearly full buffer needs the exact size.
            if (overflow_ || static_cast<size_t>(pos_ - start_) < 5 * (n - 1)) {
                size_t len = subid_size(first);
                for (size_t i = 2; i < n; ++i) len += subid_size(ids[i]);
                if (overflow_ || static_cast<size_t>(pos_ - start_) < len) {
                    overflow_ = true;
                    return 0;
                }
            }
            unsigned char* w = pos_;  // a local cursor: the byte stores cannot then touch pos_
            // Most sub-identifiers are below 128 and take one byte: four such at a time, else one.
            const uint32_t* stop = ids + 2;
            for (const uint32_t* id = ids + n; id > stop;) {
                if (id - stop >= 4 && (id[-4] | id[-3] | id[-2] | id[-1]) < BER_MORE_GROUPS) {
                    id -= 4;
                    w -= 4;
                    for (int k = 0; k < 4; ++k) w[k] = static_cast<unsigned char>(id[k]);
                    continue;
                }
                uint32_t v = *--id;
                if (v < BER_MORE_GROUPS) *--w = static_cast<unsigned char>(v);
                else w = put_subid_before(w, v);
            }
            pos_ = put_subid_before(w, first);
        }
        put_header(BER_OID, static_cast<size_t>(end - pos_));
        return 0;
    }

    IPmsRawPacket* buffer_;
    unsigned char* start_ = nullptr;
    unsigned char* pos_ = nullptr;
    bool overflow_ = false;
};

}  // namespace

// An encoder object of its own, for callers that ask the factory (the registry does not).
IPmsCodec* pms_new_encoder(IPmsRawPacket* buffer, long* result) {
    auto* e = new (std::nothrow) CEncoder(buffer);
    set_result(result, e ? PMC_OK : PMC_E_NOMEM);
    return e;
}

// The encoder on the stack: the registry's path for every request sent.
long pms_encode_with_built_in(IPmsSnmpPacket* packet, IPmsRawPacket* buffer, long* bindings) {
    CEncoder e(buffer);
    const long r = e.process_packet(packet);
    if (bindings) *bindings = e.written_;
    return r;
}

// What an encoder from the factory wrote; 0 for a codec that is not ours.
long pms_codec_written_bindings(IPmsCodec* codec) {
    auto* e = dynamic_cast<CEncoder*>(codec);
    return e ? e->written_ : 0;
}

}  // namespace devlink
