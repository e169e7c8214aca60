// Captures a window of its own on $DISPLAY, closes that window and ends at once, as a user who
// quits right after a captured window closed. Exit status 0 when it got that far; a crash at
// exit shows as a signal.
#include "capture/screen/win_source.hpp"
#include "../x11/test_window.hpp"

#include <unistd.h>

#include <string>

int main() {
    using velmar::media::FrameStatus;
    using velmar::media::MediaState;
    // A title of its own: several of these run at once on one display.
    const std::string title = "Closed Before Exit " + std::to_string(::getpid());
    velmar::test::TestWindow window(title, 40, 30);
    auto source = velmar::screen::create_window_source({title, {}}, true, 0);
    if (!source || !source->set_state(MediaState::running)) return 2;
    auto stream = source->video_stream(0);
    if (!velmar::test::eventually([&] { return stream->next_frame().status == FrameStatus::ready; })) return 3;
    window.destroy();
    if (!velmar::test::eventually([&] { return source->state() == MediaState::stopped; })) return 4;
    return 0;
}
