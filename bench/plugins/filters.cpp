// Milliseconds per 1920 x 1080 RGBA8 frame for each filter plug-in, loaded as the host loads them.
// The chroma key is timed against two anchors in the same run, interleaved frame by frame: OpenCV
// computing the plug-in's own rule (the city-block distance of the colour bytes to the key, kept
// when a third of it is over the tolerance, else all four bytes cleared) and a memcpy of the
// frame, on a green-screen frame and on a frame of random colours. The two outputs must match
// byte for byte. Goal: chroma / OpenCV at most 1.0.
// Usage: bench_plugins_filters [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <cstring>
#include <random>

#include "filter_framework/flt_plugin.hpp"
#include "utils/process/dll_lib.hpp"

namespace {

using namespace velmar;
using Clock = std::chrono::steady_clock;

struct Loaded {
    std::unique_ptr<utils::dll::IDllLib> library;
    std::unique_ptr<vosk::IPlugin> plugin;
    Loaded() = default;
    Loaded(Loaded&&) = default;
    // The plug-in goes before its library.
    ~Loaded() { plugin.reset(); }
    v_filter::FltPlugin& flt() { return dynamic_cast<v_filter::FltPlugin&>(*plugin); }
};

Loaded load(const std::string& file) {
    Loaded l;
    l.library = utils::dll::load_library(std::string(VELMAR_FILTER_PLUGIN_DIR) + "/" + file);
    if (!l.library) std::exit(1);
    auto create = reinterpret_cast<v_filter::CreateExport>(l.library->symbol("create"));
    l.plugin = create()();
    return l;
}

std::unique_ptr<v_filter::ImageFilter> from_json(v_filter::FltPlugin& p, const nlohmann::json& j) {
    auto d = p.create_deserializer();
    d->from_json(j);
    return d->take_filter();
}

// A frame whose left half is the key colour (0, 17, 0) and right half a gradient.
utils::Image source_frame() {
    utils::Image frame(utils::ImgSize{1920, 1080}, utils::pixel::RGBA8);
    for (std::uint64_t y = 0; y < 1080; ++y) {
        for (std::uint64_t x = 0; x < 1920; ++x) {
            std::uint8_t* p = frame.data.data() + y * frame.meta.row_step + x * 4;
            if (x < 960) {
                p[0] = 0, p[1] = 17, p[2] = 0;
            } else {
                p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = std::uint8_t(x + y);
            }
            p[3] = 255;
        }
    }
    return frame;
}

// Median and best time of `apply`, the frame restored from `source` (untimed) before each call.
void measure(const char* what, v_filter::ImageFilter& filter, const utils::Image& source, int frames) {
    utils::Image frame = source;
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        frame.meta = source.meta;
        frame.data.assign(source.data.begin(), source.data.end());
        const auto start = Clock::now();
        filter.apply(frame);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.3f ms  best %7.3f ms  (%d frames)\n", what, ms[ms.size() / 2],
                ms.front(), frames);
}

// Every pixel a random colour, opaque.
utils::Image random_frame() {
    utils::Image frame(utils::ImgSize{1920, 1080}, utils::pixel::RGBA8);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < frame.data.size(); i += 4) {
        const std::uint32_t bits = random();
        frame.data[i] = std::uint8_t(bits), frame.data[i + 1] = std::uint8_t(bits >> 8);
        frame.data[i + 2] = std::uint8_t(bits >> 16), frame.data[i + 3] = 255;
    }
    return frame;
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

struct Key {
    int r, g, b;
    unsigned tolerance;
};

// The keep rule with OpenCV's whole-image operations: d = |b0 - k0| + |b1 - k1| + |b2 - k2|; a pixel
// is kept when d / 3 > tolerance, that is d > 3 x tolerance + 2; otherwise its four bytes become 0.
class OpenCvKey {
public:
    explicit OpenCvKey(const Key& key) : key_(key.r, key.g, key.b, 0), most_cleared_(3.0 * key.tolerance + 2.0) {}
    void apply(cv::Mat& image) {
        cv::absdiff(image, key_, diff_);
        diff_.convertTo(wide_, CV_16UC4);
        cv::transform(wide_, distance_, cv::Matx14f(1.0f, 1.0f, 1.0f, 0.0f));
        cv::compare(distance_, most_cleared_, cleared_, cv::CMP_LE);
        image.setTo(cv::Scalar::all(0), cleared_);
    }

private:
    cv::Scalar key_;
    double most_cleared_;
    cv::Mat diff_, wide_, distance_, cleared_;
};

// The chroma key, OpenCV's pass and a memcpy, each frame restored before each (untimed).
// False when the two keyed frames differ.
bool compare_chroma(const char* what, v_filter::ImageFilter& filter, const Key& key, const utils::Image& source,
                    int frames) {
    utils::Image frame = source;
    std::vector<std::uint8_t> copy(source.data.size());
    std::vector<std::uint8_t> anchor_out(source.data.size());
    OpenCvKey anchor(key);
    bool same = true;
    std::vector<double> chroma, opencv, memcpy_ms;
    const auto time = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int i = 0; i < frames; ++i) {
        std::memcpy(anchor_out.data(), source.data.data(), anchor_out.size());
        opencv.push_back(time([&] {
            cv::Mat image(1080, 1920, CV_8UC4, anchor_out.data());
            anchor.apply(image);
        }));
        frame.data.assign(source.data.begin(), source.data.end());
        chroma.push_back(time([&] { filter.apply(frame); }));
        memcpy_ms.push_back(time([&] { std::memcpy(copy.data(), source.data.data(), copy.size()); }));
        if (same && frame.data != anchor_out) {
            std::size_t at = 0;
            while (frame.data[at] == anchor_out[at]) ++at;
            std::fprintf(stderr, "FAIL: %s, frame %d: plug-in and OpenCV differ first at byte %zu (%u against %u)\n",
                         what, i, at, unsigned(frame.data[at]), unsigned(anchor_out[at]));
            same = false;
        }
    }
    const double c = median(chroma), o = median(opencv), m = median(memcpy_ms);
    std::printf("%-40s subject (chroma) %7.3f ms, anchor (OpenCV, same rule) %7.3f ms, ratio %.2f (goal: at most 1.0); "
                "memcpy %7.3f ms, chroma/memcpy %.2f\n",
                what, c, o, c / o, m, c / m);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(7, std::atoi(argv[1])) : 200;
    const utils::Image source = source_frame();

    Loaded kadrel = load("Kadrel.so");
    auto crop = from_json(kadrel.flt(), {{"Top_Left_x", 0}, {"Top_Left_y", 254},
                                         {"Crop_Dim_x", 960}, {"Crop_Dim_y", 534}});
    measure("Kadrel crop (0, 254, 960, 534)", *crop, source, frames);

    Loaded kadrel_2 = load("Kadrel_2.so");
    auto crop2 = from_json(kadrel_2.flt(), {{"Top_Left_x", 240}, {"Top_Left_y", 0},
                                            {"Crop_Dim_x", 1440}, {"Crop_Dim_y", 1080}});
    measure("Kadrel_2 crop to 4:3 (240, 0, 1440, 1080)", *crop2, source, frames);

    Loaded vantis = load("Vantis_3.so");
    const Key key{0, 17, 0, 20};
    const nlohmann::json settings{{"lower_color", {{"R", key.r}, {"G", key.g}, {"B", key.b}}}, {"tolerance", key.tolerance}};
    auto chroma = from_json(vantis.flt(), settings);
    const bool green = compare_chroma("Vantis_3 chroma key, green screen", *chroma, key, source, frames);
    const bool random = compare_chroma("Vantis_3 chroma key, random colours", *chroma, key, random_frame(), frames);
    return green && random ? 0 : 1;
}
