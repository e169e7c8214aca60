#pragma once
// The text clipboard (SDL's), behind the open/close protocol and movable memory blocks.
#include "platform/win32/types.hpp"

#include <cstddef>

namespace velmar::win32 {

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);

// One opener at a time in the process; FALSE while another thread holds it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_TEXT, CF_OEMTEXT and CF_UNICODETEXT all answer for the one text the clipboard holds.
BOOL IsClipboardFormatAvailable(UINT format);
// A block owned by the clipboard (valid until it is closed); CF_UNICODETEXT gives UTF-16, the
// two 8-bit formats give UTF-8.
HANDLE GetClipboardData(UINT format);
// Takes over `data` (a GlobalAlloc block) on success; CF_UNICODETEXT and CF_TEXT only.
HANDLE SetClipboardData(UINT format, HANDLE data);

}  // namespace velmar::win32
