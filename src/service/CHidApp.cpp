/*
 * Starts the service unless its named mutex already existed, then creates the hidden window; a
 * failed creation makes the exit code 1.
 */
#include "service/CHidApp.h"

#include "common/ProgramWindows.h"
#include "platform/win32/WideText.h"

namespace vespera {

bool CHidApp::InitInstance() {
  instance_.emplace(win32::Wide(std::u16string(kServiceMutexName)));
  if (instance_->AlreadyExisted()) return false;
  window_ = std::make_unique<CHidWnd>(hid_);
  failed_ = !window_->Create();
  return !failed_;
}

}  // namespace vespera
