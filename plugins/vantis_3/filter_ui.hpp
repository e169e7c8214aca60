#pragma once
// The chroma-key filter's panel: the tolerance and the key colour.
#include "filter_framework/filter_exec_ui.hpp"
#include "vantis_3/chroma_filter.hpp"

namespace velmar::v_filter {

class FilterUI : public TFilterExecUI<Filter> {
public:
    using TFilterExecUI<Filter>::exec_ui;
    void exec_ui(Filter* filter) override;
    std::string name() const override;
};

}  // namespace velmar::v_filter
