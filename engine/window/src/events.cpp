/*
 * Moves SDL's queued events into the engine's own messages, one frame's share at a time. Pumping
 * peeks at the queue, lets the share rule decide how many events from the front belong to this
 * frame, removes just those and translates them in order. Nothing is remembered between calls:
 * whatever a frame does not take stays in SDL's queue. Waiting only looks for an event and removes
 * none, so it can come before a pump without losing input.
 */
#include <engine/window/events.hpp>
#include <engine/window/window.hpp>
#include <engine/utf8.hpp>

#include <SDL.h>

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Each KMOD mask covers the left and the right key, so either one sets the flag. The values follow
// the field order of Modifiers.
Modifiers modifiers_of(Uint16 mod) {
    return {(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_GUI) != 0};
}

// Return, Escape, Tab and Backspace have codes below 0x20, Delete is excluded by hand, and arrows
// and function keys carry the scancode bit, so these all go by SDL's name. Key code 0x61 gives
// "a".
std::string logical_name(SDL_Keycode key) {
    // Character keys carry their (unshifted) character as the key code.
    if (key >= 0x20 && key != SDLK_DELETE && (key & SDLK_SCANCODE_MASK) == 0) {
        std::string out;
        engine::append_utf8(out, static_cast<char32_t>(key));
        return out;
    }
    // SDL may reuse the buffer behind this name at its next call; the returned string holds a
    // copy.
    return SDL_GetKeyName(key);
}

PointerButton button_of(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return PointerButton::left;
    case SDL_BUTTON_MIDDLE: return PointerButton::middle;
    case SDL_BUTTON_RIGHT: return PointerButton::right;
    case SDL_BUTTON_X1: return PointerButton::back;
    case SDL_BUTTON_X2: return PointerButton::forward;
    default: return PointerButton::other;
    }
}

} // namespace

// Messages keep the order of the batch, and an event gives one message at most; kinds without a
// case are passed over. A batch must be translated only once, because file drops are freed on the
// way.
std::vector<WindowEvent> translate_events(const std::vector<SDL_Event>& batch, float scale) {
    std::vector<WindowEvent> out;
    bool closing = false; // SDL reports a closed window twice (window event and quit)
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const SDL_Event& e = batch[i];
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyInput key;
            key.pressed = e.type == SDL_KEYDOWN;
            key.repeat = e.key.repeat != 0;
            key.logical = logical_name(e.key.keysym.sym);
            key.physical = static_cast<std::uint32_t>(e.key.keysym.scancode);
            key.physical_name = SDL_GetScancodeName(e.key.keysym.scancode);
            key.modifiers = modifiers_of(e.key.keysym.mod);
            // Looking one event ahead works because frame_share never parts a queued key press
            // from the text directly after it. The index is not advanced, so the text event still
            // gets its own round.
            if (key.pressed && i + 1 < batch.size() && batch[i + 1].type == SDL_TEXTINPUT)
                key.text = batch[i + 1].text.text;
            out.emplace_back(std::move(key));
            break;
        }
        case SDL_TEXTINPUT: out.emplace_back(TextInput{e.text.text}); break;
        case SDL_TEXTEDITING: out.emplace_back(ImeEditing{e.edit.text, e.edit.start, e.edit.length}); break;
        // SDL gives mouse positions in logical window units; at a scale of 1.5, x = 100 becomes
        // 150 physical pixels.
        case SDL_MOUSEMOTION: out.emplace_back(PointerMoved{e.motion.x * scale, e.motion.y * scale}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.emplace_back(PointerButtonInput{button_of(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                                e.button.x * scale, e.button.y * scale, e.button.clicks});
            break;
        case SDL_MOUSEWHEEL: {
            // SDL marks wheel amounts as flipped when the system reports them reversed;
            // multiplying by -1 restores the usual sign.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.emplace_back(WheelInput{e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_DROPFILE:
            if (e.drop.file) {
                // SDL hands over ownership of the path, so it is freed here, after the message has
                // made its own copy.
                out.emplace_back(FileDropped{e.drop.file});
                SDL_free(e.drop.file);
            }
            break;
        case SDL_QUIT:
            if (!closing) out.emplace_back(CloseRequested{});
            closing = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(FocusChanged{true}); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.emplace_back(FocusChanged{false}); break;
            case SDL_WINDOWEVENT_LEAVE: out.emplace_back(PointerLeft{}); break;
            case SDL_WINDOWEVENT_CLOSE:
                if (!closing) out.emplace_back(CloseRequested{});
                closing = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                SDL_Window* window = SDL_GetWindowFromID(e.window.windowID);
                // The event carries the logical size, which is kept if the window can no longer be
                // found. Otherwise the drawable size replaces it: 1280 logical and 1920 drawable
                // give a factor of 1.5. The factor is worked out afresh here because `scale` is a
                // single value for the whole batch.
                int width = e.window.data1, height = e.window.data2;
                if (window) SDL_GL_GetDrawableSize(window, &width, &height);
                const float factor = e.window.data1 > 0 ? static_cast<float>(width) / e.window.data1 : 1.0f;
                out.emplace_back(Resized{width, height, factor});
                break;
            }
            default: break;
            }
            break;
        default: break;
        }
    }
    return out;
}

// Motion, wheel, key releases and window events do not end a share. Motion, key press, text,
// motion gives 3, leaving the last motion for the next frame; two motions alone give 2.
std::size_t frame_share(const std::vector<SDL_Event>& queued) {
    for (std::size_t i = 0; i < queued.size(); ++i) {
        switch (queued[i].type) {
        case SDL_KEYDOWN:
            return i + 1 < queued.size() && queued[i + 1].type == SDL_TEXTINPUT ? i + 2 : i + 1;
        case SDL_TEXTINPUT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return i + 1;
        default: break;
        }
    }
    return queued.size();
}

std::vector<WindowEvent> pump_events(const Window& window) {
    // SDL_PeepEvents does not gather input from the system itself, so without this call new events
    // would not show up.
    SDL_PumpEvents();
    // Looked at in place first; only this frame's share leaves the queue.
    constexpr int kLook = 512;
    std::vector<SDL_Event> batch(kLook);
    const int queued = SDL_PeepEvents(batch.data(), kLook, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL answers -1 on failure, which becomes an empty batch.
    batch.resize(static_cast<std::size_t>(std::max(queued, 0)));
    const int share = static_cast<int>(frame_share(batch));
    // New events join at the back of the queue, so taking `share` from the front with the same
    // type range removes the very events that were looked at.
    const int taken =
        share > 0 ? SDL_PeepEvents(batch.data(), share, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) : 0;
    batch.resize(static_cast<std::size_t>(std::max(taken, 0)));
    return translate_events(batch, window.scale_factor());
}

bool wait_for_events(std::chrono::milliseconds timeout) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // SDL reads a timeout of -1 as waiting forever, so negative times become 0, and long ones are
    // cut to what an int holds.
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, std::numeric_limits<int>::max());
    // Passing no event to fill in is what leaves the found event in the queue.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
}

} // namespace engine
