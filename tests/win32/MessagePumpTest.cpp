/*
 * Checks that PumpMessagesFor keeps dispatching waiting messages for the whole span it is given,
 * returning the milliseconds it took, and that it leaves a WM_QUIT in the queue instead of taking
 * it. A window whose procedure counts kTestMessage in a global shows how many posted messages were
 * dispatched.
 */
#include "platform/win32/Shell.h"

#include "wintk/Handles.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

constexpr UINT kTestMessage = WM_APP + 7;

// Reset by the test before it posts, as the procedure only adds to it.
int deliveredMessages = 0;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTestMessage) {
    ++deliveredMessages;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

win32::UniqueWindow CreateCountingWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountingWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"VesperaPumpTest";
  // A second registration of the same class fails, but the window is still made from the class
  // already registered.
  RegisterClassW(&windowClass);
  return win32::UniqueWindow(CreateWindowExW(0, L"VesperaPumpTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                             nullptr, windowClass.hInstance, nullptr));
}

TEST(PumpMessagesFor, DispatchesWaitingMessagesForTheWholeTime) {
  const win32::UniqueWindow window = CreateCountingWindow();
  ASSERT_TRUE(window);
  deliveredMessages = 0;
  PostMessageW(window.get(), kTestMessage, 0, 0);
  PostMessageW(window.get(), kTestMessage, 0, 0);
  // Both messages are waiting before the pump starts; it must still run the full 50 ms, and well
  // under a second.
  const std::uint64_t elapsed = PumpMessagesFor(50);
  EXPECT_GE(elapsed, 50u);
  EXPECT_LT(elapsed, 1000u);
  EXPECT_EQ(deliveredMessages, 2);
}

// A quit message taken off the queue here would never reach the program's own loop.
TEST(PumpMessagesFor, LeavesAQuitMessageForTheProgramsLoop) {
  PostQuitMessage(3);
  // Returning well before the 5 s shows the pump stopped on seeing the quit message.
  EXPECT_LT(PumpMessagesFor(5000), 5000u);
  MSG message{};
  // The quit message, with its exit code 3, must still be waiting for this loop.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace vespera
