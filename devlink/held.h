// Ownership of the library's objects, which end through their own release(): a Held<T> releases
// its object on every exit of the scope, so error paths need no clean-up of their own.
#pragma once

namespace devlink {

// The one owner of a library object; movable, not copyable.
template <class T>
class Held {
public:
    Held() = default;
    explicit Held(T* object) : object_(object) {}
    Held(Held&& other) noexcept : object_(other.take()) {}
    Held& operator=(Held&& other) noexcept {
        reset(other.take());
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { reset(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Hands the object to a new owner (a list it was added to, a caller): this no longer releases it.
    T* take() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    // Releases the object held and holds the given one.
    void reset(T* object = nullptr) {
        if (object_) object_->release();
        object_ = object;
    }

private:
    T* object_ = nullptr;
};

// The new object once fill(object) answers 0; otherwise it is released and null comes back with
// fill's answer in *result. A null object (its maker failed) comes back null as it is.
template <class T, class Fill>
T* pms_filled(T* object, long* result, Fill&& fill) {
    Held<T> held(object);
    if (!held) return nullptr;
    const long r = fill(held.get());
    if (result) *result = r;
    return r ? nullptr : held.take();
}

}  // namespace devlink
