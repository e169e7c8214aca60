// OpenCV, with the BLAS, LAPACK and TBB libraries it brings, is opened on a camera's first frame:
// its colour conversion is all the program uses of it. The functions are named as the C++ compiler
// names them: cv::Mat::Mat(int, int, int, void*, size_t), cv::Mat::~Mat() and cv::cvtColor.
#include "platform/lazy/lazy_libraries.hpp"

#include <opencv2/core/version.hpp>

#include <string>

namespace {

enum OpenCvLibrary { opencv_core, opencv_imgproc };

constexpr velmar::lazy::Function opencv_functions[] = {
#define VELMAR_OPENCV_FUNCTION(library, name) {library, #name},
#include "capture/camera/opencv_functions.def"
#undef VELMAR_OPENCV_FUNCTION
};

// 4.6 is "406".
const std::string opencv_version = std::to_string(CV_VERSION_MAJOR * 100 + CV_VERSION_MINOR);

}  // namespace

VELMAR_LAZY_LIBRARIES(opencv, "OpenCV", "libopencv_core.so." + opencv_version, "libopencv_imgproc.so." + opencv_version)
