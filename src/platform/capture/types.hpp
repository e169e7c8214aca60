#pragma once
// Handles, records, constants and errors of the capture layer (windows of any program, monitors,
// pixels and injected input on the X server named by DISPLAY).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmar::capture {

using BOOL = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using LPARAM = std::intptr_t;
using HRESULT = std::int32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A top-level window: its X window id; 0 names none.
using HWND = unsigned long;
// A monitor: its position in the server's monitor list plus one; 0 names none.
using HMONITOR = std::intptr_t;
using HDC = struct DcObject*;
using HBITMAP = struct BitmapObject*;
using HGDIOBJ = void*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Last-error codes of the calling thread; X protocol errors are kept as x_error_base + their code.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_CONNECTION_UNAVAIL = 1201;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD x_error_base = 0x20000000;

DWORD GetLastError();
void SetLastError(DWORD code);
// The system's text for an error code, without a trailing line break.
std::string FormatMessageA(DWORD code);

inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT RO_E_CLOSED = static_cast<HRESULT>(0x80000013u);
inline constexpr HRESULT HRESULT_INVALID_WINDOW_HANDLE = static_cast<HRESULT>(0x80070578u);

std::string hresult_message(HRESULT code);

// A failed platform call raised as an exception: its result code and the system's message.
class hresult_error : public std::runtime_error {
public:
    explicit hresult_error(HRESULT code) : std::runtime_error(hresult_message(code)), code_(code) {}
    HRESULT code() const { return code_; }
    std::string message() const { return what(); }

private:
    HRESULT code_;
};

}  // namespace velmar::capture
