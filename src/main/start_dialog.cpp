#include "main/start_dialog.hpp"

namespace velmor_client::main {

std::optional<app::Dialog> start_dialog(std::optional<app::Show> show) {
    using app::Dialog;
    using app::Show;
    if (!show) return std::nullopt;
    switch (*show) {
    case Show::People: return Dialog::People{};
    case Show::Group: return Dialog::NewGroup{};
    case Show::Agent: return Dialog::NewAgent{};
    // The nil id stands for the conversation `--open` names, put in its place when it opens.
    case Show::Members: return Dialog::Members{};
    case Show::Palette: return Dialog::Palette{};
    case Show::Help: return Dialog::Shortcuts{};
    case Show::Runners: return Dialog::Runners{};
    case Show::RunnerSettings: return Dialog::RunnerSettings{1};
    case Show::SignIn:
    case Show::Glass:
    case Show::Sky: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velmor_client::main
