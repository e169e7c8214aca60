#pragma once
// The render system's screen table, with the named forms of create.
#include "backend/system/obj_service.hpp"
#include "backend/system/screen.hpp"
#include "utils/images/image.hpp"

#include <string_view>

namespace velmar::backend::screen_ {

class IScreenService : public IObjService<Screen> {
public:
    using IObjService<Screen>::create;
    // A window screen shows the name as its title and the icon as its window icon.
    virtual std::pair<std::uint32_t, Ref> create(std::string_view name, const utils::Image& icon) = 0;
    virtual std::pair<std::uint32_t, Ref> create(std::string_view name) = 0;
};

}  // namespace velmar::backend::screen_
