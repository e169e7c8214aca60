#pragma once
// Monitors of the X screen (RandR's monitor list; the whole screen when there is none).
#include "platform/capture/types.hpp"

namespace velmar::capture {

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

// `dc` and `clip` must be null. Stops when `proc` answers FALSE.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
// The monitor's rectangle on the screen now; FALSE when it is gone.
BOOL GetMonitorRect(HMONITOR monitor, RECT* rect);

}  // namespace velmar::capture
