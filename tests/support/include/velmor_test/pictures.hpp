#pragma once
// Pictures of the client's window taken as a person would see them: the program run with
// `--out`, its picture read back.
#include <engine/image.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor_test {

// How the program's clock runs up to the picture's moment. Steps: a twentieth of a second a frame
// however long the frame takes to draw, the longest step any animation takes in one frame, so the
// moment alone decides what the town and every animation show, and the picture comes as soon as
// the frames before it are drawn. Wall: the wall clock, for a picture that also waits on a server's
// answers, which come in the wall clock's time.
enum class Clock { Steps, Wall };

// The window of `velmor-client` with these options at `--at` seconds (the first frame unless told)
// in the theme given, saved in `dir` as NAME-THEME.png and read back; empty when the program failed
// (the failure is reported). With VELMOR_TEST_PICTURES set, a copy is kept in that folder.
engine::Picture shoot(const std::filesystem::path& dir, const std::string& name, std::vector<std::string> options,
                      const std::string& theme, const std::string& at = "0", Clock clock = Clock::Wall);

// Rows [top, bottom) of two pictures of the same moment, one with a sheet over what the other
// shows bare. Averaging over the rows washes out the sea, whose lines may have moved a little
// between the two pictures.
struct Band {
    int top = 0, bottom = 0;
};

// How far `covered` departs from `bare` in column x, on average over the band.
float departure(const engine::Picture& covered, const engine::Picture& bare, int x, Band band);

// From column `from` towards `to`, the first column where the departure steps and stays stepped:
// outside a sheet the backdrop and the sheet's shadow shade smoothly, from its rim on its glass
// frosts whatever lies under it.
std::optional<int> rim(const engine::Picture& covered, const engine::Picture& bare, int from, int to, Band band);

// Brightness of a pixel, 0 to 255, as the eye weighs the channels.
int luma(const std::uint8_t* pixel);

// The mean brightness of the box [x0, x1) × [y0, y1).
double mean_luma(const engine::Picture& picture, int x0, int y0, int x1, int y1);

// Pixels of the box whose brightness jumps by more than `step` from their left neighbour: the edges
// of text, which glass, water and shadows seldom have.
int sharp_edges(const engine::Picture& picture, int x0, int y0, int x1, int y1, int step = 60);

} // namespace velmor_test
