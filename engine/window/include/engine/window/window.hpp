#pragma once
// The primary window and its OpenGL 3.3 core context. Opening makes the context current; the
// window closes (context, window, video subsystem) when the object goes away.
#include <engine/expected.hpp>

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowDesc {
    std::string title = "window";
    int width = 1280; // logical pixels
    int height = 720;
    std::optional<int> x; // centred when absent
    std::optional<int> y;
    bool resizable = true;
    bool visible = true;
    bool vsync = true; // swap in step with the display where the driver offers it
};

struct PhysicalSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

class Window {
public:
    Window(Window&&) noexcept;
    Window& operator=(Window&&) noexcept;
    ~Window();

    // Size of the drawable in physical pixels.
    PhysicalSize physical_size() const;
    // Physical pixels per logical pixel.
    float scale_factor() const;
    void set_title(const std::string& title);
    // Shows the finished frame.
    void present();
    // Whether the driver took the request to swap in step with the display.
    bool vsync() const;
    // The display's refresh rate in hertz; 0 when unknown.
    int refresh_rate() const;
    // Asks the desktop for the person's attention briefly (a flash of the task bar entry).
    void request_attention();
    // Text input (and with it the input method) on or off: on while an editable text has focus.
    void set_text_input(bool on);
    bool text_input() const;
    // Where the text being composed is, in physical pixels, so that the input method places its
    // candidate list beside it.
    void set_text_input_area(int x, int y, int width, int height);
    SDL_Window* native() const;

private:
    struct Parts;
    explicit Window(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    friend expected<Window, std::string> open_window(const WindowDesc& desc);
};

// Opens the window with a current GL 3.3 core context; the error is a sentence.
expected<Window, std::string> open_window(const WindowDesc& desc);

} // namespace engine
