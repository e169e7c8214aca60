/*
 * Turns result codes into message text and keeps the nesting count of media layer starts.
 * MFStartup and MFShutdown change that count under one mutex, while the COM calls just answer.
 */
#include "platform/mf/mf_types.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace velmar::mf {

// A code without a case reaches the default branch and is shown as a number.
std::string hresult_message(HRESULT hr) {
    switch (hr) {
    case S_OK: return "The operation completed successfully.";
    case E_FAIL: return "Unspecified error";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_NOINTERFACE: return "No such interface supported";
    case MF_E_ATTRIBUTENOTFOUND: return "The requested attribute was not found.";
    case MF_E_NO_MORE_TYPES: return "There are no more media types.";
    case MF_E_INVALIDSTREAMNUMBER: return "The stream number provided was invalid.";
    case MF_E_INVALIDMEDIATYPE: return "The data specified for the media type is invalid, inconsistent, or not supported by this object.";
    case MF_E_NOT_INITIALIZED: return "The object is not initialized.";
    case MF_E_UNSUPPORTED_BYTESTREAM_TYPE: return "The byte stream type of the given URL is unsupported.";
    case MF_E_SHUTDOWN: return "The object has been shut down.";
    case MF_E_HW_MFT_FAILED_START_STREAMING: return "The hardware device failed to start streaming.";
    default: {
        // Large enough: 16 characters of text, at most 8 hex digits and the terminator make 25.
        char text[32];
        // The cast prints the code's bits rather than a negative number, as in "Unknown error
        // 0x80070005".
        std::snprintf(text, sizeof text, "Unknown error 0x%0X", static_cast<unsigned>(hr));
        return text;
    }
    }
}

namespace {
std::mutex startup_mutex;
int startups = 0;
}  // namespace

HRESULT MFStartup(UINT32 version, DWORD) {
    // Refused before counting, so a failed start needs no matching MFShutdown.
    if (version != MF_VERSION) return E_INVALIDARG;
    std::lock_guard lock(startup_mutex);
    ++startups;
    return S_OK;
}

HRESULT MFShutdown() {
    std::lock_guard lock(startup_mutex);
    // Keeps the count from going below zero.
    if (startups == 0) return MF_E_NOT_INITIALIZED;
    --startups;
    return S_OK;
}

HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
void CoUninitialize() {}

}  // namespace velmar::mf
