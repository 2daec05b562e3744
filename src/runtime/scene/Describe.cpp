/*
 * Turns the level-data JSON of colours and layer masks into field values and supplies the matching
 * schemas. Each reader tries the accepted JSON forms in turn and reports bad input through the
 * ReadContext instead of throwing, so loading can go on and collect further errors. A rejected
 * colour leaves the field as it was.
 */
#include "runtime/scene/Describe.h"

#include <cstdio>

namespace lt {

void FieldTraits<Color>::read(const Json& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts at 255, so "#ff8000" gives (1, 0.502, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) {
            ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + jsonExcerpt(j));
            return;
        }
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // With three channels the fourth keeps its 1, which makes the colour opaque.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                detail::wrongType(ctx, "a colour [r, g, b] or [r, g, b, a] with channels 0–1", j);
                return;
            }
            if (!detail::fieldNumber(j[i])) {
                // Adds the index to the JSON pointer, so the error names the channel and not the
                // whole colour.
                ScopedPointer p(ctx, i);
                detail::numberOutOfRange(ctx, j[i]);
                return;
            }
            v[i] = j[i].get<float>();
        }
        c = {v[0], v[1], v[2], v[3]};
        return;
    }
    detail::wrongType(ctx, "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"", j);
}

Json FieldTraits<Color>::schema() {
    return {{"oneOf", Json::array({Json{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
                                   Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}})}};
}

void FieldTraits<LayerMask>::read(const Json& j, LayerMask& m, ReadContext& ctx) {
    // Adds one layer to `bits`. Numbers here are layer indices: [5] sets bit 5 (mask 32), while a
    // bare 5 is a mask with layers 0 and 2.
    auto one = [&](const Json& e, uint32_t& bits) {
        if (e.is_string()) {
            const int layer = Layers::nameToLayer(e.get<std::string>());
            if (layer < 0) {
                std::string valid;
                for (int i = 0; i < 32; ++i)
                    if (!Layers::layerToName(i).empty()) valid += (valid.empty() ? "" : ", ") + Layers::layerToName(i);
                ctx.error("unknown layer " + jsonExcerpt(e) + "; layers of the project: " + valid);
                return;
            }
            bits |= 1u << layer;
        } else if (e.is_number_integer() && (e.is_number_unsigned() ? e.get<uint64_t>() < 32 : e.get<int64_t>() >= 0 && e.get<int64_t>() < 32)) {
            bits |= 1u << e.get<int>();
        } else {
            detail::wrongType(ctx, "a layer name or number 0–31", e);
        }
    };
    if (j.is_number_integer()) {
        // A bare number is the mask itself, as written by tools (-1 = every layer).
        const int64_t v = j.is_number_unsigned() && j.get<uint64_t>() > 0xffffffffULL ? INT64_MAX : j.get<int64_t>();
        // Unsigned values above 32 bits were replaced by INT64_MAX so that they fail here;
        // converted directly, 18446744073709551615 would become -1 and select every layer.
        if (v < -1 || v > 0xffffffffLL) {
            ctx.error("a layer mask number must be -1 (all) or 0 to 4294967295, found " + jsonExcerpt(j));
            return;
        }
        m.bits = v == -1 ? 0xffffffffu : static_cast<uint32_t>(v);
        return;
    }
    uint32_t bits = 0;
    if (j.is_string()) {
        one(j, bits);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            ScopedPointer p(ctx, i);
            one(j[i], bits);
        }
    } else {
        detail::wrongType(ctx, "a layer mask: a number, a layer name or a list of layer names", j);
        return;
    }
    // Also reached after a bad entry: the mask then holds the layers that did resolve, or 0 if
    // none did.
    m.bits = bits;
}

// Layer names are not listed here, so only `read` detects an unknown one.
Json FieldTraits<LayerMask>::schema() {
    return {{"oneOf", Json::array({Json{{"type", "integer"}}, Json{{"type", "string"}},
                                   Json{{"type", "array"}, {"items", {{"type", {"string", "integer"}}}}}})}};
}

// Component references write this name, and fall back to it on reading when no "component" is
// given.
std::string componentTypeName(const ComponentType& t) { return t.name; }

}  // namespace lt
