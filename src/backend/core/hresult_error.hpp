/*
 * Defines an exception hierarchy in which the base carries the result code and each derived class
 * fixes its code in a default constructor, so type and code agree. throw_hresult chooses the class
 * from a code. Out of memory leaves the hierarchy as std::bad_alloc, so a handler for
 * hresult_error does not catch it.
 */
#pragma once
// Failed result codes raised as exceptions, one class per well-known code.
#include "platform/gpu/com.hpp"

#include <stdexcept>

namespace velmar::backend {

// Thrown directly for codes without their own class, such as DXGI_ERROR_DEVICE_REMOVED, which
// handlers must tell apart by code(). Handlers for derived classes have to come before one for
// this base.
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

// COM reports this code when an object is called from a thread outside the apartment it belongs
// to.
class hresult_wrong_thread : public hresult_error {
public:
    hresult_wrong_thread() : hresult_error(gpu::RPC_E_WRONG_THREAD) {}
};

class hresult_out_of_bounds : public hresult_error {
public:
    hresult_out_of_bounds() : hresult_error(gpu::E_BOUNDS) {}
};

// The class's server was reached but does not supply the class, whereas the next type means that
// no registration was found.
class hresult_class_not_available : public hresult_error {
public:
    hresult_class_not_available() : hresult_error(gpu::CLASS_E_CLASSNOTAVAILABLE) {}
};

class hresult_class_not_registered : public hresult_error {
public:
    hresult_class_not_registered() : hresult_error(gpu::REGDB_E_CLASSNOTREG) {}
};

// Typically a collection that was modified while an iterator was walking it.
class hresult_changed_state : public hresult_error {
public:
    hresult_changed_state() : hresult_error(gpu::E_CHANGED_STATE) {}
};

class hresult_illegal_method_call : public hresult_error {
public:
    hresult_illegal_method_call() : hresult_error(gpu::E_ILLEGAL_METHOD_CALL) {}
};

class hresult_illegal_state_change : public hresult_error {
public:
    hresult_illegal_state_change() : hresult_error(gpu::E_ILLEGAL_STATE_CHANGE) {}
};

class hresult_illegal_delegate_assignment : public hresult_error {
public:
    hresult_illegal_delegate_assignment() : hresult_error(gpu::E_ILLEGAL_DELEGATE_ASSIGNMENT) {}
};

class hresult_canceled : public hresult_error {
public:
    hresult_canceled() : hresult_error(gpu::E_CANCELLED) {}
};

// Raises `code`: std::bad_alloc for E_OUTOFMEMORY, the matching class above for the well-known
// codes, else hresult_error. Precondition: `code` is a failure.
[[noreturn]] void throw_hresult(gpu::HRESULT code);

}  // namespace velmar::backend
