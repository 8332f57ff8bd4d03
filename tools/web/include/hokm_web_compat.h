#pragma once
// Read before every source of the web build: what this emscripten's C++ library (libc++ 13)
// lacks of C++20 and the code uses, in the standard's own terms.
#ifdef __cplusplus
#include <compare>
#include <string>
#include <string_view>
#include <type_traits>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
template <class C, class T, class A>
strong_ordering operator<=>(const basic_string<C, T, A>& a,
                            const basic_string<C, T, A>& b) noexcept {
  return a.compare(b) <=> 0;
}
template <class C, class T>
strong_ordering operator<=>(basic_string_view<C, T> a, basic_string_view<C, T> b) noexcept {
  return a.compare(b) <=> 0;
}
}  // namespace std
#endif
#endif
