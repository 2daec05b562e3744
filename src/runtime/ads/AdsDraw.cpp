// How the ads look: a banner strip and the full-screen house ad with its badge, countdown, progress bar
// and close control, all as overlay rectangles. Digits and the few letters come from a tiny built-in
// bitmap font, so the ad layer needs no font file or text renderer.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "runtime/ads/Ads.h"
#include "runtime/render/Overlay.h"

namespace lt {

namespace {

constexpr std::string_view kGlyphs = "0123456789XAD";
// 3 × 5 cells per glyph, rows top to bottom, bit 2 = left column.
constexpr std::array<std::array<uint8_t, 5>, 13> kGlyphRows{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {5, 5, 2, 5, 5}, {2, 5, 7, 5, 5}, {6, 5, 5, 5, 6},
}};
constexpr int kCell = 4;                 // texels per font cell
constexpr int kStride = 4 * kCell;       // a glyph and one empty column, so filtering never bleeds
constexpr int kAtlasH = 5 * kCell;

std::shared_ptr<const Texture> makeGlyphAtlas() {
    auto t = std::make_shared<Texture>();
    t->width = kStride * static_cast<int>(kGlyphs.size());
    t->height = kAtlasH;
    t->pixels.assign(static_cast<size_t>(t->width * t->height * 4), 0);
    for (size_t g = 0; g < kGlyphs.size(); ++g)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (!(kGlyphRows[g][static_cast<size_t>(row)] & (4 >> col))) continue;
                for (int y = row * kCell; y < (row + 1) * kCell; ++y)
                    for (int x = col * kCell; x < (col + 1) * kCell; ++x) {
                        const size_t i = static_cast<size_t>((y * t->width + static_cast<int>(g) * kStride + x) * 4);
                        t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = t->pixels[i + 3] = 255;
                    }
            }
    return t;
}

void fill(OverlayQueue& q, Vec2 min, Vec2 max, Color color) { q.push({min, max, color, nullptr}); }

/// Text of kGlyphs characters, `height` pixels tall, from its lower-left corner.
void text(OverlayQueue& q, const std::shared_ptr<const Texture>& font, std::string_view s, Vec2 origin, float height, Color color) {
    const float w = height * 3 / 5, advance = height * 4 / 5;
    const float atlasW = static_cast<float>(kStride * kGlyphs.size());
    for (char c : s) {
        const size_t g = kGlyphs.find(c);
        if (g != std::string_view::npos) {
            const float u0 = static_cast<float>(g * kStride) / atlasW;
            const float u1 = (static_cast<float>(g * kStride) + 3 * kCell) / atlasW;
            q.push({origin, origin + Vec2(w, height), color, font, {u0, 0}, {u1, 1}});
        }
        origin.x += advance;
    }
}

float textWidth(std::string_view s, float height) { return s.empty() ? 0 : height * (4.0f * s.size() - 1) / 5; }

void centredText(OverlayQueue& q, const std::shared_ptr<const Texture>& font, std::string_view s, const AdRect& box, float height, Color color) {
    const Vec2 c = box.center();
    text(q, font, s, {c.x - textWidth(s, height) / 2, c.y - height / 2}, height, color);
}

const Color kWhite{1, 1, 1, 1};
const Color kShade{0, 0, 0, 0.55f};

}  // namespace

float Ads::density() const { return std::max(1.0f, static_cast<float>(std::min(m_screenW, m_screenH)) / 360.0f); }

AdRect Ads::bannerRect(const BannerView& banner) const {
    const float d = density();
    const float w = std::min(static_cast<float>(m_screenW), banner.size().width * d);
    const float h = banner.size().height * d;
    const float x = (static_cast<float>(m_screenW) - w) / 2;
    const float y = banner.position() == AdPosition::Top ? static_cast<float>(m_screenH) - h : 0;
    return {{x, y}, {x + w, y + h}};
}

AdRect Ads::cornerSlot() const {
    // 44 units square, 12 units in from the top-right corner: big enough for a thumb.
    const float d = density();
    const Vec2 max{static_cast<float>(m_screenW) - 12 * d, static_cast<float>(m_screenH) - 12 * d};
    return AdRect{max - Vec2(44 * d), max};
}

std::optional<AdRect> Ads::closeControl() const {
    if (!closable()) return std::nullopt;
    return cornerSlot();
}

void Ads::drawOverlay(OverlayQueue& q) const {
    if (!m_glyphs) m_glyphs = makeGlyphAtlas();
    const float d = density();
    for (const auto& weak : m_objects) {
        const auto ad = weak.lock();
        if (!ad || ad->m_format != AdFormat::Banner || !static_cast<const BannerView&>(*ad).visible()) continue;
        const AdRect r = bannerRect(static_cast<const BannerView&>(*ad));
        const AdAnswer& look = ad->m_answer;
        fill(q, r.min, r.max, look.background);
        fill(q, r.min, {r.min.x + 6 * d, r.max.y}, look.accent);
        fill(q, {r.min.x + 50 * d, r.min.y + 28 * d}, {r.max.x - 40 * d, r.min.y + 36 * d}, kWhite);
        fill(q, {r.min.x + 50 * d, r.min.y + 14 * d}, {r.max.x - 90 * d, r.min.y + 20 * d}, look.accent);
        text(q, m_glyphs, "AD", {r.min.x + 16 * d, r.min.y + 18 * d}, 14 * d, look.accent);
    }
    if (!m_showing) return;

    const AdAnswer& look = m_showing->ad->m_answer;
    const float W = static_cast<float>(m_screenW), H = static_cast<float>(m_screenH);
    fill(q, {0, 0}, {W, H}, look.background);
    // The card: a picture panel and two headline bars.
    const Vec2 cardMin{W * 0.15f, H * 0.2f}, cardMax{W * 0.85f, H * 0.8f};
    fill(q, cardMin, cardMax, look.accent);
    fill(q, {cardMin.x + 24 * d, cardMin.y + 24 * d}, {cardMax.x - 24 * d, cardMin.y + 40 * d}, kWhite);
    fill(q, {cardMin.x + 24 * d, cardMin.y + 52 * d}, {cardMax.x - 120 * d, cardMin.y + 64 * d}, kShade);
    // The badge, top left.
    const AdRect badge{{12 * d, H - 40 * d}, {52 * d, H - 12 * d}};
    fill(q, badge.min, badge.max, kShade);
    centredText(q, m_glyphs, "AD", badge, 16 * d, kWhite);
    // Progress of the countdown along the bottom edge.
    if (m_showing->total > 0) {
        const float done = std::clamp(1 - m_showing->countdown / m_showing->total, 0.0f, 1.0f);
        fill(q, {0, 0}, {W * done, 6 * d}, look.accent);
    }
    // The close control, and the seconds left beside it (interstitials: in its place until it appears).
    const AdRect slot = cornerSlot();
    const Vec2 shift{slot.max.x - slot.min.x + 12 * d, 0};
    const auto close = closeControl();
    if (close) {
        fill(q, close->min, close->max, kShade);
        centredText(q, m_glyphs, "X", *close, 20 * d, kWhite);
    }
    if (countdownLeft() > 0) {
        const AdRect counter = close ? AdRect{slot.min - shift, slot.max - shift} : slot;
        fill(q, counter.min, counter.max, kShade);
        centredText(q, m_glyphs, std::to_string(static_cast<int>(std::ceil(countdownLeft()))), counter, 20 * d, kWhite);
    }
}

}  // namespace lt
