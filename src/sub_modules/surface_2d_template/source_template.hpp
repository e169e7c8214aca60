#pragma once
// A 2D source template: a named picture source that a template surface shows. Only its name
// exists yet; media, text and filters come with the template manager.
#include <string>

namespace velmar::vosk {

class I2DSourceTemplate {
public:
    virtual ~I2DSourceTemplate() = default;
    virtual const std::string& name() const = 0;
};

}  // namespace velmar::vosk
