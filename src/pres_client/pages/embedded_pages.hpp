#pragma once
// The phone pages compiled into the program from resources/pres_client (generated sources).
#include <string>

namespace velmar::pres_client::embedded {

std::string control_page_html();
std::string search_page_html();
std::string style_css();
std::string mobile_screens_css();
std::string tab_screens_css();
std::string topnavbar_js();
std::string create_controls_js();
std::string browser_controls_tab_js();

}  // namespace velmar::pres_client::embedded
