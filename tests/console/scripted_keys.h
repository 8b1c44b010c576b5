// A key source that delivers a fixed list of keys (the named keys included)
// and notes whether the cursor was visible each time a key was awaited.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "console/key_source.h"
#include "console/screen_model.h"

class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys(std::vector<Key> keys, const ScreenModel& screen)
      : keys_(std::move(keys)), screen_(screen) {}

  std::vector<bool> cursorVisibleAtEachWait;

 protected:
  Key ReadKey() override {
    cursorVisibleAtEachWait.push_back(screen_.cursorVisible());
    return next_ < keys_.size() ? keys_[next_++] : kKeyEndOfInput;
  }
  void DiscardArrivedKeys() override { next_ = keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
  const ScreenModel& screen_;
};
