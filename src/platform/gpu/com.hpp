#pragma once
// Result codes, the reference-counted object base and its smart pointer.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace velmar::gpu {

using HRESULT = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using FLOAT = float;
using UINT8 = std::uint8_t;
using UINT64 = std::uint64_t;
using SIZE_T = std::size_t;
using LONG = std::int32_t;
using HWND = void*;
using HMODULE = void*;
using WCHAR = wchar_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

constexpr HRESULT make_hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = make_hresult(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = make_hresult(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = make_hresult(0x8007000Eu);
inline constexpr HRESULT E_NOTIMPL = make_hresult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = make_hresult(0x80004002u);
inline constexpr HRESULT E_POINTER = make_hresult(0x80004003u);
inline constexpr HRESULT E_ACCESSDENIED = make_hresult(0x80070005u);
inline constexpr HRESULT E_BOUNDS = make_hresult(0x8000000Bu);
inline constexpr HRESULT E_CHANGED_STATE = make_hresult(0x8000000Cu);
inline constexpr HRESULT E_ILLEGAL_STATE_CHANGE = make_hresult(0x8000000Du);
inline constexpr HRESULT E_ILLEGAL_METHOD_CALL = make_hresult(0x8000000Eu);
inline constexpr HRESULT E_ILLEGAL_DELEGATE_ASSIGNMENT = make_hresult(0x80000018u);
inline constexpr HRESULT RPC_E_WRONG_THREAD = make_hresult(0x8001010Eu);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = make_hresult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = make_hresult(0x80040154u);
// ERROR_CANCELLED as a result code.
inline constexpr HRESULT E_CANCELLED = make_hresult(0x800704C7u);
inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = make_hresult(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_NOT_FOUND = make_hresult(0x887A0002u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = make_hresult(0x887A0005u);
inline constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = make_hresult(0x887A000Au);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = make_hresult(0x887A0004u);
inline constexpr HRESULT DXGI_ERROR_SDK_COMPONENT_MISSING = make_hresult(0x887A002Du);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The message text of a result code, without a trailing line break; codes without a text read
// "Unknown error 0x%0lX".
std::string hresult_message(HRESULT hr);

// Base of every object the layer hands out.
class IUnknown {
public:
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// The reference count behind IUnknown; `destroy` runs when it reaches zero.
template <class Base>
class RefCounted : public Base {
public:
    UINT AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    UINT Release() override {
        UINT left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) destroy();
        return left;
    }

protected:
    virtual void destroy() { delete this; }

private:
    std::atomic<UINT> refs_{1};
};

// Owning pointer over an IUnknown: copying adds a reference, destruction releases it.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    ComPtr(const ComPtr<U>& o) : p_(o.get()) { if (p_) p_->AddRef(); }
    ~ComPtr() { if (p_) p_->Release(); }

    ComPtr& operator=(ComPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    // Takes over a reference the caller already owns.
    static ComPtr adopt(T* p) { ComPtr c; c.p_ = p; return c; }
    // Adds a reference of its own.
    static ComPtr share(T* p) { if (p) p->AddRef(); return adopt(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the held object and gives the slot for an out-parameter.
    T** put() { reset(); return &p_; }
    void reset() { if (p_) std::exchange(p_, nullptr)->Release(); }
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace velmar::gpu
