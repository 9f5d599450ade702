#pragma once
// The system clipboard's text. Every failure is the sentence "The clipboard is unavailable."
// (with the system's reason after it when there is one).
#include <engine/expected.hpp>

#include <string>

namespace engine {

expected<std::string, std::string> clipboard_text();
expected<void, std::string> set_clipboard_text(const std::string& text);

} // namespace engine
