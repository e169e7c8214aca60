#pragma once
// The filter host's maker of video filters from its loaded plug-ins; held by the application for
// as long as any filter it made may run.
namespace velmar::vid {

class IFltCreator {
public:
    virtual ~IFltCreator() = default;
};

}  // namespace velmar::vid
