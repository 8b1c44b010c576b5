// A view that keeps every screen the console showed it, as a renderer would
// have drawn them.
#pragma once

#include <vector>

#include "console/screen_model.h"
#include "console/screen_view.h"

class RecordingView : public ScreenView {
 public:
  void Show(const ScreenModel& screen) override { shown.push_back(screen.Snapshot()); }
  std::vector<ScreenSnapshot> shown;  // oldest first
};
