// Line-break opportunities and word boundaries on ICU's break iterators, read straight from UTF-8
// through UText, so the offsets they return are byte offsets.
#include <engine/unicode.hpp>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>

namespace engine::unicode {

namespace {

struct UTextCloser {
    void operator()(UText* t) const { utext_close(t); }
};

// A UTF-8 UText over the bytes, valid while they are.
std::unique_ptr<UText, UTextCloser> open_utf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    UText* t = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    return std::unique_ptr<UText, UTextCloser>(t);
}

std::unique_ptr<icu::BreakIterator> make(icu::BreakIterator* (*create)(const icu::Locale&, UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(create(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    return it;
}

} // namespace

struct LineBreaker::Impl {
    std::unique_ptr<icu::BreakIterator> line = make(&icu::BreakIterator::createLineInstance);
};

LineBreaker::LineBreaker() : impl_(std::make_unique<Impl>()) {}
LineBreaker::~LineBreaker() = default;

void LineBreaker::breaks(std::string_view text, std::vector<std::size_t>& out) {
    out.clear();
    if (text.empty()) return;
    auto ut = open_utf8(text);
    if (!impl_->line || !ut) {
        out.push_back(text.size()); // no ICU data: one unbreakable run, which wrapping still splits
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    impl_->line->setText(ut.get(), status);
    if (U_FAILURE(status)) {
        out.push_back(text.size());
        return;
    }
    for (int32_t b = impl_->line->next(); b != icu::BreakIterator::DONE; b = impl_->line->next())
        if (b > 0) out.push_back(std::min(static_cast<std::size_t>(b), text.size()));
    if (out.empty() || out.back() != text.size()) out.push_back(text.size());
    // Leaves ICU holding no pointer into bytes that may go away.
    impl_->line->setText(icu::UnicodeString());
}

std::vector<std::size_t> line_breaks(std::string_view text) {
    LineBreaker breaker;
    std::vector<std::size_t> out;
    breaker.breaks(text, out);
    return out;
}

namespace {
// The grapheme boundary after (forward) or before `at`, or the text's end or start.
std::size_t grapheme_boundary(std::string_view text, std::size_t at, bool forward) {
    at = std::min(at, text.size());
    if (forward ? at == text.size() : at == 0) return at;
    auto characters = make(&icu::BreakIterator::createCharacterInstance);
    auto ut = open_utf8(text);
    if (!characters || !ut) return forward ? text.size() : 0;
    UErrorCode status = U_ZERO_ERROR;
    characters->setText(ut.get(), status);
    if (U_FAILURE(status)) return forward ? text.size() : 0;
    const int32_t b = forward ? characters->following(static_cast<int32_t>(at))
                              : characters->preceding(static_cast<int32_t>(at));
    if (b == icu::BreakIterator::DONE) return forward ? text.size() : 0;
    return std::min(static_cast<std::size_t>(b), text.size());
}
} // namespace

std::size_t next_grapheme(std::string_view text, std::size_t at) { return grapheme_boundary(text, at, true); }
std::size_t previous_grapheme(std::string_view text, std::size_t at) { return grapheme_boundary(text, at, false); }

std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (text.empty()) return {0, 0};
    auto words = make(&icu::BreakIterator::createWordInstance);
    auto ut = open_utf8(text);
    if (!words || !ut) return {at, at};
    UErrorCode status = U_ZERO_ERROR;
    words->setText(ut.get(), status);
    if (U_FAILURE(status)) return {at, at};
    // At the end, the word that ends there.
    const auto probe = static_cast<int32_t>(at == text.size() ? at - 1 : at);
    int32_t end = words->following(probe);
    int32_t start = words->preceding(end);
    if (end == icu::BreakIterator::DONE) end = static_cast<int32_t>(text.size());
    if (start == icu::BreakIterator::DONE) start = 0;
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}

} // namespace engine::unicode
