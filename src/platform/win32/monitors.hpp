#pragma once
// Monitors: enumeration, rectangles and display-device names.
#include "platform/win32/types.hpp"

namespace velmar::win32 {

// `dc` and `clip` must be null: the whole virtual screen is enumerated.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
// Fills MONITORINFOEXA's device name when cbSize says so.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// With a null device, the adapters ("\\.\DISPLAYn"); with an adapter's name, its monitor.
BOOL EnumDisplayDevicesA(const char* device, DWORD index, DISPLAY_DEVICEA* out, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);

}  // namespace velmar::win32
