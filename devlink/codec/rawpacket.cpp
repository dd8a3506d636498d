// The packet buffer of the codec: owned by the library (new[]) or, once a received datagram is
// attached, by the heap (malloc), and freed the way it was made.
#include "devlink/codec/codec.h"

#include <cstdlib>
#include <new>

namespace devlink {

namespace {

// A byte buffer with a read position; it frees its bytes the way their owner kind says.
class CRawPacket final : public IPmsRawPacket {
public:
    ~CRawPacket() override { free(); }
    void release() override { delete this; }
    void attach(unsigned char* data, long size, long owner) override {
        free();
        data_ = data;
        size_ = data ? size : 0;
        owner_ = owner;
        pos_ = 0;
    }
    unsigned char* detach(long* size) override {
        unsigned char* d = data_;
        if (size) *size = size_;
        data_ = nullptr;
        size_ = 0;
        pos_ = 0;
        return d;
    }
    void free() override {
        if (data_) {
            if (owner_ == PMS_OWNER_HEAP) std::free(data_);
            else ::operator delete[](data_, std::nothrow);
        }
        data_ = nullptr;
        size_ = 0;
        pos_ = 0;
        owner_ = PMS_OWNER_LIBRARY;
    }
    unsigned char* get_data() const override { return data_; }
    unsigned char* get_data2() const override { return data_; }
    long get_size() const override { return size_; }
    bool allocate(long size) override {
        // A buffer of this size that the library owns is kept: each encode asks for the same size.
        if (data_ && size == size_ && owner_ == PMS_OWNER_LIBRARY) {
            pos_ = 0;
            return true;
        }
        free();
        if (size <= 0) return true;
        data_ = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
        if (!data_) return false;
        size_ = size;
        owner_ = PMS_OWNER_LIBRARY;
        return true;
    }
    unsigned char* get_position() const override { return data_ ? data_ + pos_ : nullptr; }
    void set_position(long offset) override { pos_ = offset < 0 ? 0 : offset > size_ ? size_ : offset; }
    long get_remaining() const override { return size_ - pos_; }

private:
    unsigned char* data_ = nullptr;
    long size_ = 0;
    long pos_ = 0;
    long owner_ = PMS_OWNER_LIBRARY;
};

}  // namespace

// An empty buffer; the codec or a received datagram fills it.
IPmsRawPacket* pms_create_raw_packet(long* result) {
    auto* p = new (std::nothrow) CRawPacket();
    set_result(result, p ? PMC_OK : PMC_E_NOMEM);
    return p;
}

}  // namespace devlink
