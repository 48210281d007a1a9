// An owning pointer whose copy owns a copy of the object: a class whose owned members are
// held this way can default its copy constructor and assignment instead of spelling out
// every member.
//
// The copy is made with T's Clone() when T has one that returns something a
// std::unique_ptr<T> takes (a polymorphic base copies the whole derived object), and with
// T's copy constructor otherwise. A moved-from pointer is empty. Like std::unique_ptr, T may
// be incomplete where the pointer is declared, as long as it is complete where the owning
// class's copy, assignment and destructor are defined.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>

// T copies itself, whole, through Clone().
template <typename T>
concept CA_ClonesItself = requires(const T& object) {
    { object.Clone() } -> std::convertible_to<std::unique_ptr<T>>;
};

template <typename T>
class CA_ClonePtr {
public:
    CA_ClonePtr() noexcept = default;
    CA_ClonePtr(std::nullptr_t) noexcept {}
    template <typename U>
    CA_ClonePtr(std::unique_ptr<U> owned) noexcept : p_(std::move(owned)) {}

    CA_ClonePtr(const CA_ClonePtr& other) : p_(CopyOf(other.p_.get())) {}
    CA_ClonePtr(CA_ClonePtr&&) noexcept = default;
    // The copy is made before the old object goes, so that assigning from an object the
    // old one owns is safe.
    CA_ClonePtr& operator=(const CA_ClonePtr& other) {
        if (this != &other) p_ = CopyOf(other.p_.get());
        return *this;
    }
    CA_ClonePtr& operator=(CA_ClonePtr&&) noexcept = default;
    template <typename U>
    CA_ClonePtr& operator=(std::unique_ptr<U> owned) noexcept {
        p_ = std::move(owned);
        return *this;
    }
    CA_ClonePtr& operator=(std::nullptr_t) noexcept {
        p_.reset();
        return *this;
    }
    ~CA_ClonePtr() = default;

    T* get() const noexcept { return p_.get(); }
    T& operator*() const { return *p_; }
    T* operator->() const noexcept { return p_.get(); }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { p_.reset(); }
    T* release() noexcept { return p_.release(); }

    friend bool operator==(const CA_ClonePtr& p, std::nullptr_t) noexcept { return !p; }

private:
    static std::unique_ptr<T> CopyOf(const T* object) {
        if (!object) return nullptr;
        if constexpr (CA_ClonesItself<T>)
            return object->Clone();
        else
            return std::make_unique<T>(*object);
    }

    std::unique_ptr<T> p_;
};
