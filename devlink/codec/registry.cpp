// The codec registry: codecs by name, the built-in "TransStream" registered at load and
// selected unless another is chosen.
#include "devlink/codec/codecbase.h"

#include <cstring>
#include <vector>

#include "devlink/held.h"

namespace devlink {

namespace {

// The built-in codec as a factory, for callers that ask for codec objects of their own.
class CTransStreamFactory final : public IPmsCodecFactory {
public:
    const char* get_name() const override { return "TransStream"; }
    IPmsCodec* create_encoder(IPmsRawPacket* buffer, long* r) override { return pms_new_encoder(buffer, r); }
    IPmsCodec* create_decoder(IPmsRawPacket* buffer, long translate, bool header_only, long* r) override {
        return pms_new_decoder(buffer, translate, header_only, r);
    }
};

CTransStreamFactory g_trans_stream;

// A packet that only lends the caller's PDU and target to a codec.
class CLendingPacket final : public IPmsSnmpPacket {
public:
    CLendingPacket(IPmsPdu* pdu, IPmsSnmpTarget* target) : pdu_(pdu), target_(target) {}
    void release() override {}
    IPmsSnmpPacket* clone(long* r) const override { set_result(r, PMC_E_UNSUPPORTED); return nullptr; }
    bool equals(const IPmsSnmpPacket*) const override { return false; }
    void set_target(IPmsSnmpTarget* t) override { target_ = t; }
    void set_pdu(IPmsPdu* p) override { pdu_ = p; }
    IPmsSnmpTarget* take_target() override { auto* t = target_; target_ = nullptr; return t; }
    IPmsPdu* take_pdu() override { auto* p = pdu_; pdu_ = nullptr; return p; }
    IPmsSnmpTarget* get_target() const override { return target_; }
    IPmsPdu* get_pdu() const override { return pdu_; }
private:
    IPmsPdu* pdu_;
    IPmsSnmpTarget* target_;
};

// The codecs by name and the one selected; every session encodes and decodes through it.
class CRegistry final : public IPmsCodecRegistry {
public:
    long add(IPmsCodecFactory* f) override {
        if (!f) return PMC_E_INVALID;
        try { factories_.push_back(f); } catch (...) { return PMC_E_NOMEM; }
        current_ = f;
        return 0;
    }
    long select(const char* name) override {
        if (!name) {
            current_ = nullptr;
            return 0;
        }
        for (auto* f : factories_)
            if (std::strcmp(f->get_name(), name) == 0) {
                current_ = f;
                return 0;
            }
        return PMC_E_INVALID;
    }
    const char* get_current_name() const override { return current_ ? current_->get_name() : nullptr; }
    long encode(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsRawPacket* buffer, long* bindings) override {
        if (!current_) return PMC_E_NOTREADY;
        if (!pdu || !target || !buffer) return PMC_E_INVALID;
        CLendingPacket packet(pdu, target);
        return encode_packet(&packet, buffer, bindings);
    }
    long encode_packet(IPmsSnmpPacket* packet, IPmsRawPacket* buffer, long* bindings) override {
        if (!current_) return PMC_E_NOTREADY;
        if (!packet || !buffer) return PMC_E_INVALID;
        if (current_ == &g_trans_stream) return pms_encode_with_built_in(packet, buffer, bindings);
        long r = 0;
        Held<IPmsCodec> e(current_->create_encoder(buffer, &r));
        if (!e) return r;
        r = e->process_packet(packet);
        if (bindings) *bindings = pms_codec_written_bindings(e.get());
        return r;
    }
    long decode(IPmsRawPacket* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target, long translate) override {
        if (!current_) return PMC_E_NOTREADY;
        if (!buffer || !pdu || !target) return PMC_E_INVALID;
        CLendingPacket packet(pdu, target);
        return decode_packet(buffer, &packet, translate);
    }
    long decode_packet(IPmsRawPacket* buffer, IPmsSnmpPacket* packet, long translate) override {
        if (!current_) return PMC_E_NOTREADY;
        if (!buffer || !packet) return PMC_E_INVALID;
        if (current_ == &g_trans_stream) return pms_decode_with_built_in(buffer, packet, translate);
        long r = 0;
        Held<IPmsCodec> d(current_->create_decoder(buffer, translate, false, &r));
        if (!d) return r;
        return d->process_packet(packet);
    }
    long peek_header(IPmsRawPacket* buffer, long* status, long* id, long translate) override {
        if (!current_) return PMC_E_NOTREADY;
        if (!buffer || !status || !id) return PMC_E_INVALID;
        long r = 0;
        Held<IPmsPdu> pdu(pms_create_pdu(&r));
        if (!pdu) return r;
        Held<IPmsSnmpPacket> packet(pms_create_packet(&r));
        if (!packet) return r;
        IPmsPdu* header = pdu.get();
        packet->set_pdu(pdu.take());  // the packet holds it now
        Held<IPmsCodec> d(current_->create_decoder(buffer, translate, true, &r));
        if (!d) return r;
        r = d->process_packet(packet.get());
        if (r) return r;
        *status = header->get_error_status();
        *id = header->get_request_id();
        return 0;
    }

private:
    std::vector<IPmsCodecFactory*> factories_;
    IPmsCodecFactory* current_ = nullptr;
};

// The registry with the built-in codec added and selected.
CRegistry* make_registry() {
    static CRegistry registry;  // lives until unload
    registry.add(&g_trans_stream);
    return &registry;
}

}  // namespace

// The one registry of the process, made on first use.
IPmsCodecRegistry* pms_codec_registry() {
    static CRegistry* registry = make_registry();
    return registry;
}

// Created at library load, so the first request finds the codec already registered.
static IPmsCodecRegistry* const g_loaded_registry = pms_codec_registry();

}  // namespace devlink
