/*
 * Static slots go from free to claimed to listed, and release frees them. The path buffer's
 * address identifies its slot. removeAll skips claimed slots, whose paths may be half written.
 */
#include "TemporaryFiles.h"

#include <atomic>
#include <unistd.h>

namespace {

enum State : int { FREE, CLAIMED, LISTED };

struct Slot {
  std::atomic<int> state{FREE};
  char path[TemporaryFiles::PATH_BYTES];
};

// A handler that interrupted the holder of a hidden lock could deadlock.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

Slot slots[TemporaryFiles::SLOTS];
std::atomic<bool> committingNow{false};

Slot *slotOf(char *path) {
  for (Slot &slot : slots)
    if (slot.path == path) return &slot;
  return nullptr;
}

} // namespace

char *TemporaryFiles::claim() {
  for (Slot &slot : slots) {
    int expected = FREE;
    // The compare and exchange lets just one of several racing threads win the slot.
    if (slot.state.compare_exchange_strong(expected, CLAIMED)) {
      slot.path[0] = '\0';
      return slot.path;
    }
  }
  return nullptr;
}

void TemporaryFiles::list(char *path) {
  if (Slot *slot = slotOf(path)) slot->state = LISTED;
}

void TemporaryFiles::release(char *path) {
  if (Slot *slot = slotOf(path)) slot->state = FREE;
}

void TemporaryFiles::removeAll() {
  for (Slot &slot : slots)
    if (slot.state.load() == LISTED) ::unlink(slot.path);
}

void TemporaryFiles::setCommitting(bool committing) { committingNow = committing; }

bool TemporaryFiles::committing() { return committingNow.load(); }
