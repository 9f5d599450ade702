/*
 * Opens the one SDL window with its OpenGL context and ties their lifetime to a single owned
 * object. Opening fills that object step by step, and its destructor releases whatever was
 * reached, so a failure halfway and a normal close take the same path. The remaining methods pass
 * through to SDL and need a window that has not been moved from, since moving leaves the owning
 * pointer null.
 */
#include <engine/window/window.hpp>

#include <SDL.h>

#include <utility>

namespace engine {

// Both handles start null so that the destructor can tell how far opening got. Create one only
// after the video subsystem has started, because the destructor always gives back one start of it.
struct Window::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;

    ~Parts() {
        // Teardown runs in reverse order of creation: the context goes before the window it was
        // made for, and both before the video subsystem.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last window gone: let SDL free what it keeps process-wide.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

Window::Window(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// These are defaulted here rather than in the header because destroying the owned Parts needs its
// full definition.
Window::Window(Window&&) noexcept = default;
Window& Window::operator=(Window&&) noexcept = default;
Window::~Window() = default;

expected<Window, std::string> open_window(const WindowDesc& desc) {
    // SDL's video state is process-wide and the engine starts it only here, for the one primary
    // window whose size and scale everything else reads; a second window would share that state
    // and tear it down when it closes.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return unexpected(std::string("The window could not be opened: a primary window is already open."));
    // No Parts exists yet, so a failed start is not followed by a matching quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return unexpected(std::string("The window system could not start: ") + SDL_GetError());
    // From here on, each early return also undoes the earlier steps. The error text is copied from
    // SDL before that cleanup runs.
    auto parts = std::make_unique<Window::Parts>();
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // With high DPI allowed, the drawable can have more pixels than the logical size asked for,
    // which is why scale_factor exists.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const int x = desc.x.value_or(SDL_WINDOWPOS_CENTERED);
    const int y = desc.y.value_or(SDL_WINDOWPOS_CENTERED);
    parts->window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
    if (!parts->window) return unexpected(std::string("The window could not be opened: ") + SDL_GetError());
    parts->context = SDL_GL_CreateContext(parts->window);
    if (!parts->context) return unexpected(std::string("The window has no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(parts->window, parts->context);
    // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
    // The field records what the driver accepted, not what was asked for.
    parts->vsync = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!parts->vsync) SDL_GL_SetSwapInterval(0);
    return Window(std::move(parts));
}

PhysicalSize Window::physical_size() const {
    PhysicalSize size;
    SDL_GL_GetDrawableSize(parts_->window, &size.width, &size.height);
    return size;
}

// Taken from the widths alone: 2560 drawable pixels over 1280 logical ones give 2.
float Window::scale_factor() const {
    int logical_width = 0, logical_height = 0;
    SDL_GetWindowSize(parts_->window, &logical_width, &logical_height);
    const PhysicalSize size = physical_size();
    // A zero width on either side gives 1, which avoids a division by zero here and a zero scale
    // for set_text_input_area to divide by.
    if (logical_width <= 0 || size.width <= 0) return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(logical_width);
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(parts_->window, title.c_str()); }

void Window::present() { SDL_GL_SwapWindow(parts_->window); }

bool Window::vsync() const { return parts_->vsync; }

int Window::refresh_rate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(parts_->window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::request_attention() { SDL_FlashWindow(parts_->window, SDL_FLASH_BRIEFLY); }

// SDL keeps this switch for the whole process, not per window, so text_input asks SDL instead of a
// stored flag.
void Window::set_text_input(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

bool Window::text_input() const { return SDL_IsTextInputActive() == SDL_TRUE; }

void Window::set_text_input_area(int x, int y, int width, int height) {
    // SDL takes logical pixels.
    const float scale = scale_factor();
    // The casts drop fractions: at a scale of 1.5, x = 100 becomes 66.
    SDL_Rect rect{static_cast<int>(x / scale), static_cast<int>(y / scale), static_cast<int>(width / scale),
                  static_cast<int>(height / scale)};
    SDL_SetTextInputRect(&rect);
}

// The pointer is only lent: it must not be destroyed by the caller and is dead once this window
// closes.
SDL_Window* Window::native() const { return parts_->window; }

} // namespace engine
