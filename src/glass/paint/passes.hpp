#pragma once
// The glass painter's GL side: the programs of the shader file, one instance buffer for every
// view's quads, and per view a blur pyramid of what it drew so far, the layers painted over a
// gamma-space copy of it, and the result written back. Needs the renderer's GL context.
#include "glass/paint/quad.hpp"
#include "glass/paint/region.hpp"

#include <engine/expected.hpp>
#include <engine/render/renderer.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmor_client::glass::paint {

// One view's share of a frame's records.
struct ViewQuads {
    std::size_t first = 0, end = 0;
    GlassRegion region;
};

class GlassPasses {
public:
    // Compiles the full-screen programs of `shader` (each layer kind's program follows on its
    // first use); the error is one sentence. Separable: the layer kinds share one vertex stage.
    // With a cache, every program is read from it when it can be and kept in it when compiled.
    // `fullscreen_vertex`, when separable: the renderer's full-screen vertex stage, which the
    // full-screen passes then share instead of making their own (it must outlive the passes).
    static engine::expected<std::unique_ptr<GlassPasses>, std::string>
    create(std::string_view shader, bool separable = engine::separable_programs(),
           const engine::ProgramCache* cache = nullptr, const engine::Program* fullscreen_vertex = nullptr);
    ~GlassPasses();

    // Once per frame, before any view draws: every view's records in one buffer.
    void upload(std::span<const Quad> all);
    // Paints the view's records over its picture, within its region only.
    void draw(engine::ViewContext& view, std::span<const Quad> all, const ViewQuads& mine);
    // Makes the programs these records' layer kinds need and the view's backdrop texture, ahead of
    // the draw that needs them.
    void prepare(engine::ViewContext& view, std::span<const Quad> quads, const GlassRegion& region);
    // Once, the sentence saying that a layer kind's program did not compile; draw() has then
    // stopped painting.
    std::optional<std::string> take_error();

    // For measuring: called after each stage of draw() ("pyramid", "blur", "layers").
    using StageDone = std::function<void(std::string_view stage)>;
    void on_stage(StageDone done);

private:
    struct Parts;
    explicit GlassPasses(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// The shader file with `lines` put right after its version line; with_define puts one define there.
std::string with_lines(std::string_view shader, std::string_view lines);
std::string with_define(std::string_view shader, std::string_view define);

} // namespace velmor_client::glass::paint
