#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Reference-counted base of every engine object. A new object starts with one reference;
// `autorelease()` hands that reference to the pool, which drops it at the end of the frame,
// so an object nobody retained by then is freed at that safe point.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refs_; }
    void release();
    Ref* autorelease();
    int referenceCount() const { return refs_; }

  protected:
    Ref() = default;

  private:
    int refs_ = 1;
};

class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    // Releases every object handed to the pool since the last drain.
    void drain();
    size_t pending() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Creates an initialised, autoreleased object, or nothing when its init() fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Hands back `obj` autoreleased when its initialisation went well, else frees it.
template <typename T>
T* autoreleasedIf(T* obj, bool initialised) {
    if (!initialised) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// Holds one reference for as long as it lives.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            if (p_) p_->release();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    template <typename U>
    friend RefPtr<U> adoptRef(U* p);
    T* p_ = nullptr;
};

// Holds a reference the caller already owns (an object handed back retained) without taking
// another, so the pointer releases it in the end and nobody has to by hand.
template <typename T>
RefPtr<T> adoptRef(T* p) {
    RefPtr<T> held;
    held.p_ = p;
    return held;
}

}  // namespace engine
