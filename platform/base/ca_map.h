// Maps of the base library, each with its own recursive lock (see ca_array.h for the locking
// rule: every operation locks; hold Lock() across an iteration or a read-then-write).
//
//   CCA_Map<CCA_String, int> counts;          // hashed, no order
//   counts.SetAt("Doc_0", 1);
//   int n = 0;
//   if (counts.Lookup("Doc_0", n)) ...;
//   counts.ForEach([](const CCA_String& key, int& value) { ... });
//
//   CCA_ObjMapObj<CCA_String, CCA_String> params;   // ordered by key, so output is stable
//
// A map of raw pointers does not own what they point to.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Container>
class CCA_LockedMap {
public:
    using key_type = typename Container::key_type;
    using mapped_type = typename Container::mapped_type;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;

    CCA_LockedMap() = default;
    CCA_LockedMap(const CCA_LockedMap& other) : map_(other.Snapshot()) {}
    CCA_LockedMap(CCA_LockedMap&& other) noexcept {
        std::lock_guard hold(other.mutex_);
        map_.swap(other.map_);
    }
    CCA_LockedMap& operator=(const CCA_LockedMap& other) {
        if (this == &other) return *this;
        Container copy = other.Snapshot();
        std::lock_guard hold(mutex_);
        map_.swap(copy);
        return *this;
    }
    CCA_LockedMap& operator=(CCA_LockedMap&& other) noexcept {
        if (this == &other) return *this;
        std::scoped_lock hold(mutex_, other.mutex_);
        map_.swap(other.map_);
        other.map_.clear();
        return *this;
    }

    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock(mutex_);
    }

    int GetCount() const {
        std::lock_guard hold(mutex_);
        return static_cast<int>(map_.size());
    }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }

    // Copies the value of key into value and returns true; false (value untouched) when the
    // key is absent.
    bool Lookup(const key_type& key, mapped_type& value) const {
        std::lock_guard hold(mutex_);
        const auto it = map_.find(key);
        if (it == map_.end()) return false;
        value = it->second;
        return true;
    }
    bool HasKey(const key_type& key) const {
        std::lock_guard hold(mutex_);
        return map_.find(key) != map_.end();
    }
    // The value of key, or a value-initialised one when the key is absent.
    mapped_type GetValue(const key_type& key) const {
        std::lock_guard hold(mutex_);
        const auto it = map_.find(key);
        return it == map_.end() ? mapped_type{} : it->second;
    }
    // Adds the key or replaces its value.
    void SetAt(const key_type& key, mapped_type value) {
        std::lock_guard hold(mutex_);
        map_.insert_or_assign(key, std::move(value));
    }
    // The value of key, inserted value-initialised when absent. The reference is valid until
    // the key is removed; hold Lock() while using it from more than one thread.
    mapped_type& operator[](const key_type& key) {
        std::lock_guard hold(mutex_);
        return map_[key];
    }
    // True when the key was there.
    bool RemoveKey(const key_type& key) {
        std::lock_guard hold(mutex_);
        return map_.erase(key) != 0;
    }
    void RemoveAll() {
        std::lock_guard hold(mutex_);
        map_.clear();
    }

    // Calls fn(key, value) for every entry under the lock; fn must not add or remove entries.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        std::lock_guard hold(mutex_);
        for (auto& [key, value] : map_)
            fn(key, value);
    }
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        std::lock_guard hold(mutex_);
        for (const auto& [key, value] : map_)
            fn(key, value);
    }
    std::vector<key_type> Keys() const {
        std::lock_guard hold(mutex_);
        std::vector<key_type> keys;
        keys.reserve(map_.size());
        for (const auto& entry : map_)
            keys.push_back(entry.first);
        return keys;
    }
    Container Snapshot() const {
        std::lock_guard hold(mutex_);
        return map_;
    }

    // Iteration without the lock: hold Lock() when other threads may change the map.
    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }

private:
    mutable std::recursive_mutex mutex_;
    Container map_;
};

// A hashed map; iteration order is unspecified.
template <typename K, typename V, typename Hash = std::hash<K>>
class CCA_Map : public CCA_LockedMap<std::unordered_map<K, V, Hash>> {};

// A map ordered by key, for values that are written out again and must come out in a stable
// order.
template <typename K, typename V, typename Less = std::less<K>>
class CCA_ObjMapObj : public CCA_LockedMap<std::map<K, V, Less>> {};

#pragma GCC visibility pop
