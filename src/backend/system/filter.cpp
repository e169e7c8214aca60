/*
 * Gives a filter that overrides none of these calls neutral behaviour: targets pass through, and
 * each tick asks for drawing.
 */
#include "backend/system/filter.hpp"

namespace velmar::backend {

Filter::PassTarget Filter::process(const Camera&, const Screen&, const PassTarget& target) { return target; }

bool Filter::prepare(const Camera&, const Screen&) { return true; }

RenderGraphTarget Filter::target(const Camera&, const Screen&, const RenderGraphTarget& target) { return target; }

}  // namespace velmar::backend
