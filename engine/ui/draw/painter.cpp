#include <engine/ui/painter.hpp>

#include <engine/render/color.hpp>
#include <engine/render/instances.hpp>
#include <engine/render/program.hpp>
#include <engine/text/long_text.hpp>
#include <engine/text/raster.hpp>

#include "atlas.hpp"
#include "shaders.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace engine::ui {

namespace {

constexpr float far_away = 1e9f;

// Linear colour, straight alpha, from the UI's sRGB colours.
void linear(const Color& c, float out[4]) {
    out[0] = srgb_to_linear(c.r);
    out[1] = srgb_to_linear(c.g);
    out[2] = srgb_to_linear(c.b);
    out[3] = c.a;
}

void set4(float out[4], float a, float b, float c, float d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

} // namespace

struct UiPainter::Parts {
    Program program;
    InstancedQuads quads{sizeof(UiQuad),
                         {{0, 4, 0},
                          {1, 4, 16},
                          {2, 4, 32},
                          {3, 4, 48},
                          {4, 4, 64},
                          {5, 4, 80},
                          {6, 4, 96},
                          {7, 4, 112},
                          {8, 4, 128},
                          {9, 4, 144}}};
    std::unique_ptr<detail::GlyphAtlas> atlas;
    std::vector<GlObject> images; // textures; 0 is the plain white picture
    // Textures of the tree's pictures, by picture; a picture gone and another at its address is
    // told apart by the weak pointer.
    struct Uploaded {
        std::weak_ptr<const Picture> source;
        std::uint32_t texture = 0;
    };
    std::unordered_map<const Picture*, Uploaded> uploaded;

    std::uint32_t upload(const Picture& picture);
    // The texture of an ImageRef handle, uploading the picture on first use.
    std::uint32_t texture_of(const UiImages& store, std::uint32_t handle) {
        const std::shared_ptr<const Picture> picture = store.get(handle);
        if (!picture) return 0;
        auto it = uploaded.find(picture.get());
        if (it != uploaded.end() && !it->second.source.expired()) return it->second.texture;
        const std::uint32_t texture = upload(*picture);
        uploaded[picture.get()] = Uploaded{picture, texture};
        return texture;
    }
    UiDrawList scratch;
    GLint target_size = -1;

    // The glyph quads of each text node drawn lately, kept while the node's layout, place, clip,
    // colour and lines in view stay the same (and the atlas keeps its glyphs where they were).
    struct KeptText {
        std::shared_ptr<const text::TextLayout> layout;
        std::array<float, 16> place{}; // matrix, translation, clip, text origin, ink
        std::uint32_t first = 0, end = 0;
        std::uint64_t atlas = 0;
        std::uint32_t camera = 0;
        std::uint64_t seen = 0;
        std::vector<UiQuad> quads;
    };
    std::unordered_map<std::uint64_t, KeptText> kept_texts; // by node: generation, index
    std::uint64_t records = 0;                             // stamps what each record saw
    std::uint64_t atlas_epoch = 0;                         // moves when the atlas starts over
    std::vector<text::PlacedGlyph> placed;
    TextWork work;

    // What each camera's last paint drew, and the number naming that drawing over the picture (see
    // ViewContext::draw_overlay). The same quads on a target of the same size, with the atlas's
    // glyphs where they were, colour the same pixels (a picture's texture never changes).
    struct Painted {
        UiDrawList list;
        glm::ivec2 target{0};
        std::uint64_t atlas = 0, drawing = 0;
    };
    std::unordered_map<std::uint32_t, Painted> painted; // by camera
    std::vector<Viewport> changed;                      // where two drawings differ
    std::vector<Viewport> reaches;                      // of each quad drawn

    void write(const UiDrawList& list, glm::ivec2 target);
    void draw_runs(const UiDrawList& list) const;
    void finish() const;
};

namespace {

// The window pixels a quad can colour: its rectangle placed, within its clip, a pixel wider.
Viewport reach(const UiQuad& q, glm::ivec2 target) {
    const glm::mat2 m(q.matrix[0], q.matrix[1], q.matrix[2], q.matrix[3]);
    const glm::vec2 t(q.translation[0], q.translation[1]);
    glm::vec2 lo(far_away), hi(-far_away);
    for (const glm::vec2 corner : {glm::vec2(q.quad[0], q.quad[1]), glm::vec2(q.quad[2], q.quad[1]),
                                   glm::vec2(q.quad[0], q.quad[3]), glm::vec2(q.quad[2], q.quad[3])}) {
        const glm::vec2 at = m * corner + t;
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    lo = glm::max(lo, glm::vec2(q.clip[0], q.clip[1]));
    hi = glm::min(hi, glm::vec2(q.clip[2], q.clip[3]));
    if (lo.x > hi.x || lo.y > hi.y) return {};
    // NaN fails every comparison: such a quad is taken to reach everywhere.
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return {0, 0, target.x, target.y};
    const auto pixel = [](float v, int limit) { return static_cast<int>(std::clamp(v, -1.0f, float(limit) + 1)); };
    const int x0 = std::clamp(pixel(std::floor(lo.x), target.x) - 1, 0, target.x);
    const int y0 = std::clamp(pixel(std::floor(lo.y), target.y) - 1, 0, target.y);
    const int x1 = std::clamp(pixel(std::ceil(hi.x), target.x) + 1, 0, target.x);
    const int y1 = std::clamp(pixel(std::ceil(hi.y), target.y) + 1, 0, target.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool touch(const Viewport& a, const Viewport& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

Viewport joined(const Viewport& a, const Viewport& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds a box to a few boxes, joining those it touches; more than a few become one.
void add_box(std::vector<Viewport>& boxes, Viewport box) {
    if (box.width <= 0 || box.height <= 0) return;
    for (std::size_t i = 0; i < boxes.size();) {
        if (touch(boxes[i], box)) {
            box = joined(boxes[i], box);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(box);
    constexpr std::size_t most = 6;
    if (boxes.size() > most) {
        Viewport all = boxes.front();
        for (const Viewport& b : boxes) all = joined(all, b);
        boxes.assign(1, all);
    }
}

// The picture each quad is drawn with.
std::vector<std::uint32_t> images_of(const UiDrawList& list) {
    std::vector<std::uint32_t> images(list.quads.size(), 0);
    for (const auto& run : list.runs)
        for (std::size_t i = run.first; i < std::size_t(run.first) + run.count && i < images.size(); ++i)
            images[i] = run.image;
    return images;
}

// Where drawing `now` colours other pixels than `was` did, as a few boxes: the reach of every quad
// of either that the other has not at the same place in the order. A pixel outside them is
// coloured by the same quads in the same order, so comes out the same.
void differences(const UiDrawList& was, const UiDrawList& now, glm::ivec2 target, std::vector<Viewport>& out) {
    out.clear();
    const std::vector<std::uint32_t> was_images = images_of(was), now_images = images_of(now);
    const std::size_t n = was.quads.size(), m = now.quads.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        return was_images[i] == now_images[j] && std::memcmp(&was.quads[i], &now.quads[j], sizeof(UiQuad)) == 0;
    };
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (same(i, j)) {
            ++i;
            ++j;
        } else if (j + 1 < m && same(i, j + 1)) { // one added
            add_box(out, reach(now.quads[j++], target));
        } else if (i + 1 < n && same(i + 1, j)) { // one gone
            add_box(out, reach(was.quads[i++], target));
        } else {
            add_box(out, reach(was.quads[i++], target));
            add_box(out, reach(now.quads[j++], target));
        }
    }
    for (; i < n; ++i) add_box(out, reach(was.quads[i], target));
    for (; j < m; ++j) add_box(out, reach(now.quads[j], target));
}

} // namespace

UiPainter::UiPainter() : parts_(std::make_unique<Parts>()) {}
UiPainter::~UiPainter() = default;

expected<std::unique_ptr<UiPainter>, std::string> UiPainter::create(const ProgramCache* cache) {
    auto program = compile_program(detail::ui_vertex, detail::ui_fragment, "ui", nullptr, cache);
    if (!program) return unexpected(program.error());
    std::unique_ptr<UiPainter> p(new UiPainter());
    Parts& parts = *p->parts_;
    parts.program = std::move(*program);
    parts.program.bind_sampler("atlas", 0);
    parts.program.bind_sampler("image", 1);
    parts.target_size = parts.program.uniform("target_size");
    parts.program.bind_sampler("color_atlas", 2);
    parts.atlas = std::make_unique<detail::GlyphAtlas>();
    parts.upload(Picture{1, 1, {255, 255, 255, 255}});
    return p;
}

std::uint32_t UiPainter::Parts::upload(const Picture& picture) {
    const bool ok = picture.width > 0 && picture.height > 0 &&
                    picture.rgba.size() >= static_cast<std::size_t>(picture.width) * picture.height * 4;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GlObject tex = make_texture_2d(GL_SRGB8_ALPHA8, ok ? picture.width : 1, ok ? picture.height : 1, GL_RGBA,
                                   GL_UNSIGNED_BYTE, ok ? picture.rgba.data() : white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    images.push_back(std::move(tex));
    return static_cast<std::uint32_t>(images.size() - 1);
}

std::size_t UiPainter::atlas_glyphs() const { return parts_->atlas->glyphs(); }
std::size_t UiPainter::atlas_bytes() const { return parts_->atlas->texture_bytes(); }
UiPainter::TextWork UiPainter::last_text_work() const { return parts_->work; }

namespace {

// The lines of a layout that can show between `top` and `bottom` (layout px): a line's glyphs
// may reach a little beyond its box (tall letters, marks), so an em more on each side.
std::pair<std::uint32_t, std::uint32_t> lines_between(const text::TextLayout& layout, float top, float bottom) {
    const float margin = std::max(layout.size, 1.0f);
    const auto& lines = layout.lines;
    const auto first = std::partition_point(lines.begin(), lines.end(), [&](const text::LayoutLine& l) {
        return l.top + l.height < top - margin;
    });
    const auto end = std::partition_point(first, lines.end(),
                                          [&](const text::LayoutLine& l) { return l.top <= bottom + margin; });
    return {static_cast<std::uint32_t>(first - lines.begin()), static_cast<std::uint32_t>(end - lines.begin())};
}

// The request a text node's layout was made under, for placing the lines of a layout that kept
// no glyphs (only a text node's own text does that, never an edited one).
text::LayoutRequest request_of(const Node& n, float scale) {
    text::LayoutRequest req;
    if (!n.text) return req;
    req.font = n.text->font;
    req.font.size *= scale;
    req.font.letter_spacing *= scale;
    if (req.font.line_height.kind == text::LineHeight::Kind::Absolute) req.font.line_height.value *= scale;
    req.line_break = n.text->line_break;
    req.justify = n.text->justify;
    return req;
}

} // namespace

void UiPainter::record(const UiTree& tree, CameraId camera, UiDrawList& out) {
    Parts& p = *parts_;
    if (p.atlas->full()) {
        p.atlas->reset();
        ++p.atlas_epoch;
    }
    out.quads.clear();
    out.runs.clear();
    const std::uint64_t stamp = ++p.records;
    p.work = {};
    // What the camera shows, in window pixels: nothing outside it is drawn.
    const Camera& cam = tree.camera(camera);
    const Rect view{cam.origin, cam.origin + cam.physical_size};
    float opacity = 1; // of the node being recorded, its ancestors' included
    auto push = [&](UiQuad q, std::uint32_t image) {
        if (opacity < 1) {
            q.fill[3] *= opacity;
            if (q.kind == 0) q.edge[3] *= opacity; // a box's border colour (a shadow keeps radii there)
        }
        if (out.runs.empty() || (q.kind == 3 && out.runs.back().image != image && out.runs.back().count > 0)) {
            out.runs.push_back({static_cast<std::uint32_t>(out.quads.size()), 0, image});
        }
        if (q.kind == 3) out.runs.back().image = image;
        out.quads.push_back(q);
        ++out.runs.back().count;
    };

    for (NodeId id : tree.stack) {
        const Node* np = tree.find(id);
        if (!np) continue;
        const Node& n = *np;
        if (n.camera != camera || !n.inherited_visible || n.clipped_away) continue;
        const auto& c = n.computed;
        if (!(c.size.x > 0 && c.size.y > 0) && !n.text_layout) continue;
        opacity = c.opacity;
        if (!(opacity > 0)) continue; // faded out with everything under it
        const float scale = 1.0f / c.inverse_scale_factor;
        const glm::vec2 half = c.size * 0.5f;
        UiQuad base{};
        const glm::mat2& m = n.global_transform.matrix;
        set4(base.matrix, m[0][0], m[0][1], m[1][0], m[1][1]);
        base.translation[0] = n.global_transform.translation.x;
        base.translation[1] = n.global_transform.translation.y;
        if (n.clip) set4(base.clip, n.clip->min.x, n.clip->min.y, n.clip->max.x, n.clip->max.y);
        else set4(base.clip, -far_away, -far_away, far_away, far_away);
        set4(base.radii, c.radius[0], c.radius[1], c.radius[2], c.radius[3]);
        auto rect = [&](UiQuad& q, glm::vec2 lo, glm::vec2 hi, float pad) {
            set4(q.quad, lo.x - pad, lo.y - pad, hi.x + pad, hi.y + pad);
            set4(q.box, (lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
        };

        // Shadows first, under the box; each leaves out the node's own box.
        for (const BoxShadow& s : n.shadows) {
            if (!(s.color.a > 0)) continue;
            auto px = [&](Val v) { return v.unit == Val::Unit::Px ? v.value * scale : 0.0f; };
            const glm::vec2 off{px(s.x_offset), px(s.y_offset)};
            const float spread = px(s.spread), blur = std::max(px(s.blur), 0.0f);
            const glm::vec2 lo = -half + off - spread, hi = half + off + spread;
            if (!(hi.x > lo.x && hi.y > lo.y)) continue;
            UiQuad q = base;
            q.kind = 1;
            q.blur = blur;
            rect(q, lo, hi, blur + 1);
            for (int k = 0; k < 4; ++k) q.radii[k] = c.radius[k] > 0 ? std::max(c.radius[k] + spread, 0.0f) : 0.0f;
            set4(q.border, 0, 0, half.x, half.y);
            set4(q.edge, c.radius[0], c.radius[1], c.radius[2], c.radius[3]);
            linear(s.color, q.fill);
            push(q, 0);
        }

        // Background and border.
        const bool has_border = (c.border[0] + c.border[1] + c.border[2] + c.border[3]) > 0 && n.border_color.a > 0;
        if (n.background.a > 0 || has_border) {
            UiQuad q = base;
            q.kind = 0;
            rect(q, -half, half, 1);
            set4(q.border, c.border[0], c.border[1], c.border[2], c.border[3]);
            linear(n.background, q.fill);
            linear(has_border ? n.border_color : n.background, q.edge);
            if (!has_border) q.edge[3] = n.background.a;
            push(q, 0);
        }

        if (n.image) {
            UiQuad q = base;
            q.kind = 3;
            rect(q, -half, half, 0);
            set4(q.uv, 0, 0, 1, 1);
            linear(n.image->tint, q.fill);
            push(q, p.texture_of(tree.images, n.image->handle));
        }

        if (!n.text_layout || !tree.text) continue;
        const text::TextLayout& layout = *n.text_layout;
        const EditableText* ed = n.editable ? &*n.editable : nullptr;
        glm::vec2 origin = -half + glm::vec2(c.border[0] + c.padding[0], c.border[2] + c.padding[2]);
        if (ed) {
            // A field shows its text through its padding box, moved to keep the caret in view.
            origin -= glm::vec2(ed->scroll_x, ed->scroll_y);
            const glm::vec2 lo = -half + glm::vec2(c.border[0], c.border[2]),
                            hi = half - glm::vec2(c.border[1], c.border[3]);
            glm::vec2 bmin(far_away), bmax(-far_away);
            for (glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
                const glm::vec2 w = n.global_transform.apply(corner);
                bmin = glm::min(bmin, w);
                bmax = glm::max(bmax, w);
            }
            set4(base.clip, std::max(base.clip[0], bmin.x), std::max(base.clip[1], bmin.y),
                 std::min(base.clip[2], bmax.x), std::min(base.clip[3], bmax.y));
        }
        const bool focused = ed && tree.focus.node == id;
        std::string shown;
        if (ed) shown = ed->display();
        const std::size_t shown_bytes = ed ? shown.size() : (n.text ? n.text->text.size() : 0);

        // The selection, under the glyphs.
        if (ed && ed->has_selection() && !shown.empty()) {
            auto [a, b] = ed->selection();
            for (const auto& span :
                 text::TextSystem::selection_spans(layout, ed->display_byte(a), ed->display_byte(b), shown_bytes)) {
                const auto& line = layout.lines[span.line];
                UiQuad q = base;
                q.kind = 0;
                rect(q, origin + glm::vec2(span.x0, line.top), origin + glm::vec2(span.x1, line.top + line.height), 0);
                set4(q.radii, 0, 0, 0, 0);
                set4(q.border, 0, 0, 0, 0);
                linear(n.cursor.selection, q.fill);
                linear(n.cursor.selection, q.edge);
                push(q, 0);
            }
        }

        Color ink = n.text ? n.text->color : Color{0, 0, 0, 1};
        if (ed && ed->empty()) ink.a *= 0.5f; // the placeholder
        if (ink.a > 0) {
            float fill[4];
            linear(ink, fill);
            fill[3] *= std::min(opacity, 1.0f);
            // The part of the text the camera and the clip let show, in the layout's own pixels.
            const Rect shows =
                view.intersect(Rect{{base.clip[0], base.clip[1]}, {base.clip[2], base.clip[3]}});
            glm::vec2 lo_shown(far_away), hi_shown(-far_away);
            if (const auto inverse = n.global_transform.inverse(); inverse && !shows.empty()) {
                for (glm::vec2 corner : {shows.min, glm::vec2(shows.max.x, shows.min.y), shows.max,
                                         glm::vec2(shows.min.x, shows.max.y)}) {
                    const glm::vec2 local = inverse->apply(corner) - origin;
                    lo_shown = glm::min(lo_shown, local);
                    hi_shown = glm::max(hi_shown, local);
                }
            }
            const auto [first, end] = lines_between(layout, lo_shown.y, hi_shown.y);
            const std::uint64_t key = static_cast<std::uint64_t>(id.generation) << 32 | id.index;
            Parts::KeptText& kept = p.kept_texts[key];
            const std::array<float, 16> place{base.matrix[0],      base.matrix[1], base.matrix[2], base.matrix[3],
                                              base.translation[0], base.translation[1], base.clip[0], base.clip[1],
                                              base.clip[2],        base.clip[3],        origin.x,     origin.y,
                                              fill[0],             fill[1],             fill[2],      fill[3]};
            kept.seen = stamp;
            kept.camera = camera.index;
            if (kept.layout != n.text_layout || kept.place != place || kept.first != first || kept.end != end ||
                kept.atlas != p.atlas_epoch) {
                kept.layout = n.text_layout;
                kept.place = place;
                kept.first = first;
                kept.end = end;
                kept.atlas = p.atlas_epoch;
                kept.quads.clear();
                p.placed.clear();
                const std::string_view source = ed ? std::string_view(shown)
                                                    : (n.text ? std::string_view(n.text->text) : std::string_view());
                text::place_lines(*tree.text, source, layout, request_of(n, scale), first, end, p.placed);
                const float margin = std::max(layout.size, 1.0f);
                for (const auto& g : p.placed) {
                    // A line longer than the view shows only its glyphs in view.
                    if (g.x + g.advance < lo_shown.x - margin || g.x > hi_shown.x + margin) continue;
                    const detail::AtlasGlyph* ag =
                        p.atlas->glyph(tree.text->fonts(), g.font, g.glyph, layout.size, layout.weight);
                    if (!ag) continue;
                    UiQuad q = base;
                    q.kind = ag->color ? 4 : 2;
                    const glm::vec2 lo =
                        origin + glm::vec2(std::round(g.x) + ag->left, std::round(g.baseline) - ag->top);
                    rect(q, lo, lo + glm::vec2(ag->width, ag->height), 0);
                    // In texels: the atlas may grow before the frame is drawn.
                    set4(q.uv, static_cast<float>(ag->x), static_cast<float>(ag->y),
                         static_cast<float>(ag->x + ag->width), static_cast<float>(ag->y + ag->height));
                    std::copy(fill, fill + 4, q.fill);
                    if (ag->color) set4(q.fill, 1, 1, 1, fill[3]); // its own colours, the text's opacity
                    kept.quads.push_back(q);
                }
                // A glyph new to a full atlas starts the atlas over next frame: not kept then.
                if (p.atlas->full()) kept.layout.reset();
                p.work.made += kept.quads.size();
            }
            if (!kept.quads.empty()) {
                if (out.runs.empty()) out.runs.push_back({static_cast<std::uint32_t>(out.quads.size()), 0, 0});
                out.quads.insert(out.quads.end(), kept.quads.begin(), kept.quads.end());
                out.runs.back().count += static_cast<std::uint32_t>(kept.quads.size());
                p.work.glyphs += kept.quads.size();
            }
        }

        // The composition is underlined where it sits, at the caret.
        if (ed && !ed->preedit.empty() && !ed->mask) {
            const std::size_t from = std::min(ed->caret, shown_bytes);
            const auto ca = text::TextSystem::caret_at(layout, from, shown_bytes);
            const auto cb =
                text::TextSystem::caret_at(layout, std::min(from + ed->preedit.size(), shown_bytes), shown_bytes);
            if (ca.line == cb.line && cb.x > ca.x) {
                const auto& line = layout.lines[ca.line];
                const float y = line.baseline + std::max(layout.size * 0.08f, 1.0f);
                UiQuad q = base;
                q.kind = 0;
                rect(q, origin + glm::vec2(ca.x, y),
                     origin + glm::vec2(cb.x, y + std::max(n.cursor.width * scale * 0.5f, 1.0f)), 0);
                set4(q.radii, 0, 0, 0, 0);
                set4(q.border, 0, 0, 0, 0);
                linear(n.cursor.composition, q.fill);
                linear(n.cursor.composition, q.edge);
                push(q, 0);
            }
        }

        if (focused && caret_visible && !ed->read_only) {
            const std::size_t at = ed->empty() ? 0 : ed->display_byte(ed->caret);
            const auto cc = text::TextSystem::caret_at(layout, at, ed->empty() ? 0 : shown_bytes);
            UiQuad q = base;
            q.kind = 0;
            const float w = std::max(n.cursor.width * scale, 1.0f);
            rect(q, origin + glm::vec2(cc.x, cc.top), origin + glm::vec2(cc.x + w, cc.top + cc.height), 0);
            set4(q.radii, 0, 0, 0, 0);
            set4(q.border, 0, 0, 0, 0);
            linear(n.cursor.caret, q.fill);
            linear(n.cursor.caret, q.edge);
            push(q, 0);
        }
    }
    // Texts this camera drew before and not now are gone or hidden: their quads go.
    std::erase_if(p.kept_texts,
                  [&](const auto& entry) { return entry.second.camera == camera.index && entry.second.seen != stamp; });
}

void UiPainter::Parts::write(const UiDrawList& list, glm::ivec2 target) {
    quads.write(list.quads.data(), list.quads.size() * sizeof(UiQuad));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(program.id());
    glUniform2f(target_size, static_cast<float>(target.x), static_cast<float>(target.y));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, atlas->color_texture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas->alpha_texture());
}

void UiPainter::Parts::draw_runs(const UiDrawList& list) const {
    for (const auto& run : list.runs) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, images[run.image < images.size() ? run.image : 0].id());
        quads.draw(static_cast<GLsizei>(run.first), static_cast<GLsizei>(run.count));
    }
}

void UiPainter::Parts::finish() const {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void UiPainter::draw(const UiDrawList& list, glm::ivec2 target) {
    Parts& p = *parts_;
    if (list.quads.empty()) return;
    p.write(list, target);
    p.draw_runs(list);
    p.finish();
}

void UiPainter::paint(const UiTree& tree, CameraId camera, ViewContext& view) {
    Parts& p = *parts_;
    record(tree, camera, p.scratch);
    // Nothing drawn leaves what lies over the picture as it is.
    if (p.scratch.quads.empty()) return;
    const glm::ivec2 target{view.target_width, view.target_height};
    Parts::Painted& last = p.painted[camera.index];
    const std::uint64_t was = last.drawing;
    const bool comparable = was != 0 && last.target == target && last.atlas == p.atlas_epoch;
    std::vector<Viewport>& changed = p.changed;
    changed.clear();
    if (comparable) differences(last.list, p.scratch, target, changed);
    if (!comparable || !changed.empty()) {
        last.list = p.scratch;
        last.target = target;
        last.atlas = p.atlas_epoch;
        last.drawing = view.new_overlay_drawing();
    }
    const std::uint64_t held = view.draw_overlay(last.drawing);
    p.reaches.clear();
    for (const UiQuad& q : p.scratch.quads) p.reaches.push_back(reach(q, target));
    view.overlay_reach(p.reaches);
    glViewport(0, 0, target.x, target.y);
    if (held == last.drawing) return; // the overlay holds this drawing already
    // A frame that draws what the last one did but for a few quads (the scene behind moving, a
    // caret blinking, a glow pulsing) finds the last one over the picture: only where they differ
    // is cleared and drawn again. Any other drawing found there is cleared whole.
    long long area = 0;
    for (const Viewport& box : changed) area += static_cast<long long>(box.width) * box.height;
    const bool in_part = held == was && comparable && area * 2 < static_cast<long long>(target.x) * target.y;
    if (held != 0 && !in_part) changed.assign(1, Viewport{0, 0, target.x, target.y});
    p.write(p.scratch, target);
    if (held == 0) {
        p.draw_runs(p.scratch);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        for (const Viewport& box : changed) {
            glScissor(box.x, target.y - (box.y + box.height), box.width, box.height);
            glClear(GL_COLOR_BUFFER_BIT);
            p.draw_runs(p.scratch);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    p.finish();
}

void add_ui_pass(Renderer& renderer, UiPainter& painter, const UiTree& tree,
                 std::function<std::optional<CameraId>(const CameraView&)> which) {
    renderer.add_view_pass(
        PassPhase::overlay, "ui",
        [&painter, &tree, which = std::move(which)](ViewContext& view) {
            if (const auto cam = which(view.camera)) painter.paint(tree, *cam, view);
        },
        {}, PassTarget::own);
}

} // namespace engine::ui
