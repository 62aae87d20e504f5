#include "platform/host/key_feed.h"

namespace pc {

void KeyFeed::key(Keyboard& kb, uint16_t key_word, Clock::time_point now) {
  if (is_break(key_word) && kb.push(key_word)) {
    // Read like any key handed in: the keys waiting follow it at the same pace.
    handed_ = true;
    return;
  }
  if (is_break(key_word)) {
    // No room even for the break: it is the first to go in when there is.
    queue_.push_front(key_word);
  } else {
    queue_.push_back(key_word);
  }
  offer(kb, now);
}

void KeyFeed::before_keyboard_poll(Keyboard& kb, Clock::time_point now) { offer(kb, now); }

bool KeyFeed::idle(Keyboard& kb, Clock::time_point now) {
  if (!kb.empty()) return false;  // the program waits for something else than the key there
  offer(kb, now);  // notes the read of a key handed in before
  idle_since_ = true;
  return offer(kb, now);
}

bool KeyFeed::offer(Keyboard& kb, Clock::time_point now) {
  if (!kb.empty()) return false;
  if (handed_) {
    // Read (or flushed) since it went in: the next waits for the program to want it.
    handed_ = false;
    idle_since_ = false;
    read_at_ = now;
  }
  if (queue_.empty()) return false;
  if (!idle_since_ && now - read_at_ < kTypingGap) return false;
  if (!kb.push(queue_.front())) return false;
  queue_.pop_front();
  handed_ = true;
  idle_since_ = false;
  return true;
}

}  // namespace pc
