/*
 * Loads a Sprite from a JSON string holding its path; a value of another type or a failed image
 * load gives null, and the sprite keeps both texture and path.
 */
#include "runtime/ui/Graphic.h"

#include "runtime/render/Image.h"

namespace lt {

std::shared_ptr<Sprite> AssetTraits<Sprite>::load(const Json& value, const std::string& assetsDir, std::string& error) {
    if (!value.is_string()) {
        error = "a sprite is the path of a PNG under assets/ (\"ui/axe.png\"), found " + value.dump();
        return nullptr;
    }
    auto texture = loadImage(assetsDir, value.get<std::string>(), error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->path = value.get<std::string>();
    return sprite;
}

}  // namespace lt
