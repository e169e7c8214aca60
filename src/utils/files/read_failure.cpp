#include "utils/files/read_failure.hpp"

#include "utils/logging/app_logger.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ios>

namespace velmar::utils {

void throw_read_failure(std::string_view file) {
    try {
        throw;
    } catch (const FileReadError&) {
        throw;
    } catch (const nlohmann::json::parse_error& e) {
        app_logger()->error("Cannot read {}: {}", file, e.what());
        throw FileReadError(fmt::format("\"{}\" is damaged: it is not complete JSON.", file));
    } catch (const nlohmann::json::exception& e) {
        app_logger()->error("Cannot read {}: {}", file, e.what());
        throw FileReadError(fmt::format("\"{}\" is damaged: an entry is missing or of the wrong kind.", file));
    } catch (const std::ios_base::failure& e) {
        app_logger()->error("Cannot read {}: {}", file, e.what());
        throw FileReadError(fmt::format("\"{}\" is missing or cannot be read.", file));
    } catch (const std::exception& e) {
        // The project's own messages are short already.
        app_logger()->error("Cannot read {}: {}", file, e.what());
        throw FileReadError(fmt::format("\"{}\" cannot be read: {}", file, e.what()));
    }
}

}  // namespace velmar::utils
