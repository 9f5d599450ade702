#include <engine/window/clipboard.hpp>

#include <SDL.h>

namespace engine {

namespace {
std::string unavailable() {
    const std::string reason = SDL_GetError();
    SDL_ClearError();
    return reason.empty() ? "The clipboard is unavailable." : "The clipboard is unavailable: " + reason;
}
} // namespace

expected<std::string, std::string> clipboard_text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return unexpected(std::string("The clipboard is unavailable."));
    SDL_ClearError();
    char* raw = SDL_GetClipboardText();
    if (!raw) return unexpected(unavailable());
    std::string text = raw;
    SDL_free(raw);
    // SDL answers "" both for an empty clipboard and for a failure; only the error tells them apart.
    if (text.empty() && *SDL_GetError() != '\0') return unexpected(unavailable());
    return text;
}

expected<void, std::string> set_clipboard_text(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return unexpected(std::string("The clipboard is unavailable."));
    if (SDL_SetClipboardText(text.c_str()) != 0) return unexpected(unavailable());
    return {};
}

} // namespace engine
