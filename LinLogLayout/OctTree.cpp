#include "OctTree.h"

#include <algorithm>
#include <iostream>
#include <locale>
#include <new>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define OCTREE_POISON_FREE_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OCTREE_POISON_FREE_BLOCKS 1
#endif
#endif
#ifdef OCTREE_POISON_FREE_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Slots of a fresh child table; an octant cell needs one per octant.
constexpr unsigned OCTANT_SLOTS = 8;

// Under AddressSanitizer a free block is poisoned, so a stale cell pointer is
// caught as it would be after a plain delete.
void poison([[maybe_unused]] void *memory, [[maybe_unused]] std::size_t bytes) {
#ifdef OCTREE_POISON_FREE_BLOCKS
  ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}

void unpoison([[maybe_unused]] void *memory, [[maybe_unused]] std::size_t bytes) {
#ifdef OCTREE_POISON_FREE_BLOCKS
  ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

void retireArenaAtThreadExit();

/// Fixed-size blocks carved from 64 KiB chunks. A released block goes on a
/// free list and is handed out first. When every block is back, the pool
/// keeps as many chunks as the last tree needed, so the tree built in the next
/// iteration costs no allocation from the system, and returns the others.
/// Trivially destructible, so that it can live in constant-initialised
/// thread-local storage; the chunks are released by `retire` at thread exit.
class BlockPool {
public:
  explicit constexpr BlockPool(std::size_t blockSize)
      : blockSize_(blockSize), blocksPerChunk_((CHUNK_BYTES - sizeof(Chunk)) / blockSize) {}

  void *allocate() {
    if (freeList_ == nullptr) return allocateInOrder();
    unpoison(freeList_, blockSize_);
    void *block = freeList_;
    freeList_ = freeList_->next;
    ++inUse_;
    return block;
  }

  /// The block right after the one carved last, whatever the free list holds:
  /// blocks taken one after another lie side by side (within a chunk).
  void *allocateInOrder() {
    if (bump_ == bumpEnd_) nextChunk();
    void *block = bump_;
    bump_ += blockSize_;
    unpoison(block, blockSize_);
    ++inUse_;
    return block;
  }

  void release(void *memory) noexcept {
    auto *block = static_cast<FreeBlock *>(memory);
    block->next = freeList_;
    freeList_ = block;
    poison(block, blockSize_);
    if (--inUse_ == 0) recycle();
  }

  std::size_t bytesInUse() const { return inUse_ * blockSize_; }

  /// At thread exit: frees the chunks if no block is alive. Otherwise a tree
  /// outlives its thread; its chunks are let go of but stay valid (and a
  /// leak checker reports them if that tree is never released).
  void retire() noexcept {
    if (inUse_ == 0) freeChunks(head_);
    head_ = tail_ = current_ = nullptr;
    freeList_ = nullptr;
    bump_ = bumpEnd_ = nullptr;
    retired_ = true;
  }

private:
  static constexpr std::size_t CHUNK_BYTES = std::size_t{64} << 10;
  // Blocks start on a cache line, so an 8-slot table fills exactly one.
  static constexpr std::size_t CACHE_LINE = 64;

  struct FreeBlock {
    FreeBlock *next;
  };
  struct alignas(CACHE_LINE) Chunk {
    Chunk *next;
    std::byte *blocks() { return reinterpret_cast<std::byte *>(this + 1); }
  };

  void nextChunk() {
    Chunk *next = current_ != nullptr ? current_->next : head_;
    if (next == nullptr) next = appendChunk();
    current_ = next;
    ++chunksUsed_;
    bump_ = next->blocks();
    bumpEnd_ = bump_ + blocksPerChunk_ * blockSize_;
  }

  Chunk *appendChunk() {
    retireArenaAtThreadExit();
    auto *chunk = static_cast<Chunk *>(::operator new (CHUNK_BYTES, std::align_val_t{CACHE_LINE}));
    chunk->next = nullptr;
    poison(chunk->blocks(), blocksPerChunk_ * blockSize_);
    (tail_ != nullptr ? tail_->next : head_) = chunk;
    tail_ = chunk;
    return chunk;
  }

  // Every block is free. The chunks this tree needed are kept for the next
  // one (the engine rebuilds a tree of the same size every iteration) and the
  // others returned; allocation starts again at the first chunk, whose
  // blocks are all still poisoned.
  void recycle() noexcept {
    if (retired_) {
      freeChunks(head_);
      head_ = tail_ = nullptr;
    } else {
      Chunk *last = head_;
      for (std::size_t kept = 1; last != nullptr && kept < chunksUsed_; ++kept) last = last->next;
      if (last != nullptr) {
        freeChunks(last->next);
        last->next = nullptr;
        tail_ = last;
      }
    }
    freeList_ = nullptr;
    current_ = nullptr;
    bump_ = bumpEnd_ = nullptr;
    chunksUsed_ = 0;
  }

  void freeChunks(Chunk *chunk) noexcept {
    while (chunk != nullptr) {
      Chunk *next = chunk->next;
      unpoison(chunk->blocks(), blocksPerChunk_ * blockSize_);
      ::operator delete (chunk, std::align_val_t{CACHE_LINE});
      chunk = next;
    }
  }

  std::size_t blockSize_;
  std::size_t blocksPerChunk_;
  std::size_t inUse_ = 0;
  std::size_t chunksUsed_ = 0;
  bool retired_ = false;
  FreeBlock *freeList_ = nullptr;
  std::byte *bump_ = nullptr;
  std::byte *bumpEnd_ = nullptr;
  Chunk *head_ = nullptr;
  Chunk *tail_ = nullptr;
  Chunk *current_ = nullptr;
};

/// The calling thread's cells and child tables. Tables of more than eight
/// slots (long bottom-cell lists) come from the heap and are only counted.
struct Arena {
  BlockPool cells{sizeof(OctTree)};
  BlockPool tables{OCTANT_SLOTS * sizeof(OctTree *)};
  std::size_t heapTableBytes = 0;
};

constinit thread_local Arena arena;

struct ArenaRetirer {
  ~ArenaRetirer() {
    arena.cells.retire();
    arena.tables.retire();
  }
};

// Registers, once per thread, the release of its chunks when it ends.
void retireArenaAtThreadExit() {
  thread_local ArenaRetirer retirer;
  (void)retirer;
}

} // namespace

void *OctTree::operator new(std::size_t size) {
  if (size != sizeof(OctTree)) return ::operator new(size);
  return arena.cells.allocate();
}

void OctTree::operator delete(void *cell, std::size_t size) noexcept {
  if (cell == nullptr) return;
  if (size != sizeof(OctTree)) {
    ::operator delete(cell);
    return;
  }
  arena.cells.release(cell);
}

std::size_t OctTree::arenaBytesInUse() {
  return arena.cells.bytesInUse() + arena.tables.bytesInUse() + arena.heapTableBytes;
}

OctTree **OctTree::newTable(unsigned slots) {
  void *memory;
  if (slots <= OCTANT_SLOTS) {
    memory = arena.tables.allocate();
  } else {
    memory = ::operator new(slots * sizeof(OctTree *));
    arena.heapTableBytes += slots * sizeof(OctTree *);
  }
  auto **table = static_cast<OctTree **>(memory);
  std::fill_n(table, slots, nullptr);
  return table;
}

void OctTree::releaseTable(OctTree **table, unsigned slots) noexcept {
  if (slots <= OCTANT_SLOTS) {
    arena.tables.release(table);
  } else {
    ::operator delete(table);
    arena.heapTableBytes -= slots * sizeof(OctTree *);
  }
}

OctTree::OctTree(vlt::node _node, vlt::Coord _position, vlt::Coord _minPos, vlt::Coord _maxPos,
                 vlt::DoubleProperty *_linLogWeight, bool _firstNode)
    : isLeaf(!_firstNode), firstNode(_firstNode), MAX_DEPTH(8), MAX_CHILDREN(OCTANT_SLOTS),
      node(_node), _children(nullptr), childCount(0), position(_position),
      weight(_firstNode ? 0.0 : _linLogWeight->getNodeValue(_node)), minPos(_minPos),
      maxPos(_maxPos), linLogWeight(_linLogWeight) {}

OctTree::OctTree(Relocation, OctTree &from)
    : isLeaf(from.isLeaf), firstNode(from.firstNode), MAX_DEPTH(from.MAX_DEPTH),
      MAX_CHILDREN(from.MAX_CHILDREN), node(from.node), _children(from._children),
      childCount(from.childCount), position(from.position), weight(from.weight),
      minPos(from.minPos), maxPos(from.maxPos), linLogWeight(from.linLogWeight) {
  from._children = nullptr;
  from.childCount = 0;
}

OctTree::~OctTree() { deleteChildren(); }

void OctTree::deleteChildren() noexcept {
  if (_children == nullptr) return;
  for (unsigned i = 0; i < MAX_CHILDREN; ++i) delete _children[i];
  releaseTable(_children, MAX_CHILDREN);
  _children = nullptr;
  childCount = 0;
}

// Callers make sure that no occupied slot lies at or beyond `slots`.
void OctTree::resizeTable(unsigned slots) {
  if (_children != nullptr) {
    OctTree **table = newTable(slots);
    std::copy_n(_children, std::min(slots, MAX_CHILDREN), table);
    releaseTable(_children, MAX_CHILDREN);
    _children = table;
  }
  MAX_CHILDREN = slots;
}

// Each new block is taken before the old one is released, so the pool never
// runs empty meanwhile (which would restart it at its first chunk) and every
// block comes right after the one before.
void OctTree::compact() {
  relocateTable();
  relocateFamily();
}

void OctTree::relocateTable() {
  if (_children == nullptr || MAX_CHILDREN > OCTANT_SLOTS) return;
  auto **table = static_cast<OctTree **>(arena.tables.allocateInOrder());
  std::copy_n(_children, MAX_CHILDREN, table);
  releaseTable(_children, MAX_CHILDREN);
  _children = table;
}

// A family is a cell's children and their tables, each side by side, so that
// opening a cell and then its children reads two runs of memory.
void OctTree::relocateFamily() {
  if (_children == nullptr) return;
  for (unsigned i = 0; i < MAX_CHILDREN; ++i)
    if (OctTree *child = _children[i]) {
      _children[i] = ::new (arena.cells.allocateInOrder()) OctTree(Relocation{}, *child);
      delete child;
    }
  for (unsigned i = 0; i < MAX_CHILDREN; ++i)
    if (OctTree *child = _children[i]) child->relocateTable();
  for (unsigned i = 0; i < MAX_CHILDREN; ++i)
    if (OctTree *child = _children[i]) child->relocateFamily();
}

vlt::Coord OctTree::centre() const {
  vlt::Coord c;
  for (unsigned d = 0; d < 3; ++d) c[d] = (minPos[d] + maxPos[d]) / 2;
  return c;
}

// Strict comparisons: a position on a centre plane, or NaN, goes low.
unsigned OctTree::octantOf(const vlt::Coord &pos, const vlt::Coord &centre) {
  unsigned index = 0;
  for (unsigned d = 0; d < 3; ++d)
    if (pos[d] > centre[d]) index |= 1u << d;
  return index;
}

void OctTree::addNode(vlt::node newNode, vlt::Coord newPos, unsigned depth) {
  if (depth > MAX_DEPTH - 1) {
    std::cerr << "assert: adding a node at a depth deeper than the max depth (add1)\n";
    return;
  }
  const double nnWeight = linLogWeight->getNodeValue(newNode);
  if (nnWeight == 0) return;
  // A leaf's measures already count its own node; it only moves down a level.
  if (isLeaf) {
    addNode2(node, position, depth);
    isLeaf = false;
  }
  for (unsigned d = 0; d < 3; ++d)
    position[d] =
        static_cast<float>((weight * position[d] + nnWeight * newPos[d]) / (weight + nnWeight));
  weight += nnWeight;
  addNode2(newNode, newPos, depth);
}

void OctTree::addNode2(vlt::node newNode, vlt::Coord newPos, unsigned depth) {
  if (depth > MAX_DEPTH - 1) {
    std::cerr << "assert: adding a node at a depth deeper than the max depth! (add2)\n";
    return;
  }
  if (depth == MAX_DEPTH - 1)
    appendLeaf(newNode, newPos);
  else
    addToOctant(newNode, newPos, depth);
}

void OctTree::appendLeaf(vlt::node newNode, const vlt::Coord &newPos) {
  if (childCount == MAX_CHILDREN) resizeTable(2 * MAX_CHILDREN);
  if (_children == nullptr) _children = newTable(MAX_CHILDREN);
  _children[childCount] = new OctTree(newNode, newPos, newPos, newPos, linLogWeight, false);
  ++childCount;
}

void OctTree::addToOctant(vlt::node newNode, const vlt::Coord &newPos, unsigned depth) {
  if (MAX_CHILDREN < OCTANT_SLOTS) resizeTable(OCTANT_SLOTS);
  if (_children == nullptr) _children = newTable(MAX_CHILDREN);
  const vlt::Coord mid = centre();
  const unsigned childIndex = octantOf(newPos, mid);
  if (OctTree *child = _children[childIndex]) {
    child->addNode(newNode, newPos, depth + 1);
    return;
  }
  vlt::Coord newMinPos = minPos;
  vlt::Coord newMaxPos = maxPos;
  for (unsigned d = 0; d < 3; ++d) (childIndex & (1u << d) ? newMinPos : newMaxPos)[d] = mid[d];
  _children[childIndex] = new OctTree(newNode, newPos, newMinPos, newMaxPos, linLogWeight, false);
  ++childCount;
}

void OctTree::removeNode(vlt::node oldNode, vlt::Coord oldPos, unsigned depth) {
  if (depth > MAX_DEPTH - 1) {
    std::cerr << "assert: remove a node at a depth deeper than the max depth: " << depth << " / "
              << MAX_DEPTH - 1 << "\n";
    return;
  }
  const double onWeight = linLogWeight->getNodeValue(oldNode);
  if (onWeight == 0) return;
  // The node's own leaf, or a cell holding no more than the node's weight.
  if (onWeight >= weight) {
    weight = 0;
    deleteChildren();
    return;
  }
  for (unsigned d = 0; d < 3; ++d)
    position[d] =
        static_cast<float>((weight * position[d] - onWeight * oldPos[d]) / (weight - onWeight));
  weight -= onWeight;
  if (depth == MAX_DEPTH - 1)
    removeFromList(oldNode);
  else
    removeFromOctant(oldNode, oldPos, depth);
}

void OctTree::removeFromList(vlt::node oldNode) {
  if (childCount == 0) {
    std::cerr << "assert ChildCount <= 0: " << childCount << "\n";
    return;
  }
  unsigned childIndex = 0;
  for (; childIndex < MAX_CHILDREN; ++childIndex) {
    if (_children[childIndex] == nullptr)
      std::cerr << "this part of the tree is null\n";
    else if (_children[childIndex]->node == oldNode)
      break;
  }
  if (childIndex == MAX_CHILDREN) {
    std::cerr << "we're stopping at the end of the table: " << childIndex << "\n";
    std::cerr << "assert: removing a non existant node in the tree\n";
    return;
  }
  delete _children[childIndex];
  // The list stays gap-free, so insertion always appends at `childCount`.
  std::copy(_children + childIndex + 1, _children + childCount, _children + childIndex);
  _children[childCount - 1] = nullptr;
  --childCount;
}

void OctTree::removeFromOctant(vlt::node oldNode, const vlt::Coord &oldPos, unsigned depth) {
  const unsigned childIndex = octantOf(oldPos, centre());
  OctTree *child =
      _children != nullptr && childIndex < MAX_CHILDREN ? _children[childIndex] : nullptr;
  if (child == nullptr) {
    std::cerr << "assert: the selected child it is not supposed to be NULL!\n";
    return;
  }
  child->removeNode(oldNode, oldPos, depth + 1);
  if (child->weight == 0) {
    delete child;
    _children[childIndex] = nullptr;
    --childCount;
  }
}

double OctTree::width() const {
  double result = 0;
  for (unsigned d = 0; d < 3; ++d) {
    const float extent = maxPos[d] - minPos[d];
    if (extent > result) result = extent;
  }
  return result;
}

int OctTree::getHeight() const {
  int height = -1;
  if (_children != nullptr)
    for (unsigned i = 0; i < MAX_CHILDREN; ++i)
      if (_children[i] != nullptr) height = std::max(height, _children[i]->getHeight());
  return height + 1;
}

void OctTree::printTree(unsigned depth) const {
  // Built apart from std::cerr so that its flags and locale never change the text.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  print(out, depth);
  std::cerr << out.str();
}

void OctTree::print(std::ostream &out, unsigned depth) const {
  out << '\n';
  for (unsigned i = 0; i < depth; ++i) out << '\t';
  out << "[d(" << depth << "),w(" << weight << "),n(" << node.id << "),l(" << isLeaf << "),p("
      << position[0] << ',' << position[1] << ',' << position[2] << "),";
  if (_children != nullptr) {
    for (unsigned i = 0; i < MAX_CHILDREN; ++i) out << (_children[i] != nullptr ? "O," : "X,");
    if (depth < MAX_DEPTH)
      for (unsigned i = 0; i < MAX_CHILDREN; ++i)
        if (_children[i] != nullptr) _children[i]->print(out, depth + 1);
  }
  out << "]\n";
}

// Any value is accepted for a cell without a table (at least one slot, or
// doubling could never grow the list); the table of an octant cell is made
// with eight slots whatever was set. A table that exists is resized, never
// below eight slots nor below its highest occupied slot, keeping its children.
void OctTree::setMaxChildren(unsigned max) {
  unsigned slots = std::max(max, 1u);
  if (_children == nullptr) {
    MAX_CHILDREN = slots;
    return;
  }
  slots = std::max(slots, OCTANT_SLOTS);
  for (unsigned i = MAX_CHILDREN; i-- > slots;)
    if (_children[i] != nullptr) {
      slots = i + 1;
      break;
    }
  if (slots != MAX_CHILDREN) resizeTable(slots);
}
