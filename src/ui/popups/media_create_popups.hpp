#pragma once
// "Sources List" and "Sinks List": the registered creators by name; a click starts that
// creator's interactive creation on a thread of its own and closes the list.
#include "media/assets/media_assets.hpp"
#include "ui/popups/popup.hpp"
#include "ui/popups/ui_event.hpp"

#include <functional>
#include <memory>
#include <tuple>

namespace velmar::ui {

using SourceEvent = UIEvent<std::tuple<vosk::SourceCreator*, vosk::MSourceType>>;

// What the popups use of the media assets.
struct MediaCreationAccess {
    vosk::IMediaObjCreatorWrap* sources = nullptr;
    const vosk::SinkCreators* sink_creators = nullptr;
    vosk::SinkTable* sinks = nullptr;
    vosk::SourceTable* source_table = nullptr;
};

// The back end's media assets; empty members when the back end has no media engine.
MediaCreationAccess media_creation_access(vosk::IAppService& service);

class SourcesSelect final : public IPopUp {
public:
    // `event` may be empty; it goes to the first creation started. Without `access` the popup
    // reaches the media assets through the back end.
    SourcesSelect(PopupContext& popups, std::unique_ptr<SourceEvent> event,
                  std::optional<MediaCreationAccess> access = std::nullopt);
    void exec_code() override;

private:
    PopupContext* popups_;
    std::unique_ptr<SourceEvent> event_;
    std::optional<MediaCreationAccess> access_;
};

class SinksSelect final : public IPopUp {
public:
    explicit SinksSelect(PopupContext& popups, std::optional<MediaCreationAccess> access = std::nullopt);
    void exec_code() override;

private:
    PopupContext* popups_;
    std::optional<MediaCreationAccess> access_;
};

}  // namespace velmar::ui
