/*
 * Carries either a result or the reason it failed, so callers can test it and pass the error on.
 * Returning a plain value makes a success, while wrapping it in unexpected makes a failure, which
 * keeps the two apart even when T and E are the same type. The general form stores both cases in
 * one variant; the void form needs only an error and a flag.
 */
#pragma once
// A small stand-in for C++23 std::expected (GCC 12 in C++20 mode lacks it): a value or an error,
// never both. Only the members this code base uses.
#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

template <class E> struct unexpected {
    E value;
    explicit unexpected(E e) : value(std::move(e)) {}
};
// Lets callers write unexpected(x) without naming the error type.
template <class E> unexpected(E) -> unexpected<E>;

template <class T, class E> class [[nodiscard]] expected {
public:
    expected() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
    expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    // Takes anything T can be built from, such as a string literal for a std::string. T and
    // expected itself are excluded so that their own constructors handle them.
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, expected> &&
             !std::is_same_v<std::decay_t<U>, T>) expected(U&& value)
        : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}
    // The error may be of another type, as long as E can be built from it.
    template <class G> expected(unexpected<G> e) : v_(std::in_place_index<1>, E(std::move(e.value))) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Check before calling: the assert stops debug builds, and with NDEBUG std::get throws
    // std::bad_variant_access on the wrong case.
    T& value() & {
        assert(has_value());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(v_);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(v_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & {
        assert(!has_value());
        return std::get<1>(v_);
    }
    const E& error() const& {
        assert(!has_value());
        return std::get<1>(v_);
    }
    E&& error() && {
        assert(!has_value());
        return std::get<1>(std::move(v_));
    }

    // The fallback is evaluated by the caller even when there is a value. This overload copies the
    // value; the one for temporaries moves it out.
    template <class U> T value_or(U&& fallback) const& { return has_value() ? value() : T(std::forward<U>(fallback)); }
    template <class U> T value_or(U&& fallback) && {
        return has_value() ? std::move(*this).value() : T(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> v_;
};

// The void form: success carries nothing.
template <class E> class [[nodiscard]] expected<void, E> {
public:
    expected() = default;
    template <class G> expected(unexpected<G> e) : error_(E(std::move(e.value))), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    E& error() & {
        assert(failed_);
        return error_;
    }
    const E& error() const& {
        assert(failed_);
        return error_;
    }
    E&& error() && {
        assert(failed_);
        return std::move(error_);
    }

private:
    // Exists on success too, so E must be default constructible here; failed_ alone tells the
    // cases apart.
    E error_{};
    bool failed_ = false;
};

} // namespace engine
