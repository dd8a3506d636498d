// The decoder of the built-in codec: strict about every tag and length, it fills the caller's
// objects in place, or a fresh list from a few shared allocations.
#include "devlink/codec/codecbase.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "devlink/codec/bertags.h"
#include "devlink/held.h"
#include "devlink/log/log.h"
#include "devlink/snmp/sharedblock.h"
#include "devlink/snmp/subids.h"

namespace devlink {

namespace {

// The channel every decoding failure is logged to.
IPmcLogChannel* L() { return pmc_log_snmp(); }

#define DECODE_FAIL(msg)                              \
    do {                                              \
        PMC_LOG(L(), PMC_LOG_ERROR, "%s", msg);        \
        return PMC_E_DECODE;                          \
    } while (0)

// Room for the sub-identifiers of one decoded OID: the usual lengths on the stack.
struct SubIdBuffer {
    SubIdBuffer() = default;
    SubIdBuffer(const SubIdBuffer&) = delete;  // ids may point into the object itself
    SubIdBuffer& operator=(const SubIdBuffer&) = delete;
    uint32_t* room(size_t n) {
        if (n <= SubIdArray::kInline) return ids = small;
        try {
            big.resize(n);
        } catch (...) {
            return nullptr;
        }
        return ids = big.data();
    }
    void keep(size_t n) { count = n; }
    uint32_t small[SubIdArray::kInline];
    std::vector<uint32_t> big;
    uint32_t* ids = small;
    size_t count = 0;
};

// Reads one message at a cursor that never passes the datagram's end: each element is checked
// for its tag and length before its content is read, so a hostile answer ends in PMC_E_DECODE.
class CDecoder final : public CCodecBase {
public:
    CDecoder(IPmsRawPacket* buffer, long translate, bool header_only)
        : buffer_(buffer), translate_(translate), header_only_(header_only) {}

    long process_packet(IPmsSnmpPacket* packet) override {
        if (!packet) return PMC_E_INVALID;
        p_ = buffer_->get_position();
        long rem = buffer_->get_remaining();
        end_ = p_ ? p_ + (rem > 0 ? rem : 0) : p_;
        if (!p_) return PMC_E_DECODE;
        const unsigned char* msg = p_;
        size_t len = 0;
        if (read_header(BER_SEQUENCE, &len)) return PMC_E_DECODE;
        size_t total = static_cast<size_t>(p_ - msg) + len;
        if (static_cast<size_t>(end_ - msg) < total) DECODE_FAIL("decode error: lack of received packet. can't go on decoding any more.");
        if (static_cast<size_t>(end_ - msg) > total) {
            PMC_LOG(L(), PMC_LOG_INFO, "received packet is redundancy. be cut down.");
            end_ = msg + total;
        }
        IPmsSnmpTarget* target = packet->get_target();
        if (!target) {
            if (translate_ != PMS_TARGET_COMMUNITY) {
                PMC_LOG(L(), PMC_LOG_ERROR, "decode error: unknown translate type.");
                return PMC_E_INVALID;
            }
            long r = 0;
            target = pms_create_target(PMS_TARGET_COMMUNITY, &r);
            if (!target) return r;
            packet->set_target(target);
        }
        IPmsPdu* pdu = packet->get_pdu();
        if (!pdu) {
            long r = 0;
            pdu = pms_create_pdu(&r);
            if (!pdu) return r;
            packet->set_pdu(pdu);
        }
        long r = target->accept(this);
        if (r) return r;
        return process_pdu(pdu);
    }

    long visit_community_target(IPmsSnmpTarget* target) override {
        int32_t version = 0;
        if (read_int(BER_INTEGER, &version)) return PMC_E_DECODE;
        if (version != PMS_VERSION_V1 && version != PMS_VERSION_V2C) DECODE_FAIL("decode error: unsupported snmp version.");
        version_ = version;
        target->set_version(version);
        size_t len = 0;
        if (read_header(BER_OCTET_STRING, &len) || static_cast<size_t>(end_ - p_) < len) return PMC_E_DECODE;
        long r = pms_target_set_community_bytes(target, reinterpret_cast<const char*>(p_), len);
        if (r) return r;
        p_ += len;
        return 0;
    }

    long process_pdu(IPmsPdu* pdu) override {
        if (p_ >= end_) return PMC_E_DECODE;
        const unsigned char tag = *p_++;
        const long type = tag == BER_V2_TRAP ? PMS_PDU_TRAP : static_cast<long>(tag) - BER_PDU_BASE;
        if (tag < BER_PDU_BASE || !ber_pdu_type_known(type)) DECODE_FAIL("decode error: unknown pdu type.");
        size_t len = 0;
        if (read_length(&len)) return PMC_E_DECODE;
        if (static_cast<size_t>(end_ - p_) != len) DECODE_FAIL("decode error: pdu length is wrong.");
        pdu->set_type(type);
        long r = process_header_of(pdu, type);
        if (r) return r;
        if (header_only_) return 0;
        IPmsVarBindList* list = pms_pdu_varbinds(pdu, &r);
        if (!list) return r;
        const bool fresh = list->get_count() == 0;
        r = process_varbind_list(list);
        if (r) return r;
        if (type != PMS_PDU_TRAP && pdu->get_error_status() != 0)
            list->mark_error(pdu->get_error_status(), pdu->get_error_index());
        else if (!fresh)  // new bindings start without error marks
            list->clear_errors(0);
        return 0;
    }

    long process_pdu_header(IPmsPdu* pdu) override {
        int32_t id = 0, status = 0, index = 0;
        if (read_int(BER_INTEGER, &id)) return PMC_E_DECODE;
        if (read_int(BER_INTEGER, &status)) return PMC_E_DECODE;
        if (status < 0 || status > PMC_AGENT_STATUS_MAX) DECODE_FAIL("decode error: error_status's value is wrong.");
        if (read_int(BER_INTEGER, &index)) return PMC_E_DECODE;
        pdu->set_request_id(id);
        pdu->set_error_status(status);
        pdu->set_error_index(index);
        return 0;
    }

    long process_v1_trap(IPmsPdu* pdu) override {
        IPmsOid* trap = pdu->get_trap_oid();
        long r = 0;
        if (!trap) {
            trap = pms_create_empty_oid(&r);
            if (!trap) return r;
            pdu->set_trap_oid(trap);
        }
        if (read_oid(trap)) return PMC_E_DECODE;
        size_t len = 0;
        if (read_header(BER_IPADDRESS, &len) || len != 4 || static_cast<size_t>(end_ - p_) < len) return PMC_E_DECODE;
        p_ += len;
        int32_t generic = 0, specific = 0;
        if (read_int(BER_INTEGER, &generic) || read_int(BER_INTEGER, &specific)) return PMC_E_DECODE;
        if (generic == PMS_TRAP_ENTERPRISE_SPECIFIC) {
            trap->append_subid(0);
            trap->append_subid(static_cast<uint32_t>(specific));
        } else if (generic >= 0 && generic < PMS_TRAP_ENTERPRISE_SPECIFIC) {
            trap->set_oid_text(PMS_SNMP_TRAPS, static_cast<long>(std::strlen(PMS_SNMP_TRAPS)));
            trap->append_subid(0);
            trap->append_subid(static_cast<unsigned long>(generic + 1));
        } else {
            DECODE_FAIL("decode error: generic trap No. > 6. ");
        }
        IPmsValue* ts = pdu->get_time_stamp();
        if (!ts) {
            ts = pms_create_value(PMS_TIMETICKS, &r);
            if (!ts) return r;
            pdu->set_time_stamp(ts);
        }
        uint32_t t = 0;
        if (read_uint(BER_TIMETICKS, &t)) return PMC_E_DECODE;
        ts->set_uint32(t);
        return 0;
    }

    long process_varbind_list(IPmsVarBindList* list) override {
        size_t len = 0;
        if (read_header(BER_SEQUENCE, &len)) return PMC_E_DECODE;
        if (static_cast<size_t>(end_ - p_) != len) DECODE_FAIL("decode error: length of var bind list is wrong.");
        // A fresh list gets its bindings, OIDs and values in a few shared allocations.
        const size_t estimate = bindings_left(first_binding_size());
        long r = 0;
        CSharedBlock* block = pms_prepare_decoded_list(list, estimate, &r);
        if (r) return r;
        return block ? read_decoded_varbinds(list, block, estimate) : read_varbinds(list);
    }

    // Into the bindings a list has, then into new ones of their own.
    long read_varbinds(IPmsVarBindList* list) {
        long n = 0;
        while (p_ < end_) {
            IPmsVarBind* b = list->get(n);
            long r = b ? process_varbind(b) : append_varbind(list);
            if (r) return r;
            ++n;
        }
        list->truncate(n);
        return 0;
    }

    // Into a fresh list whose bindings go into blocks of an estimated size, holding the block of
    // room for capacity bindings: when one is full, the next is sized for the bytes still to read.
    long read_decoded_varbinds(IPmsVarBindList* list, CSharedBlock* first, size_t capacity) {
        Held<CSharedBlock> block(first);
        const unsigned char* begin = p_;
        long r = 0;
        for (size_t n = 0, used = 0; p_ < end_ && r == 0; ++n, ++used) {
            if (used == capacity) {
                capacity = bindings_left(static_cast<size_t>(p_ - begin) / n);
                block.reset(pms_create_decoded_block(capacity, &r));
                if (!block) return r;
                used = 0;
            }
            r = append_decoded_varbind(list, block.get(), used);
        }
        return r;
    }

    // The bindings still to read when each takes about size bytes (at least one, and no more than
    // a block holds, so a misleading first binding cannot make a huge block).
    size_t bindings_left(size_t size) const {
        constexpr size_t kMostPerBlock = 64;
        const size_t left = static_cast<size_t>(end_ - p_);
        if (size == 0 || left <= size) return 1;
        if (left / kMostPerBlock >= size) return kMostPerBlock;
        // Both now fit 32 bits, whose division is much quicker than the 64-bit one.
        const auto l = static_cast<uint32_t>(left), z = static_cast<uint32_t>(size);
        return (l + z - 1) / z;
    }

    // The encoded size of the binding at the cursor; 0 when its header is malformed.
    size_t first_binding_size() {
        const unsigned char* at = p_;
        size_t len = 0;
        const size_t size = read_header(BER_SEQUENCE, &len) == 0 ? static_cast<size_t>(p_ - at) + len : 0;
        p_ = at;
        return size;
    }

    // Decodes into an existing binding, keeping its objects where the types allow.
    long process_varbind(IPmsVarBind* b) override {
        const unsigned char* start = nullptr;
        size_t len = 0;
        long type = 0;
        long r = read_varbind_start(&start, &len, &type);
        return r ? r : fill_varbind(b, type, start, len);
    }

    long append_varbind(IPmsVarBindList* list) {
        const unsigned char* start = nullptr;
        size_t len = 0;
        long type = 0;
        long r = read_varbind_start(&start, &len, &type);
        if (r) return r;
        Held<IPmsVarBind> b(pms_create_varbind(&r));
        if (!b) return r;
        if (list->append(b.get())) return PMC_E_NOMEM;
        return fill_varbind(b.take(), type, start, len);  // the list holds it now
    }

    // Reads the whole binding first, then makes its three objects already filled.
    long append_decoded_varbind(IPmsVarBindList* list, CSharedBlock* block, size_t index) {
        size_t len = 0;
        if (read_header(BER_SEQUENCE, &len)) return PMC_E_DECODE;
        const unsigned char* start = p_;
        if (static_cast<size_t>(end_ - p_) < len) DECODE_FAIL("decode error: length of var bind is wrong.");
        SubIdArray* ids = nullptr;
        Held<IPmsOid> name(pms_create_decoded_oid_in(block, pms_decoded_slot(block, index, PmsDecodedPart::Name), &ids));
        long r = read_name_and_value(start, len, ids);
        if (r) return r;
        return pms_append_decoded_varbind(list, block, index, name.take(), value_);
    }
    // The binding's name into its OID's numbers, then its value into value_; the binding must end
    // with the value.
    long read_name_and_value(const unsigned char* start, size_t len, SubIdArray* name) {
        long r = read_subids(name);
        if (r) return r;
        if (p_ >= end_) return PMC_E_DECODE;
        const long type = *p_;
        if ((r = check_value_type(type)) != 0) return r;
        if (read_value(type, &value_, &value_ids_)) return PMC_E_DECODE;
        if (static_cast<size_t>(p_ - start) != len) DECODE_FAIL("decode error: length of var bind is wrong.");
        return 0;
    }

    long fill_varbind(IPmsVarBind* b, long type, const unsigned char* start, size_t len) {
        long r = 0;
        IPmsOid* oid = b->get_oid();
        if (!oid) {
            oid = pms_create_empty_oid(&r);
            if (!oid) return r;
            b->set_oid(oid);
        }
        IPmsValue* v = b->get_value();
        if (!v || v->get_type() != type) {
            v = pms_create_value(type, &r);
            if (!v) return r;
            b->set_value(v);
        }
        if (read_oid(oid)) return PMC_E_DECODE;
        r = v->accept(this);
        if (r) return r;
        if (static_cast<size_t>(p_ - start) != len) DECODE_FAIL("decode error: length of var bind is wrong.");
        return 0;
    }

    // The binding's header and the type of its value (found behind the OID, which stays unread).
    long read_varbind_start(const unsigned char** start, size_t* len, long* type) {
        if (read_header(BER_SEQUENCE, len)) return PMC_E_DECODE;
        *start = p_;
        if (static_cast<size_t>(end_ - p_) < *len) DECODE_FAIL("decode error: length of var bind is wrong.");
        const unsigned char* oid = p_;
        size_t oid_len = 0;
        long r = read_header(BER_OID, &oid_len);
        const unsigned char* value = p_ + oid_len;
        bool fits = r == 0 && static_cast<size_t>(end_ - p_) > oid_len;
        p_ = oid;
        if (!fits) return PMC_E_DECODE;
        *type = *value;
        return check_value_type(*type);
    }

    long check_value_type(long type) {
        switch (type) {
        case PMS_INTEGER: case PMS_OCTET_STRING: case PMS_NULL: case PMS_OID: case PMS_IPADDRESS:
        case PMS_COUNTER32: case PMS_GAUGE32: case PMS_TIMETICKS: case PMS_OPAQUE: case PMS_COUNTER64:
        case PMS_NO_SUCH_OBJECT: case PMS_NO_SUCH_INSTANCE: case PMS_END_OF_MIB_VIEW:
            return 0;
        default:
            DECODE_FAIL("decode error: unknown asn type.");
        }
    }

    // Value visitor: each reads its element at the cursor into the value.
    long visit_oid(IPmsValue* v) override { return read_oid(v->as_oid()) ? PMC_E_DECODE : 0; }
    long visit_octets(IPmsValue* v) override {
        PmsDecodedValue d;
        if (read_octets(v->get_type(), &d)) return PMC_E_DECODE;
        return v->set_octets(d.data, static_cast<long>(d.length)) ? PMC_E_DECODE : 0;
    }
    long visit_integer(IPmsValue* v) override {
        uint32_t x = 0;
        if (read_uint(BER_INTEGER, &x)) return PMC_E_DECODE;
        v->set_int32(static_cast<int32_t>(x));
        return 0;
    }
    long visit_null(IPmsValue*) override { return read_empty(BER_NULL); }
    long visit_gauge32(IPmsValue* v) override {
        uint32_t x = 0;
        if (read_uint(ber_tag(v->get_type()), &x)) return PMC_E_DECODE;
        v->set_uint32(x);
        return 0;
    }
    long visit_counter64(IPmsValue* v) override {
        PmsDecodedValue d;
        if (read_counter64(&d)) return PMC_E_DECODE;
        v->set_high32(d.high);
        v->set_low32(d.low);
        return 0;
    }
    long visit_exception(IPmsValue* v) override { return read_empty(ber_tag(v->get_type())); }

    // The value element at the cursor, of the type its tag gave.
    long read_value(long type, PmsDecodedValue* d, SubIdBuffer* ids) {
        d->type = type;
        switch (type) {
        case PMS_INTEGER: case PMS_COUNTER32: case PMS_GAUGE32: case PMS_TIMETICKS:
            return read_uint(ber_tag(type), &d->low);
        case PMS_OCTET_STRING: case PMS_OPAQUE: case PMS_IPADDRESS:
            return read_octets(type, d);
        case PMS_OID: {
            long r = read_subids(ids);
            d->data = ids->ids;
            d->length = ids->count;
            return r;
        }
        case PMS_COUNTER64:
            return read_counter64(d);
        default:  // NULL and the exceptions
            return read_empty(ber_tag(type));
        }
    }
    long read_octets(long type, PmsDecodedValue* d) {
        size_t len = 0;
        if (read_header(ber_tag(type), &len)) return PMC_E_DECODE;
        if (static_cast<size_t>(end_ - p_) < len) return PMC_E_DECODE;
        d->data = p_;
        d->length = len;
        p_ += len;
        return 0;
    }
    long read_counter64(PmsDecodedValue* d) {
        size_t len = 0;
        if (read_header(BER_COUNTER64, &len)) return PMC_E_DECODE;
        if (len == 0 || static_cast<size_t>(end_ - p_) < len) DECODE_FAIL("decode error: counter64 format is wrong.");
        uint32_t hi = 0, lo = 0;
        for (size_t i = 0; i < len; ++i) {
            unsigned char c = p_[i];
            if (len - i > 4) hi = (hi << 8) | c;
            else lo = (lo << 8) | c;
        }
        p_ += len;
        d->high = hi;
        d->low = lo;
        return 0;
    }

    // Reading primitives (public for peek).
    long read_length(size_t* out) {
        if (p_ >= end_) return PMC_E_DECODE;
        unsigned char b = *p_++;
        if (!(b & BER_LONG_LENGTH)) {
            *out = b;
            return 0;
        }
        unsigned n = b & BER_LENGTH_COUNT;
        if (n == 0 || n > 4 || static_cast<size_t>(end_ - p_) < n) return PMC_E_DECODE;
        size_t v = 0;
        for (unsigned i = 0; i < n; ++i) v = (v << 8) | *p_++;
        *out = v;
        return 0;
    }
    long read_header(unsigned char tag, size_t* len) {
        if (p_ >= end_ || *p_ != tag) return PMC_E_DECODE;
        ++p_;
        return read_length(len);
    }
    // Big-endian into 32 bits, sign-extended from the first byte; five bytes only with 0x00 first.
    long read_raw32(size_t len, uint32_t* out) {
        if (len == 0 || static_cast<size_t>(end_ - p_) < len) return PMC_E_DECODE;
        if (len == 5 && p_[0] != 0) return PMC_E_DECODE;
        uint32_t v = (p_[0] & 0x80) ? 0xFFFFFFFFu : 0;
        for (size_t i = 0; i < len; ++i) v = (v << 8) | p_[i];
        p_ += len;
        *out = v;
        return 0;
    }
    long read_int(unsigned char tag, int32_t* out) {
        size_t len = 0;
        uint32_t v = 0;
        if (read_header(tag, &len) || read_raw32(len, &v)) return PMC_E_DECODE;
        *out = static_cast<int32_t>(v);
        return 0;
    }
    long read_uint(unsigned char tag, uint32_t* out) {
        size_t len = 0;
        if (read_header(tag, &len) || read_raw32(len, out)) return PMC_E_DECODE;
        return 0;
    }
    long read_empty(unsigned char tag) {
        size_t len = 0;
        if (read_header(tag, &len) || len != 0) return PMC_E_DECODE;
        return 0;
    }
    // One base-128 group of at most max; a group running past the content fails.
    static long read_group(const unsigned char** q, const unsigned char* e, uint64_t max, uint64_t* out) {
        unsigned char c = *(*q)++;
        uint64_t v = c & BER_GROUP_BITS;
        while (c & BER_MORE_GROUPS) {
            if (*q >= e) return PMC_E_DECODE;
            c = *(*q)++;
            v = (v << 7) | (c & BER_GROUP_BITS);
            if (v > max) return PMC_E_DECODE;
        }
        *out = v;
        return 0;
    }
    // An OBJECT IDENTIFIER element's sub-identifiers. -250 for a malformed one, -3 when a long
    // one finds no memory.
    template <class Ids>
    long read_subids(Ids* out) {
        size_t len = 0;
        if (read_header(BER_OID, &len)) return PMC_E_DECODE;
        if (static_cast<size_t>(end_ - p_) < len) DECODE_FAIL("decode error. oid format is wrong.");
        const unsigned char* q = p_;
        const unsigned char* e = p_ + len;
        // Each content byte ends at most one sub-identifier; the first group gives two.
        uint32_t* ids = out->room(len + 1);
        if (!ids) return PMC_E_NOMEM;
        size_t n = 0;
        uint64_t v = 0;
        if (q < e) {  // the first group gives two sub-identifiers
            if (read_group(&q, e, 0xFFFFFFFFull + 80, &v)) return PMC_E_DECODE;
            uint64_t a = v < 40 ? 0 : v < 80 ? 1 : 2;
            ids[n++] = static_cast<uint32_t>(a);
            ids[n++] = static_cast<uint32_t>(v - 40 * a);
        }
        // Eight bytes at a time: the one-byte sub-identifiers up to the first longer one are
        // copied at once (all eight are written; the room allows it while eight bytes remain).
        while (e - q >= 8) {
            const size_t k = one_byte_run(q);
            for (size_t i = 0; i < 8; ++i) ids[n + i] = q[i];
            n += k;
            q += k;
            if (k == 8) continue;
            if (read_group(&q, e, 0xFFFFFFFFull, &v)) return PMC_E_DECODE;
            ids[n++] = static_cast<uint32_t>(v);
        }
        while (q < e) {
            // The usual one-byte sub-identifiers: four at a time where they are, else one.
            if (e - q >= 4 && (q[0] | q[1] | q[2] | q[3]) < BER_MORE_GROUPS) {
                for (int k = 0; k < 4; ++k) ids[n + k] = q[k];
                n += 4;
                q += 4;
                continue;
            }
            if (*q < BER_MORE_GROUPS) {
                ids[n++] = *q++;
                continue;
            }
            if (read_group(&q, e, 0xFFFFFFFFull, &v)) return PMC_E_DECODE;
            ids[n++] = static_cast<uint32_t>(v);
        }
        p_ = e;
        out->keep(n);
        return 0;
    }
    // How many of the eight bytes at q come before the first with its top bit set.
    static size_t one_byte_run(const unsigned char* q) {
        uint64_t x = 0;
        std::memcpy(&x, q, sizeof x);
        const uint64_t high = x & 0x8080808080808080ull;
        if (!high) return 8;
        if constexpr (std::endian::native == std::endian::little) return static_cast<size_t>(std::countr_zero(high)) / 8;
        return static_cast<size_t>(std::countl_zero(high)) / 8;
    }
    long read_oid(IPmsOid* oid) {
        if (!oid) return PMC_E_DECODE;
        if (SubIdArray* own = pms_oid_subids_to_decode(oid)) return read_subids(own);
        SubIdBuffer ids;
        long r = read_subids(&ids);
        if (r) return r;
        return oid->set_subids(ids.ids, static_cast<long>(ids.count)) ? PMC_E_NOMEM : 0;
    }

private:
    IPmsRawPacket* buffer_;
    long translate_;
    bool header_only_;
    const unsigned char* p_ = nullptr;
    const unsigned char* end_ = nullptr;
    // The value of the binding being read into fresh objects, with the room for an OID value.
    PmsDecodedValue value_;
    SubIdBuffer value_ids_;
};

}  // namespace

// A decoder object of its own, for callers that ask the factory (the registry does not).
IPmsCodec* pms_new_decoder(IPmsRawPacket* buffer, long translate_kind, bool header_only, long* result) {
    auto* d = new (std::nothrow) CDecoder(buffer, translate_kind, header_only);
    set_result(result, d ? PMC_OK : PMC_E_NOMEM);
    return d;
}

// The decoder on the stack: the registry's path for every received message.
long pms_decode_with_built_in(IPmsRawPacket* buffer, IPmsSnmpPacket* packet, long translate_kind) {
    CDecoder d(buffer, translate_kind, false);
    return d.process_packet(packet);
}

}  // namespace devlink
