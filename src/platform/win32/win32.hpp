#pragma once
// The whole window layer.
#include "platform/win32/clipboard.hpp"
#include "platform/win32/gdi.hpp"
#include "platform/win32/input.hpp"
#include "platform/win32/monitors.hpp"
#include "platform/win32/types.hpp"
#include "platform/win32/windows.hpp"
