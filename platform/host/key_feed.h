#pragma once
// A person's keys (the window's, the terminal's) on their way to the BIOS keyboard buffer.
//
// A keyboard delivers one key at a time, at the pace of the fingers on it; a host read can
// bring many at once (a paste, an ssh packet, a program that types). The programs flush the
// keyboard after each key they take (type-ahead is discarded, as it was on the PC), so a
// burst pushed into the buffer at once would lose all but its first key. The host's keys
// wait here, in order, and the next goes into the buffer only once the one before has been
// read and either
// - the program has come to an idle point with the buffer empty (it waits for the next key:
//   the flush after a key is behind it), or
// - kTypingGap has gone by since the key before was seen read (a busy program that looks at
//   the keyboard between its work, for Esc say, gets type-ahead at a person's pace).
// Ctrl-C and Ctrl-Break do not wait: they go into the buffer when they come, ahead of keys
// still waiting here, so that DOS and the programs see the break while they are busy. A key
// that finds the buffer full stays here until there is room.
//
// The frontend calls key() for every host key, before_keyboard_poll() before each keyboard
// poll of the program and idle() at its idle points.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/hardware/keyboard.h"

namespace pc {

class KeyFeed {
 public:
  using Clock = std::chrono::steady_clock;
  // About the quickest a person types two keys one after the other.
  static constexpr auto kTypingGap = std::chrono::milliseconds(30);

  // A key word from the host.
  void key(Keyboard& kb, uint16_t key_word, Clock::time_point now = Clock::now());
  // The program is about to look at the keyboard.
  void before_keyboard_poll(Keyboard& kb, Clock::time_point now = Clock::now());
  // The program is idle: it polled and found nothing, and polls again. True when a key went
  // in (the program has it to read now: the frontend does not sleep before it).
  bool idle(Keyboard& kb, Clock::time_point now = Clock::now());
  // Keys waiting for the buffer.
  std::size_t waiting() const { return queue_.size(); }

  // A key that interrupts: Ctrl-C (any key word whose character is 03h) and Ctrl-Break.
  static bool is_break(uint16_t key_word) { return (key_word & 0xFF) == 0x03 || key_word == 0x0000; }

 private:
  // Notes a handed-in key that has been read; hands in the next when it is due.
  bool offer(Keyboard& kb, Clock::time_point now);

  std::deque<uint16_t> queue_;
  bool handed_ = false;       // a key went in and has not yet been seen read
  bool idle_since_ = true;    // an idle point came since the key before was read
  Clock::time_point read_at_{};  // when the key before was seen read
};

}  // namespace pc
