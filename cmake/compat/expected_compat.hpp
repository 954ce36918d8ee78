// Force-included only into the fuzz targets (the game's and the style library's), which clang
// 14 builds against a standard library whose <expected> it cannot compile. A small stand-in
// with the members this project uses; everything else uses the standard one.
#pragma once

#include <expected>

#if !defined(__cpp_lib_expected)
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace std {

// Holds an error value so that constructing an expected from it selects the error state instead of
// the value state.
template <class E>
class unexpected {
 public:
  // The constraint keeps this converting constructor from taking another unexpected, so copies and
  // moves go to the implicit constructors.
  template <class G = E>
    requires(!is_same_v<remove_cvref_t<G>, unexpected> && is_constructible_v<E, G>)
  constexpr explicit unexpected(G&& g) : e_(std::forward<G>(g)) {}
  constexpr E& error() & { return e_; }
  constexpr const E& error() const& { return e_; }
  constexpr E&& error() && { return std::move(e_); }
  friend constexpr bool operator==(const unexpected& a, const unexpected& b) { return a.e_ == b.e_; }

 private:
  E e_;
};
// Lets `unexpected(e)` deduce its error type from the argument.
template <class E>
unexpected(E) -> unexpected<E>;

template <class E>
class bad_expected_access : public exception {
 public:
  const char* what() const noexcept override { return "bad expected access"; }
};

// Trait used by expected's value constructor to turn away unexpected arguments, so they reach the
// error constructors.
template <class T>
struct __tamsel_is_unexpected : false_type {};
template <class E>
struct __tamsel_is_unexpected<unexpected<E>> : true_type {};

// Stores either the value (variant index 0) or the error (index 1).
template <class T, class E>
class expected {
 public:
  using value_type = T;
  using error_type = E;
  using unexpected_type = unexpected<E>;

  // Default construction value-initialises T in the success state.
  constexpr expected()
    requires is_default_constructible_v<T>
      : v_(in_place_index<0>) {}
  // Excludes expected and unexpected arguments, so the only things that become values are those T
  // can be built from.
  template <class U = T>
    requires(!is_same_v<remove_cvref_t<U>, expected> && !__tamsel_is_unexpected<remove_cvref_t<U>>::value &&
             is_constructible_v<T, U>)
  constexpr expected(U&& u) : v_(in_place_index<0>, std::forward<U>(u)) {}
  template <class G>
  constexpr expected(const unexpected<G>& u) : v_(in_place_index<1>, u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : v_(in_place_index<1>, std::move(u.error())) {}

  // Index 0 means a value is held.
  constexpr bool has_value() const { return v_.index() == 0; }
  constexpr explicit operator bool() const { return has_value(); }
  // Unchecked access: std::get on the wrong alternative throws std::bad_variant_access rather than
  // bad_expected_access.
  constexpr T& operator*() & { return std::get<0>(v_); }
  constexpr const T& operator*() const& { return std::get<0>(v_); }
  constexpr T&& operator*() && { return std::move(std::get<0>(v_)); }
  constexpr T* operator->() { return &std::get<0>(v_); }
  constexpr const T* operator->() const { return &std::get<0>(v_); }
  // The comma operator runs check() first, which throws bad_expected_access when an error is held.
  constexpr T& value() & { return check(), std::get<0>(v_); }
  constexpr const T& value() const& { return check(), std::get<0>(v_); }
  constexpr T&& value() && { return check(), std::move(std::get<0>(v_)); }
  constexpr E& error() & { return std::get<1>(v_); }
  constexpr const E& error() const& { return std::get<1>(v_); }
  constexpr E&& error() && { return std::move(std::get<1>(v_)); }
  template <class U>
  constexpr T value_or(U&& u) const& {
    // When an error is held, the fallback is converted to T.
    return has_value() ? **this : static_cast<T>(std::forward<U>(u));
  }
  template <class U>
  constexpr T value_or(U&& u) && {
    return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(u));
  }

 private:
  constexpr void check() const {
    if (!has_value()) throw bad_expected_access<E>();
  }
  variant<T, E> v_;
};

// Void specialisation: the success state stores nothing, so only an optional error is kept.
template <class E>
class expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;
  // A default-constructed object has an empty optional and therefore counts as success.
  constexpr expected() = default;
  template <class G>
  constexpr expected(const unexpected<G>& u) : e_(in_place, u.error()) {}
  template <class G>
  constexpr expected(unexpected<G>&& u) : e_(in_place, std::move(u.error())) {}
  // Success is the absence of a stored error.
  constexpr bool has_value() const { return !e_.has_value(); }
  constexpr explicit operator bool() const { return has_value(); }
  constexpr void operator*() const {}
  constexpr void value() const {
    if (e_) throw bad_expected_access<E>();
  }
  // Dereferences the optional without checking, so this is valid only when has_value() is false.
  constexpr E& error() & { return *e_; }
  constexpr const E& error() const& { return *e_; }
  constexpr E&& error() && { return std::move(*e_); }

 private:
  optional<E> e_;
};

}  // namespace std
#endif
