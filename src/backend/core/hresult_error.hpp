#pragma once
// Failed result codes raised as exceptions, one class per well-known code.
#include "platform/gpu/com.hpp"

#include <stdexcept>

namespace velmar::backend {

class hresult_error : public std::runtime_error {
public:
    explicit hresult_error(gpu::HRESULT code);
    gpu::HRESULT code() const noexcept { return code_; }

private:
    gpu::HRESULT code_;
};

class hresult_invalid_argument : public hresult_error {
public:
    hresult_invalid_argument() : hresult_error(gpu::E_INVALIDARG) {}
};

class hresult_access_denied : public hresult_error {
public:
    hresult_access_denied() : hresult_error(gpu::E_ACCESSDENIED) {}
};

class hresult_no_interface : public hresult_error {
public:
    hresult_no_interface() : hresult_error(gpu::E_NOINTERFACE) {}
};

class hresult_not_implemented : public hresult_error {
public:
    hresult_not_implemented() : hresult_error(gpu::E_NOTIMPL) {}
};

// Raises `code`: std::bad_alloc for E_OUTOFMEMORY, the matching class above for the well-known
// codes, else hresult_error. Precondition: `code` is a failure.
[[noreturn]] void throw_hresult(gpu::HRESULT code);

}  // namespace velmar::backend
