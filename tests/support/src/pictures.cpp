/*
 * Runs the client off screen to get a picture and measures pictures pixel by pixel. A run leaves a
 * PNG that is decoded and handed back, or an empty picture and a test failure if it can't be
 * decoded. The other helpers compare a covered picture with a bare one, or weigh the brightness of
 * one alone. Bands and rectangles leave out their end row and column, and must not be empty where
 * a mean is taken.
 */
#include <velmor_test/pictures.hpp>

#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace velmor_test {

namespace fs = std::filesystem;

engine::Picture shoot(const fs::path& dir, const std::string& name, std::vector<std::string> options,
                      const std::string& theme, const std::string& at, Clock clock) {
    const fs::path out = dir / (name + "-" + theme + ".png");
    options.insert(options.end(), {"--theme", theme, "--at", at, "--out", out.string()});
    std::vector<std::string> more;
    if (clock == Clock::Steps) more.push_back("VELMOR_FRAME_STEP=0.05");
    const Ran ran = run_program(client_program(), dir, options, "offscreen", more);
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::ifstream file(out, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto picture = engine::decode_png(bytes);
    EXPECT_TRUE(picture) << out << ": " << (picture ? "" : picture.error());
    if (!picture) return {};
    if (const char* keep = std::getenv("VELMOR_TEST_PICTURES"))
        fs::copy_file(out, fs::path(keep) / out.filename(), fs::copy_options::overwrite_existing);
    return std::move(*picture);
}

// For each row the largest of the three channel differences counts, and the result is their mean:
// channel differences of 4, 10 and 7 add 10.
float departure(const engine::Picture& covered, const engine::Picture& bare, int x, Band band) {
    int sum = 0;
    for (int y = band.top; y < band.bottom; ++y) {
        const std::uint8_t *a = covered.at(x, y), *b = bare.at(x, y);
        sum += std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }
    return float(sum) / float(band.bottom - band.top);
}

std::optional<int> rim(const engine::Picture& covered, const engine::Picture& bare, int from, int to, Band band) {
    const int step = from < to ? 1 : -1;
    for (int x = from + step; x != to; x += step) {
        // A rim is a jump that lasts: this column and the next five must all differ by 10 or more
        // from the one before. Departures of 2, 2, 30, 2 give none, while 2 followed by six
        // columns of 30 gives the first 30. Near the end this reads up to four columns past `to`.
        const float before = departure(covered, bare, x - step, band);
        bool stays = true;
        for (int i = 0; i < 6 && stays; ++i)
            stays = std::abs(departure(covered, bare, x + i * step, band) - before) >= 10;
        if (stays) return x;
    }
    return std::nullopt;
}

int luma(const std::uint8_t* pixel) { return (pixel[0] * 3 + pixel[1] * 6 + pixel[2]) / 10; }

double mean_luma(const engine::Picture& picture, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += luma(picture.at(x, y));
    return sum / double((x1 - x0) * (y1 - y0));
}

int sharp_edges(const engine::Picture& picture, int x0, int y0, int x1, int y1, int step) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x) n += std::abs(luma(picture.at(x, y)) - luma(picture.at(x - 1, y))) > step;
    return n;
}

} // namespace velmor_test
