#pragma once
// Textures reused frame after frame by description: a pass asks for "a texture like this" every
// frame and gets back one that no other request has taken this frame, ideally the same as before.
// Textures not asked for during a few frames are freed.
#include <engine/render/gl_object.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// rgb10_a2: colour at 10 bits a channel in the bytes of rgba8, for pictures whose alpha nobody reads.
enum class TextureFormat { rgba8, rgba16f, rgba32f, rgb10_a2, depth24 };

struct TextureDesc {
    int width = 1;
    int height = 1;
    TextureFormat format = TextureFormat::rgba8;
    int levels = 1; // mip levels, each half the size of the one before
    friend bool operator==(const TextureDesc&, const TextureDesc&) = default;
};

// The number of mip levels that halve down to a 1-pixel side on the smaller axis, at most `cap`.
int mip_levels_for(int width, int height, int cap);

struct CachedTexture {
    TextureDesc desc;
    GlObject texture;
    // One framebuffer per mip level, made on first use, with the level as its colour attachment.
    std::vector<GlObject> level_framebuffers;
    bool taken = false;
    int idle_frames = 0;
    bool limited = false; // sampling limited to part of the levels; undone when handed out again

    // Framebuffer drawing into one level of this texture (colour textures only).
    GLuint framebuffer(int level);
    // Limits sampling to levels [first, last]; level `first` then reads as level 0 (textureSize,
    // textureLod). A pass that reads one level while drawing the next must shut the drawn one out,
    // else GL calls it a feedback loop and leaves the result undefined. Leaves the texture bound.
    void sample_levels(int first, int last);
    void sample_all_levels() { sample_levels(0, desc.levels - 1); }
};

class TextureCache {
public:
    // A texture of this description not yet taken this frame. Stays valid until end_frame().
    CachedTexture& get(const TextureDesc& desc);
    // Makes sure a texture of this description waits untaken for this frame's get(), making it now
    // when there is none: software GL spends milliseconds filling a large new texture, which is
    // better spent while its threads draw.
    void make_ready(const TextureDesc& desc);
    // Frees textures idle for more than a few frames and makes all the others available again.
    void end_frame();
    std::size_t size() const { return entries_.size(); }

private:
    // One of this description not taken this frame, made when there is none.
    CachedTexture& untaken(const TextureDesc& desc);

    std::vector<std::unique_ptr<CachedTexture>> entries_;
};

} // namespace engine
