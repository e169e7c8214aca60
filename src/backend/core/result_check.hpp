#pragma once
// The common check of every GPU call's result, and the record of the current device that the
// check asks for the device-removed reason.
#include "platform/gpu/d3d11.hpp"

#include <string_view>

namespace velmar::backend {

// Nothing for a success code; otherwise logs "HR Error {}" (and the device-removed reason when
// the device was removed) on the "device" logger and raises the code (see throw_hresult).
void check_hr(const gpu::HRESULT& hr);

// As check_hr, logging `message` first; for a removed device the stack trace is printed too.
void check_hr_message(const gpu::HRESULT& hr, std::string_view message);

// The most recently created device, or null once that device has been destroyed.
gpu::ID3D11Device* current_device();

// Set by every successful device creation; cleared by the destruction of that same device.
void set_current_device(gpu::ID3D11Device* device);
void clear_current_device(gpu::ID3D11Device* device);

}  // namespace velmar::backend
