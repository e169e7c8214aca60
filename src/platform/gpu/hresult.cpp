/*
 * Turns a result code into readable text: known codes map to fixed messages, and any other code is
 * printed in hexadecimal so that it can still be looked up.
 */
#include "platform/gpu/com.hpp"

#include <cstdio>

namespace velmar::gpu {

std::string hresult_message(HRESULT hr) {
    switch (hr) {
    case S_OK: return "The operation completed successfully.";
    case S_FALSE: return "Incorrect function.";
    case E_FAIL: return "Unspecified error";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_ACCESSDENIED: return "Access is denied.";
    case DXGI_ERROR_INVALID_CALL: return "The application made a call that is invalid.";
    case DXGI_ERROR_NOT_FOUND: return "The object was not found.";
    case DXGI_ERROR_DEVICE_REMOVED: return "The GPU device instance has been suspended.";
    case DXGI_ERROR_WAS_STILL_DRAWING: return "The GPU was busy at the moment when a call was made.";
    case DXGI_ERROR_UNSUPPORTED: return "The requested functionality is not supported by the device or the driver.";
    case DXGI_ERROR_SDK_COMPONENT_MISSING: return "The application requested an operation that depends on an SDK component that is missing or mismatched.";
    // The cast gives %X the unsigned value it expects, so a failure code prints as its bit
    // pattern: 0x80004004 becomes "Unknown error 0x80004004". Short codes are not padded. The
    // longest text is 16 characters of prefix, 8 digits and the terminator, 25 bytes in all, so it
    // fits the buffer.
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "Unknown error 0x%0X", static_cast<unsigned>(hr));
        return text;
    }
    }
}

}  // namespace velmar::gpu
