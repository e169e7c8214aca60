#include "ui/popups/media_create_popups.hpp"

#include "app/backend/app_backend.hpp"
#include "ui/layer/app_service.hpp"
#include "ui/popups/source_creator_query.hpp"
#include "ui/popups/std_popups.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>

namespace velmar::ui {

namespace {

// A closed question is the user's cancel: logged, not shown.
template <class R>
void report_failure(PopupContext* popups, const R& result) {
    if (result.cancelled) {
        utils::app_logger()->info("Src Event Cancelled");
        return;
    }
    utils::app_logger()->info("Src Event Error {}", result.error);
    popups->push_popup(std::make_unique<std_popups::InfoPopUp>("Cannot Create Source", result.error));
}

// One selectable per creator; the clicked one, if any.
template <class C>
C* pick_creator(const std::vector<C*>& creators) {
    C* picked = nullptr;
    for (std::size_t i = 0; i < creators.size(); ++i) {
        const std::string label = creators[i]->name() + "##" + std::to_string(i);
        if (ImGui::Selectable(label.c_str())) picked = creators[i];
    }
    return picked;
}

}  // namespace

MediaCreationAccess media_creation_access(vosk::IAppService& service) {
    auto& backend = service.backend();
    if (!backend.media) return {};
    return {&*backend.media_creator_wrap, &backend.media->sink_creators, &backend.media->sinks, &backend.media->sources};
}

SourcesSelect::SourcesSelect(PopupContext& popups, std::unique_ptr<SourceEvent> event,
                             std::optional<MediaCreationAccess> access)
    : IPopUp("Sources List", false), popups_(&popups), event_(std::move(event)), access_(access) {}

void SourcesSelect::exec_code() {
    auto service = app_service;
    const MediaCreationAccess access = access_ ? *access_ : media_creation_access(*service);
    if (!access.sources) return;
    auto* creator = pick_creator(access.sources->source_creators());
    if (!creator) return;
    const std::string name = creator->name();
    utils::app_logger()->debug("Creating Source {}", name);
    std::shared_ptr<SourceEvent> event(std::move(event_));
    PopupContext* popups = popups_;
    auto query = std::make_shared<SourceCreatorImQuery>(*popups_);
    auto done = [name, service, popups, event, query](vosk::SourceResult&& result) {
        if (query->abandoned()) return;  // the editor is shutting down
        if (!result.value) return report_failure(popups, result);
        auto& [record, made_by] = *result.value;
        if (event) event->deliver({made_by, std::move(record)});
    };
    access.sources->create_source_async(creator, query, done);
    close_popup();
}

SinksSelect::SinksSelect(PopupContext& popups, std::optional<MediaCreationAccess> access)
    : IPopUp("Sinks List", false), popups_(&popups), access_(access) {}

void SinksSelect::exec_code() {
    auto service = app_service;
    const MediaCreationAccess access = access_ ? *access_ : media_creation_access(*service);
    if (!access.sink_creators || !access.sinks) return;
    auto* creator = pick_creator(vosk::list_sink_creators(*access.sink_creators));
    if (!creator) return;
    const std::string name = creator->name();
    utils::app_logger()->debug("Creating Sink {}", name);
    PopupContext* popups = popups_;
    vosk::SinkTable* sinks = access.sinks;
    auto query = std::make_shared<SourceCreatorImQuery>(*popups_);
    auto done = [name, service, popups, sinks, query](vosk::SinkResult&& result) {
        if (query->abandoned()) return;  // the editor is shutting down
        if (!result.value) return report_failure(popups, result);
        sinks->add(name, std::get<0>(*result.value));
    };
    vosk::create_sink_async(*access.sink_creators, creator, query, done);
    close_popup();
}

}  // namespace velmar::ui
