#pragma once
// What the Windows benchmarks of device flows share: the bare round trip through
// HidDevice.dll against a served virtual mouse, and a flow's median against the floor of
// the exchanges it made.

#include "vmouse/VirtualMouse.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace vespera::bench {

double Median(std::vector<double> samples);

// The median of bare round trips through the DLL, in milliseconds: one write until its reply
// has reached the input callback. The DLL is registered to the window for the time.
double BareRoundTripMs(HWND window);

// Takes every pending message of this thread.
void DispatchPending();

// Runs the flow once to log its requests, then `runs` times, `beforeEach` untimed before
// every run; prints the median against the floor of those requests.
void MeasureAgainstFloor(const char* name, vmouse::VirtualMouse& mouse, double exchangeMs, int runs,
                         const std::function<void()>& flow, const std::function<void()>& beforeEach = {});

}  // namespace vespera::bench
