#pragma once
// RAII loops over host iterators: `for (vlt::node n : vlt::iterate(g.allNodes()))`
// deletes the iterator when the loop ends, also on break, return or throw.
#include <memory>
#include <velto/Iterator.h>

namespace vlt {

/// Owns one host iterator and exposes it as a range-for range.
template <typename T> class IteratorRange {
public:
  explicit IteratorRange(Iterator<T> *it) : it_(it) {}

  class Cursor {
  public:
    explicit Cursor(Iterator<T> *it) : it_(it) { advance(); }
    Cursor() = default;
    T operator*() const { return current_; }
    Cursor &operator++() {
      advance();
      return *this;
    }
    bool operator!=(const Cursor &) const { return !done_; }

  private:
    void advance() {
      done_ = !it_ || !it_->hasNext();
      if (!done_) current_ = it_->next();
    }
    Iterator<T> *it_ = nullptr;
    T current_{};
    bool done_ = true;
  };

  Cursor begin() { return Cursor(it_.get()); }
  Cursor end() { return Cursor(); }

private:
  std::unique_ptr<Iterator<T>> it_;
};

/// Takes ownership of a host iterator for one range-for loop.
template <typename T> IteratorRange<T> iterate(Iterator<T> *it) { return IteratorRange<T>(it); }

} // namespace vlt
