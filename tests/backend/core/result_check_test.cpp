/*
 * Checks how HRESULT values become exceptions and log lines. Success codes pass silently, while a
 * failure raises the class that belongs to its code. The variant with a message logs that message
 * first and the result text second, both to the "device" logger, before it throws. A removed
 * device adds a stack trace on stdout when no current device is set.
 */
#include "backend/core/result_check.hpp"

#include "backend/core/hresult_error.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <new>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;

TEST(ResultCheck, SuccessCodesPass) {
    velmar::test::ScopedCapture cap("device");
    EXPECT_NO_THROW(check_hr(S_OK));
    // S_FALSE is 1, and an HRESULT signals failure by a negative value, so a plain comparison with
    // S_OK would wrongly reject it.
    EXPECT_NO_THROW(check_hr(S_FALSE));
    EXPECT_NO_THROW(check_hr_message(S_FALSE, "never shown"));
    EXPECT_TRUE(cap.sink().lines().empty());
}

TEST(ResultCheck, FailuresRaiseTheirClass) {
    EXPECT_THROW(check_hr(E_INVALIDARG), hresult_invalid_argument);
    EXPECT_THROW(check_hr(E_NOINTERFACE), hresult_no_interface);
    EXPECT_THROW(check_hr(E_ACCESSDENIED), hresult_access_denied);
    EXPECT_THROW(check_hr(E_NOTIMPL), hresult_not_implemented);
    EXPECT_THROW(check_hr(E_OUTOFMEMORY), std::bad_alloc);
    try {
        check_hr(DXGI_ERROR_INVALID_CALL);
        FAIL() << "no exception";
    } catch (const hresult_error& e) {
        EXPECT_EQ(e.code(), DXGI_ERROR_INVALID_CALL);
    }
}

// Each well-known code raises its own class, and the class carries the code.
TEST(ResultCheck, EveryWellKnownCodeRaisesItsClass) {
    // The second argument serves just to name the type to catch. Since a handler also accepts
    // derived classes, the code is compared as well; another exception, or none, gives false.
    const auto raises = [](HRESULT code, auto expected) {
        try {
            check_hr(code);
        } catch (const decltype(expected)& e) {
            return e.code() == code;
        } catch (...) {
        }
        return false;
    };
    EXPECT_TRUE(raises(RPC_E_WRONG_THREAD, hresult_wrong_thread{}));
    EXPECT_TRUE(raises(E_BOUNDS, hresult_out_of_bounds{}));
    EXPECT_TRUE(raises(CLASS_E_CLASSNOTAVAILABLE, hresult_class_not_available{}));
    EXPECT_TRUE(raises(REGDB_E_CLASSNOTREG, hresult_class_not_registered{}));
    EXPECT_TRUE(raises(E_CHANGED_STATE, hresult_changed_state{}));
    EXPECT_TRUE(raises(E_ILLEGAL_METHOD_CALL, hresult_illegal_method_call{}));
    EXPECT_TRUE(raises(E_ILLEGAL_STATE_CHANGE, hresult_illegal_state_change{}));
    EXPECT_TRUE(raises(E_ILLEGAL_DELEGATE_ASSIGNMENT, hresult_illegal_delegate_assignment{}));
    EXPECT_TRUE(raises(E_CANCELLED, hresult_canceled{}));
}

TEST(ResultCheck, MessageThenResultTextAreLogged) {
    velmar::test::ScopedCapture cap("device");
    EXPECT_THROW(check_hr_message(E_FAIL, "Deferred Context Creation Error"), hresult_error);
    // The lines are copied out so that both their number and their order can be checked.
    const auto lines = cap.sink().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "Deferred Context Creation Error");
    EXPECT_EQ(lines[1].message, "HR Error " + hresult_message(E_FAIL));
}

TEST(ResultCheck, RemovedDeviceWithoutCurrentDevicePrintsTheStack) {
    // Passing the current device back to the clear call leaves none set, whatever earlier tests
    // did. With one set, a removal reason could be logged, which the last check rules out.
    clear_current_device(current_device());
    velmar::test::ScopedCapture cap("device");
    testing::internal::CaptureStdout();
    EXPECT_THROW(check_hr_message(DXGI_ERROR_DEVICE_REMOVED, "lost"), hresult_error);
    const std::string out = testing::internal::GetCapturedStdout();
    // The trace has to name the function that made the check, and it is printed to the captured
    // stdout rather than to the log.
    EXPECT_NE(out.find("check_hr_message"), std::string::npos) << out;
    EXPECT_TRUE(cap.contains("HR Error", spdlog::level::err));
    EXPECT_FALSE(cap.contains("Device Removed Reason"));
}

}  // namespace
}  // namespace velmar::backend
