/*
 * Keeps GL textures between frames and hands them out by description, so that equal requests in
 * later frames reuse storage already made. A request takes an entry that matches and is not taken,
 * or makes a new one. end_frame gives every taken entry back and drops those left idle too long,
 * so a reference from get is the caller's own only until then.
 */
#include <engine/render/texture_cache.hpp>

#include <algorithm>

namespace engine {

namespace {

// An entry goes at the fourth end_frame in a row that finds it untaken, when its count reaches 4.
constexpr int idle_frames_kept = 3;

GlObject make_texture(const TextureDesc& desc) {
    GlObject texture = make_gl(GlKind::texture);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    if (desc.format == TextureFormat::rgba16f) {
        internal = GL_RGBA16F;
        type = GL_HALF_FLOAT;
    } else if (desc.format == TextureFormat::rgba32f) {
        internal = GL_RGBA32F;
        type = GL_FLOAT;
    } else if (desc.format == TextureFormat::rgb10_a2) {
        internal = GL_RGB10_A2;
        type = GL_UNSIGNED_INT_2_10_10_10_REV;
    } else if (desc.format == TextureFormat::depth24) {
        internal = GL_DEPTH_COMPONENT24;
        // No pixels are passed, yet GL still rejects a format that does not suit the internal one,
        // so depth needs its own.
        format = GL_DEPTH_COMPONENT;
        type = GL_UNSIGNED_INT;
    }
    // The levels and filters first: a driver that sizes the storage when the first level arrives
    // then makes no room for levels the texture never has.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, desc.levels - 1);
    // Levels are read one whole level at a time, so the nearest level gives what blending two would,
    // at half of software GL's cost.
    const GLint filter = desc.format == TextureFormat::depth24 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, desc.levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int width = desc.width, height = desc.height;
    // Sizes must halve as GL's mip rule does, rounding down but not below 1, or the texture is
    // incomplete: 5 by 2, then 2 by 1, then 1 by 1.
    for (int level = 0; level < desc.levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internal), width, height, 0, format, type, nullptr);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

// The shorter side sets the count: 64 by 16 with a cap of 8 gives 5 levels (16, 8, 4, 2, 1). The
// result is at least 1, even for a zero size.
int mip_levels_for(int width, int height, int cap) {
    int side = std::max(1, std::min(width, height));
    int levels = 1;
    while (side > 1 && levels < cap) {
        side /= 2;
        ++levels;
    }
    return levels;
}

// Made at a level's first request, then kept with the texture. The level must lie below
// desc.levels.
GLuint CachedTexture::framebuffer(int level) {
    if (level_framebuffers.size() < static_cast<std::size_t>(desc.levels)) level_framebuffers.resize(desc.levels);
    GlObject& fbo = level_framebuffers[static_cast<std::size_t>(level)];
    if (!fbo) {
        fbo = make_gl(GlKind::framebuffer);
        GLint previous = 0;
        // The caller may be in the middle of drawing, so its draw framebuffer is bound again
        // afterwards.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), level);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return fbo.id();
}

// Leaves the texture bound, and sets `limited` so that get knows to undo the range.
void CachedTexture::sample_levels(int first, int last) {
    first = std::clamp(first, 0, desc.levels - 1);
    last = std::clamp(last, first, desc.levels - 1);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, first);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, last);
    limited = first != 0 || last != desc.levels - 1;
}

// Does not mark the entry taken, so calling make_ready twice with one description prepares one
// texture, while calling get twice yields two.
CachedTexture& TextureCache::untaken(const TextureDesc& desc) {
    for (auto& entry : entries_)
        if (!entry->taken && entry->desc == desc) return *entry;
    auto entry = std::make_unique<CachedTexture>();
    entry->desc = desc;
    entry->texture = make_texture(desc);
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

void TextureCache::make_ready(const TextureDesc& desc) { (void)untaken(desc); }

CachedTexture& TextureCache::get(const TextureDesc& desc) {
    CachedTexture& entry = untaken(desc);
    entry.taken = true;
    entry.idle_frames = 0;
    // The level range is stored in the GL texture and would otherwise carry over to the next user.
    if (entry.limited) {
        entry.sample_all_levels();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return entry;
}

void TextureCache::end_frame() {
    for (auto& entry : entries_) {
        entry->idle_frames = entry->taken ? 0 : entry->idle_frames + 1;
        entry->taken = false;
    }
    std::erase_if(entries_, [](const auto& entry) { return entry->idle_frames > idle_frames_kept; });
}

} // namespace engine
