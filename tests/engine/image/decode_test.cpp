// PNG decoding: real PNG files made by an independent encoder, and what is not one.
#include <engine/image.hpp>

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A PNG of the given pixels with `channels` per pixel (1 grey, 3 RGB, 4 RGBA).
std::vector<std::uint8_t> encode(int w, int h, int channels, const std::vector<std::uint8_t>& pixels) {
    // stb_image_write takes a plain function pointer, so the lambda captures nothing and reaches
    // this vector through the context pointer. Appending keeps the bytes in order however many
    // pieces arrive.
    std::vector<std::uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    // The last argument is the row stride in bytes. Rows are packed without padding, so `pixels`
    // must hold w * h * channels bytes; nothing here checks that.
    stbi_write_png_to_func(append, &out, w, h, channels, pixels.data(), w * channels);
    return out;
}

TEST(DecodePng, EveryColourTypeBecomesRgba) {
    struct Case {
        int channels;
        std::vector<std::uint8_t> pixels; // 2 × 1
        std::vector<std::uint8_t> rgba;
    };
    // RGBA passes through unchanged, RGB gains an alpha of 255, and grey is copied into all three
    // colours: 200 becomes 200, 200, 200, 255.
    const Case cases[] = {
        {4, {255, 0, 0, 128, 0, 0, 255, 255}, {255, 0, 0, 128, 0, 0, 255, 255}},
        {3, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 255, 40, 50, 60, 255}},
        {1, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
    };
    for (const Case& c : cases) {
        auto p = engine::decode_png(encode(2, 1, c.channels, c.pixels));
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(p->width, 2);
        EXPECT_EQ(p->height, 1);
        EXPECT_EQ(p->rgba, c.rgba) << c.channels << " channels";
    }
}

TEST(DecodePng, RowsStayTopFirst) {
    // White is the first row and black the second, so a decoder that flipped the picture would
    // swap the two values.
    auto p = engine::decode_png(encode(1, 2, 3, {255, 255, 255, 0, 0, 0}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->at(0, 0)[0], 255);
    EXPECT_EQ(p->at(0, 1)[0], 0);
}

TEST(DecodePng, WhatIsNotAWholePngIsASentence) {
    const std::vector<std::uint8_t> good = encode(4, 4, 4, std::vector<std::uint8_t>(64, 7));
    // A BMP header, which the decoder library could read but the caller did not mean.
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0,  0, 0x36, 0, 0, 0, 0x28, 0, 0,   0, 1, 0,
                                           0,   0,   1,    0, 0, 0, 1, 0, 24, 0, 0,    0, 0, 0, 4,    0, 0,   0, 0, 0,
                                           0,   0,   0,    0, 0, 0, 0, 0, 0,  0, 0,    0, 0, 0, 0,    0, 255, 0, 0, 0};
    std::vector<std::uint8_t> huge = good;
    // The width is stored big-endian at offset 16, after the 8-byte signature and the chunk's
    // length and type. Changing its top byte turns 4 into 0x7F000004.
    huge[16] = 0x7F; // width in the header: over two billion pixels
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail at different depths: the first has no bytes, the second passes a signature
    // check but has no header, and the third starts well and stops halfway.
    const Case cases[] = {
        {"empty", {}},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"another format", bmp},
        {"huge header", huge},
    };
    for (const Case& c : cases) {
        auto p = engine::decode_png(c.bytes);
        ASSERT_FALSE(p) << c.what;
        EXPECT_FALSE(p.error().empty()) << c.what;
        EXPECT_EQ(p.error().back(), '.') << c.what;
    }
}

} // namespace
