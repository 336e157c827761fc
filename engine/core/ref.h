// Reference counting for every engine object that is shared: nodes, actions,
// textures, schedulers.
//
// Ownership rules (the only place they are written down):
//  1. A Ref starts with a count of 1, held by whoever called `new`. The last
//     release() deletes it.
//  2. Objects are made by a static `create(...)` that returns an autoreleased
//     pointer (or nullptr when init fails). Whoever wants to keep it past the
//     current frame must retain it: add it to a parent, hold it in a RefPtr or
//     a RefVector, or call retain() and later release().
//  3. The autorelease pool is drained by the director after every frame; each
//     autorelease() is balanced by one release() then.
//  4. A parent node owns its children. An action manager owns its running
//     actions. A scheduler does not own its targets; a node unschedules itself
//     when it is cleaned up or destroyed.
//  5. Delegates, targets of callbacks and back pointers (a child's parent) are
//     plain pointers and own nothing.
// Main thread only: the counts are not atomic.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Releasing an object whose count is already 0 is reported as misuse.
    void release();
    // Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

    // How many Refs are alive in the process; leak tests compare it.
    static int liveCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    int refs_ = 1;
};

// Holds autoreleased objects until drain(). Objects released during a drain
// may autorelease others; those are released in the same drain.
class AutoreleasePool {
  public:
    static AutoreleasePool& shared();

    void add(Ref* object);
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

  private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// new T, init(args...), autorelease; nullptr (and no leak) when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A retaining handle, for members.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    // Retains the new object before releasing the old, so self-assignment and
    // assigning an object owned only by the old one are both safe.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = std::exchange(p_, p);
        if (old) old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

  private:
    T* p_ = nullptr;
};

// A vector that retains what it holds. Null entries are refused.
template <class T>
class RefVector {
  public:
    using iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) {
        for (T* p : items_) p->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            RefVector copy(o);
            std::swap(items_, copy.items_);
        }
        return *this;
    }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    ~RefVector() { clear(); }

    void pushBack(T* p) {
        if (!p) return;
        p->retain();
        items_.push_back(p);
    }
    void insert(std::size_t index, T* p) {
        if (!p) return;
        p->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), p);
    }
    // Removes the first occurrence; false when absent.
    bool erase(T* p) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == p) {
                items_.erase(it);
                p->release();
                return true;
            }
        }
        return false;
    }
    void eraseAt(std::size_t index) {
        T* p = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        p->release();
    }
    void clear() {
        // Release after emptying, so a destructor that looks at this vector
        // sees a consistent (empty) one.
        std::vector<T*> old;
        old.swap(items_);
        for (T* p : old) p->release();
    }
    bool contains(const T* p) const {
        for (T* q : items_)
            if (q == p) return true;
        return false;
    }
    long indexOf(const T* p) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == p) return static_cast<long>(i);
        return -1;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t i) const { return items_[i]; }
    T* at(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }
    void reserve(std::size_t n) { items_.reserve(n); }
    const std::vector<T*>& raw() const { return items_; }

  private:
    std::vector<T*> items_;
};

}  // namespace engine
