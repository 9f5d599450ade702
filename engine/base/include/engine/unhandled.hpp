#pragma once
// A visit over a variant ends in `else static_assert(engine::unhandled<T>, "…")`, so an
// alternative added later without its branch stops the build instead of falling through.

namespace engine {

template <class> inline constexpr bool unhandled = false;

} // namespace engine
