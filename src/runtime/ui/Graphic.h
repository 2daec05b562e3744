#pragma once
// What the UI draws: pictures (Image, optionally with a Sprite from a PNG) and text labels (Text,
// rasterised with SDL2_ttf into a texture whenever its text, size, wrap width or alignment changes).
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Describe.h"

namespace lt {

/// A picture for the UI: a PNG under assets/ (written in level data as its path, "ui/axe.png").
struct Sprite {
    std::shared_ptr<Texture> texture;
    std::string path;
};

template <>
struct AssetTraits<Sprite> {
    static constexpr const char* kind = "sprite";
    static std::shared_ptr<Sprite> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema() { return {{"type", "string"}, {"description", "a PNG under assets/"}}; }
};

/// A rectangle filled with a colour, or a sprite tinted by it.
class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;  ///< none: a plain rectangle of `color`
    Color color{1, 1, 1, 1};         ///< fill, or tint of the sprite
    bool raycastTarget = true;       ///< takes touches: a control below it gets none there

    static void describe(Describe<Image>& d) {
        d.doc("Draws its rect as a colour or a tinted sprite.");
        d.field("sprite", &Image::sprite, "PNG under assets/, or null for a plain colour (null)");
        d.field("color", &Image::color, "fill or tint ([1, 1, 1, 1])");
        d.field("raycastTarget", &Image::raycastTarget, "blocks touches to controls below it (true)");
    }
};

/// Where text sits in its rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<const char*, int> values[] = {
        {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
        {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}};
};

/// A text label (UTF-8, wrapped at its rect's width, DejaVu Sans).
class Text : public Component {
public:
    std::string text;
    int fontSize = 32;                           ///< canvas units
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;                  ///< labels let touches through unless asked

    /// The rasterised label (null while the text is empty or before it was first drawn).
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    /// How often the label was rasterised (each change of text, size, wrap width or alignment).
    int rasterisations() const { return m_rasterisations; }

    static void describe(Describe<Text>& d) {
        d.doc("A text label drawn in its rect.");
        d.field("text", &Text::text, "UTF-8 text; \\n breaks lines (\"\")");
        d.field("fontSize", &Text::fontSize, "glyph size in canvas units (32)");
        d.field("color", &Text::color, "text colour ([1, 1, 1, 1])");
        d.field("alignment", &Text::alignment, "UpperLeft … LowerRight (MiddleCenter)");
        d.field("raycastTarget", &Text::raycastTarget, "blocks touches to controls below it (false)");
    }

private:
    friend class UiSystem;
    std::shared_ptr<Texture> m_texture;
    std::string m_rasterText;
    int m_rasterPixels = 0;
    int m_rasterWrap = 0;
    int m_rasterAlign = -1;
    int m_rasterisations = 0;
};

}  // namespace lt
