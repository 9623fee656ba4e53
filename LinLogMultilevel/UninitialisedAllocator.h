#pragma once
// An allocator whose vectors grow without writing their new elements.
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace linlog {

/// std::allocator, except that a vector's resize() leaves new elements of
/// trivial types uninitialised instead of writing zeros over them: the
/// large arrays of a level are filled in parallel right after, and a
/// zeroing pass first would be one thread writing them all.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
  template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
  template <class U, class... Args> void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
};

/// A vector of trivial values that resize() does not zero.
template <class T> using RawVector = std::vector<T, UninitialisedAllocator<T>>;

} // namespace linlog
