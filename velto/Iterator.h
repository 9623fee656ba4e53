#pragma once
// The host's heap-allocated iterators; the loop that asked for one deletes it.

namespace vlt {

/// Forward iteration over graph elements; returned by `new`.
template <typename T> class Iterator {
public:
  virtual ~Iterator() = default;
  virtual bool hasNext() = 0;
  virtual T next() = 0;
};

} // namespace vlt
