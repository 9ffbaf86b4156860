/*
 * Holds either a value (variant index 0) or an error (index 1). Because both constructors are
 * implicit, a function can return a plain T or unexpected(e).
 */
#pragma once

#include <utility>
#include <variant>

namespace platform {

// A value or an error, for results that cross a layer (the standard one arrives with C++23).
template <class E> struct Unexpected {
    E error;
};
template <class E> Unexpected<std::decay_t<E>> unexpected(E&& error) { return { std::forward<E>(error) }; }

template <class T, class E> class Expected {
public:
    Expected(T value)
        : storage_(std::in_place_index<0>, std::move(value))
    {
    }
    Expected(Unexpected<E> failure)
        : storage_(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool hasValue() const { return storage_.index() == 0; }
    explicit operator bool() const { return hasValue(); }
    // Calling value() on an error, or error() on a value, throws std::bad_variant_access, so check
    // hasValue first.
    T& value() { return std::get<0>(storage_); }
    const T& value() const { return std::get<0>(storage_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    E& error() { return std::get<1>(storage_); }
    const E& error() const { return std::get<1>(storage_); }

private:
    std::variant<T, E> storage_;
};

} // namespace platform
