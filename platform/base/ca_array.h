// Arrays of the base library. Each array carries its own recursive lock: every operation takes
// it, and a caller that needs several operations to be seen as one (iterating, read-then-write)
// holds Lock() around them.
//
//   CCA_ArrayTemplate<int> ids;
//   ids.Add(7);                       // returns the new element's index, -1 when it cannot grow
//   int first = ids.GetAt(0);         // a copy; T{} for an index out of range
//   { auto hold = ids.Lock(); for (int id : ids) Use(id); }
//
// Both array kinds hold values; an array of raw pointers does not own what they point to.
// CCA_OwnedPtrArray is the array that owns its elements and deletes them.
#pragma once
#pragma GCC visibility push(default)

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename T>
class CCA_ArrayTemplate {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    CCA_ArrayTemplate() = default;
    CCA_ArrayTemplate(std::initializer_list<T> items) : items_(items) {}
    explicit CCA_ArrayTemplate(std::vector<T> items) : items_(std::move(items)) {}
    // Copies and moves take the source's lock; the lock itself is never copied.
    CCA_ArrayTemplate(const CCA_ArrayTemplate& other) : items_(other.Snapshot()) {}
    CCA_ArrayTemplate(CCA_ArrayTemplate&& other) noexcept {
        std::lock_guard hold(other.mutex_);
        items_.swap(other.items_);
    }
    CCA_ArrayTemplate& operator=(const CCA_ArrayTemplate& other) {
        if (this == &other) return *this;
        std::vector<T> copy = other.Snapshot();
        std::lock_guard hold(mutex_);
        items_.swap(copy);
        return *this;
    }
    CCA_ArrayTemplate& operator=(CCA_ArrayTemplate&& other) noexcept {
        if (this == &other) return *this;
        std::scoped_lock hold(mutex_, other.mutex_);
        items_.swap(other.items_);
        other.items_.clear();
        return *this;
    }

    // Holds the array's lock for as long as the returned object lives.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock(mutex_);
    }

    int GetSize() const {
        std::lock_guard hold(mutex_);
        return static_cast<int>(items_.size());
    }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return GetSize() == 0; }

    // The element at index, or a value-initialised T when the index is out of range.
    T GetAt(int index) const {
        std::lock_guard hold(mutex_);
        return InRange(index) ? items_[static_cast<size_t>(index)] : T{};
    }
    // False (and nothing changed) when the index is out of range.
    bool SetAt(int index, T value) {
        std::lock_guard hold(mutex_);
        if (!InRange(index)) return false;
        items_[static_cast<size_t>(index)] = std::move(value);
        return true;
    }
    // Unchecked access for loops that already hold the lock; index must be in range.
    T& operator[](int index) { return items_[static_cast<size_t>(index)]; }
    const T& operator[](int index) const { return items_[static_cast<size_t>(index)]; }

    // Appends and returns the new element's index; -1 (array unchanged) when it cannot grow.
    int Add(T value) {
        std::lock_guard hold(mutex_);
        try {
            items_.push_back(std::move(value));
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
        return static_cast<int>(items_.size()) - 1;
    }
    // Appends every element of other (which may be this array); false when it cannot grow.
    bool Append(const CCA_ArrayTemplate& other) {
        std::vector<T> copy = other.Snapshot();
        std::lock_guard hold(mutex_);
        try {
            items_.insert(items_.end(), std::make_move_iterator(copy.begin()),
                          std::make_move_iterator(copy.end()));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }
    // Inserts count copies of value before index (0..size); false for an index out of range,
    // a negative count, or when the array cannot grow.
    bool InsertAt(int index, const T& value, int count = 1) {
        std::lock_guard hold(mutex_);
        if (index < 0 || static_cast<size_t>(index) > items_.size() || count < 0) return false;
        try {
            items_.insert(items_.begin() + index, static_cast<size_t>(count), value);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }
    // Removes count elements from index, clamped to the end; false when index is out of range.
    bool RemoveAt(int index, int count = 1) {
        std::lock_guard hold(mutex_);
        if (!InRange(index) || count < 0) return false;
        const size_t first = static_cast<size_t>(index);
        const size_t n = std::min(static_cast<size_t>(count), items_.size() - first);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first),
                     items_.begin() + static_cast<std::ptrdiff_t>(first + n));
        return true;
    }
    void RemoveAll() {
        std::lock_guard hold(mutex_);
        items_.clear();
    }
    // Grows with value-initialised elements or shrinks to size; false for a negative size or
    // when the array cannot grow.
    bool SetSize(int size) {
        std::lock_guard hold(mutex_);
        if (size < 0) return false;
        try {
            items_.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }
    // Index of the first element equal to value at or after start, or -1.
    int Find(const T& value, int start = 0) const {
        std::lock_guard hold(mutex_);
        for (size_t i = start < 0 ? 0 : static_cast<size_t>(start); i < items_.size(); ++i)
            if (items_[i] == value) return static_cast<int>(i);
        return -1;
    }

    // A copy of the elements taken under the lock.
    std::vector<T> Snapshot() const {
        std::lock_guard hold(mutex_);
        return items_;
    }

    // Iteration and direct access do not lock: hold Lock() when other threads may change it.
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

    friend bool operator==(const CCA_ArrayTemplate& a, const CCA_ArrayTemplate& b) {
        if (&a == &b) return true;
        return a.Snapshot() == b.Snapshot();
    }

private:
    bool InRange(int index) const {
        return index >= 0 && static_cast<size_t>(index) < items_.size();
    }

    mutable std::recursive_mutex mutex_;
    std::vector<T> items_;
};

// The array for elements with constructors and destructors of their own (strings, records,
// rectangles). It behaves exactly as CCA_ArrayTemplate; the separate name keeps the callers'
// signatures readable.
template <typename T>
class CCA_ObjArrayTemplate : public CCA_ArrayTemplate<T> {
public:
    using CCA_ArrayTemplate<T>::CCA_ArrayTemplate;
};

template <typename T>
using CCA_ObjArray = CCA_ObjArrayTemplate<T>;

// An array that owns its elements: they are deleted when removed, replaced or when the array
// goes. GetAt hands out a pointer that stays valid until that element is removed; Detach gives
// an element back to the caller.
template <typename T>
class CCA_OwnedPtrArray {
public:
    CCA_OwnedPtrArray() = default;
    CCA_OwnedPtrArray(const CCA_OwnedPtrArray&) = delete;
    CCA_OwnedPtrArray& operator=(const CCA_OwnedPtrArray&) = delete;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock(mutex_);
    }

    int GetSize() const {
        std::lock_guard hold(mutex_);
        return static_cast<int>(items_.size());
    }
    bool IsEmpty() const { return GetSize() == 0; }
    // The element at index, or null when the index is out of range.
    T* GetAt(int index) const {
        std::lock_guard hold(mutex_);
        return InRange(index) ? items_[static_cast<size_t>(index)].get() : nullptr;
    }
    // Takes ownership; returns the new index, or -1 (and the element deleted) when it cannot
    // grow.
    int Add(std::unique_ptr<T> item) {
        std::lock_guard hold(mutex_);
        try {
            items_.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        return static_cast<int>(items_.size()) - 1;
    }
    // Takes ownership and inserts before index (0..size); false (and the element deleted)
    // for an index out of range.
    bool InsertAt(int index, std::unique_ptr<T> item) {
        std::lock_guard hold(mutex_);
        if (index < 0 || static_cast<size_t>(index) > items_.size()) return false;
        try {
            items_.insert(items_.begin() + index, std::move(item));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // Replaces (and deletes) the element at index; false for an index out of range.
    bool SetAt(int index, std::unique_ptr<T> item) {
        std::lock_guard hold(mutex_);
        if (!InRange(index)) return false;
        items_[static_cast<size_t>(index)] = std::move(item);
        return true;
    }
    // Deletes the element at index; false for an index out of range.
    bool RemoveAt(int index) {
        std::unique_ptr<T> gone;
        std::lock_guard hold(mutex_);
        if (!InRange(index)) return false;
        gone = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
        return true;
    }
    // Removes the element at index and hands it to the caller; null for an index out of range.
    std::unique_ptr<T> Detach(int index) {
        std::lock_guard hold(mutex_);
        if (!InRange(index)) return nullptr;
        std::unique_ptr<T> out = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
        return out;
    }
    void RemoveAll() {
        std::vector<std::unique_ptr<T>> gone;
        {
            std::lock_guard hold(mutex_);
            gone.swap(items_);
        }
    }
    // Index of the element p, or -1.
    int Find(const T* p) const {
        std::lock_guard hold(mutex_);
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == p) return static_cast<int>(i);
        return -1;
    }

private:
    bool InRange(int index) const {
        return index >= 0 && static_cast<size_t>(index) < items_.size();
    }

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<T>> items_;
};

#pragma GCC visibility pop
