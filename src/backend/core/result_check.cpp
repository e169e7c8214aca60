/*
 * Turns failed result codes into log lines and then exceptions, and keeps the process-wide pointer
 * to the current device. Both checks log through log_failure before throw_hresult, which does not
 * return. The device pointer is shared between threads under one mutex.
 */
#include "backend/core/result_check.hpp"

#include "backend/core/device_logger.hpp"
#include "backend/core/hresult_error.hpp"

#include <boost/stacktrace.hpp>

#include <iostream>
#include <mutex>
#include <new>

namespace velmar::backend {
namespace {

std::mutex current_mutex;
// Holds no reference, so clear_current_device must run before the device is destroyed.
gpu::ID3D11Device* current = nullptr;

void log_failure(gpu::HRESULT hr) {
    auto log = device_logger();
    log->error("HR Error {}", gpu::hresult_message(hr));
    // Only a removed device has a further reason to ask for; other codes finish without taking the
    // lock.
    if (hr != gpu::DXGI_ERROR_DEVICE_REMOVED) return;
    // Held while asking so that the device cannot be destroyed in between.
    std::lock_guard lock(current_mutex);
    if (current == nullptr) return;
    const gpu::HRESULT reason = current->GetDeviceRemovedReason();
    if (gpu::FAILED(reason)) log->error("Device Removed Reason {}", gpu::hresult_message(reason));
}

}  // namespace

hresult_error::hresult_error(gpu::HRESULT code) : std::runtime_error(gpu::hresult_message(code)), code_(code) {}

// Every branch throws, and the default keeps an unlisted code readable through code().
void throw_hresult(gpu::HRESULT code) {
    switch (code) {
    case gpu::E_OUTOFMEMORY: throw std::bad_alloc();
    case gpu::E_INVALIDARG: throw hresult_invalid_argument();
    case gpu::E_ACCESSDENIED: throw hresult_access_denied();
    case gpu::E_NOINTERFACE: throw hresult_no_interface();
    case gpu::E_NOTIMPL: throw hresult_not_implemented();
    case gpu::RPC_E_WRONG_THREAD: throw hresult_wrong_thread();
    case gpu::E_BOUNDS: throw hresult_out_of_bounds();
    case gpu::CLASS_E_CLASSNOTAVAILABLE: throw hresult_class_not_available();
    case gpu::REGDB_E_CLASSNOTREG: throw hresult_class_not_registered();
    case gpu::E_CHANGED_STATE: throw hresult_changed_state();
    case gpu::E_ILLEGAL_METHOD_CALL: throw hresult_illegal_method_call();
    case gpu::E_ILLEGAL_STATE_CHANGE: throw hresult_illegal_state_change();
    case gpu::E_ILLEGAL_DELEGATE_ASSIGNMENT: throw hresult_illegal_delegate_assignment();
    case gpu::E_CANCELLED: throw hresult_canceled();
    default: throw hresult_error(code);
    }
}

void check_hr(const gpu::HRESULT& hr) {
    if (gpu::SUCCEEDED(hr)) return;
    log_failure(hr);
    throw_hresult(hr);
}

void check_hr_message(const gpu::HRESULT& hr, std::string_view message) {
    if (gpu::SUCCEEDED(hr)) return;
    // The caller's message precedes the result text, so the log names the operation before its
    // cause.
    device_logger()->error("{}", message);
    log_failure(hr);
    if (hr == gpu::DXGI_ERROR_DEVICE_REMOVED) {
        // Printed before the throw, while the stack still shows the failing call.
        std::cout << boost::stacktrace::to_string(boost::stacktrace::stacktrace()) << std::endl;
    }
    throw_hresult(hr);
}

// The lock covers only the read of the pointer; the caller must make sure that the device outlives
// its use.
gpu::ID3D11Device* current_device() {
    std::lock_guard lock(current_mutex);
    return current;
}

void set_current_device(gpu::ID3D11Device* device) {
    std::lock_guard lock(current_mutex);
    current = device;
}

void clear_current_device(gpu::ID3D11Device* device) {
    std::lock_guard lock(current_mutex);
    // The comparison protects a newer device: if A is created, then B, destroying A leaves B
    // current.
    if (current == device) current = nullptr;
}

}  // namespace velmar::backend
