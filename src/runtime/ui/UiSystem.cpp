/*
 * Flattens the active canvases into m_nodes, a list in draw order that hit testing, finger routing
 * and drawing share. layout() rebuilds it: layoutNode appends each object before its children,
 * then arrangePanels moves the open panel to the end and drops covered ones. afterEvents lays out,
 * routes touches through m_captures and then runs whileHeld; render lays out again and queues the
 * overlay items. Scripted presses queue ordinary fingers whose target waits in m_forced, so that
 * routing skips the hit test. Pointers to nodes hold only until the next layout.
 */
#include "runtime/ui/UiSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/render/Overlay.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"

namespace lt {

/// DejaVu Sans opened once per pixel size.
struct UiSystem::Fonts {
    bool ready = false;
    // Limits the log to the first failure, whatever the size, since drawText asks again on each
    // draw.
    bool reported = false;
    std::map<int, TTF_Font*> bySize;

    Fonts() { ready = TTF_Init() == 0; }
    ~Fonts() {
        // Fonts have to be closed before TTF_Quit shuts the library down.
        for (auto& [size, font] : bySize) TTF_CloseFont(font);
        if (ready) TTF_Quit();
    }
    TTF_Font* get(int pixels) {
        if (auto it = bySize.find(pixels); it != bySize.end()) return it->second;
        // A failed size is not entered in bySize, so the next call tries to open it again.
        TTF_Font* f = ready ? TTF_OpenFont(LT_FONT_FILE, pixels) : nullptr;
        if (!f) {
            if (!reported) Log::error(std::string("ui: cannot open the font ") + LT_FONT_FILE + ": " + TTF_GetError());
            reported = true;
            return nullptr;
        }
        bySize.emplace(pixels, f);
        return f;
    }
};

UiSystem::UiSystem(Engine& engine, Input& input) : m_engine(engine), m_input(input), m_fonts(std::make_unique<Fonts>()) {
    m_input.addStage(this);
    m_input.setControlDriver(this);
}

UiSystem::~UiSystem() {
    m_input.removeStage(this);
    // Clears the driver only if it is still this one, so that a driver set later stays in place.
    if (m_input.controlDriver() == this) m_input.setControlDriver(nullptr);
}

void UiSystem::add(Canvas& c) {
    // A canvas is listed once. The list holds plain pointers, so a canvas must be removed before
    // it is destroyed.
    if (std::find(m_canvases.begin(), m_canvases.end(), &c) == m_canvases.end()) m_canvases.push_back(&c);
}

void UiSystem::remove(Canvas& c) { std::erase(m_canvases, &c); }

void UiSystem::sceneUnloaded() {
    // Nodes point straight at scene objects and must not outlive them.
    m_nodes.clear();
    m_nodeIndex.clear();
    m_panels.clear();
    m_openBegin = kNone;
    // Gives back the pause a shown panel may have asked for; no later layout would find that panel
    // to do it.
    m_engine.holdPause(this, false);
    m_forced.clear();
    m_joystickFinger = -1;
}

// --- Layout ----------------------------------------------------------------------------------------

void UiSystem::layout() {
    m_nodes.clear();
    m_nodeIndex.clear();
    // Sorts a copy, so m_canvases keeps its order of registration. The stable sort draws canvases
    // of equal sortingOrder in that order, and a higher sortingOrder later, thus on top.
    std::vector<Canvas*> order = m_canvases;
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const UiRect area = safeArea();
    const int w = static_cast<int>(std::lround(area.size().x));
    const int h = static_cast<int>(std::lround(area.size().y));
    for (Canvas* c : order) {
        GameObject& o = c->gameObject();
        // A canvas inside another canvas is laid out as part of the outer one.
        Transform* parent = o.transform().parent();
        if (!c->isActiveAndEnabled() || (parent && parent->gameObject().getComponentInParent<Canvas>())) continue;
        const float s = c->scaleFactor(w, h);
        // The root rect in canvas units: an area of 1600 x 900 px at scale 2 gives 800 x 450.
        // layoutNode maps it back to pixels from area.min.
        const UiRect units{{0, 0}, {static_cast<float>(w) / s, static_cast<float>(h) / s}};
        layoutNode(o, units, area.min, Vec2{s}, true);
    }
    arrangePanels();
}

void UiSystem::arrangePanels() {
    m_openBegin = kNone;
    const Vec2 window{static_cast<float>(m_input.screenWidth()), static_cast<float>(m_input.screenHeight())};
    // The panels shown now, outermost ones only, in draw order.
    std::vector<size_t> shown;
    // Jumping to n.end skips the whole subtree of a shown panel, which is what makes a panel
    // inside it part of the outer one. Below a panel that is not shown the search goes on.
    for (size_t i = 0; i < m_nodes.size();) {
        const Node& n = m_nodes[i];
        const bool onWindow = n.rect.max.x > 0 && n.rect.max.y > 0 && n.rect.min.x < window.x && n.rect.min.y < window.y;
        if (n.panel && n.panel->enabled() && onWindow) {
            shown.push_back(i);
            i = n.end;
        } else {
            ++i;
        }
    }
    // Gives an index into m_nodes as laid out, so it must not be used once the list is rearranged
    // below.
    auto nodeOfPanel = [&](const Component* p) {
        for (size_t i : shown)
            if (m_nodes[i].panel == p) return i;
        return kNone;
    };
    // The panels that stay keep their order, so back() is the one shown last. A panel that was
    // hidden and returns is appended as new.
    std::erase_if(m_panels, [&](const Ref<Component>& p) { return !p || nodeOfPanel(p.get()) == kNone; });
    bool opened = false;
    // Of several panels that appear in the same layout, the last in draw order ends up open.
    for (size_t i : shown) {
        if (std::any_of(m_panels.begin(), m_panels.end(), [&](const Ref<Component>& p) { return p.get() == m_nodes[i].panel; }))
            continue;
        m_panels.push_back(Ref<Component>(m_nodes[i].panel));
        opened = true;
    }
    // What was under way goes no further beneath a panel that has just come up.
    if (opened) m_input.releaseFingers();
    const bool pause = std::any_of(m_panels.begin(), m_panels.end(),
                                   [](const Ref<Component>& p) { return static_cast<const ModalPanel*>(p.get())->pausesGame; });
    // Called on every layout, also with false, so the pause ends as soon as no shown panel wants
    // it.
    m_engine.holdPause(this, pause);
    if (m_panels.empty()) return;

    // The open panel draws last; covered panels are left out of the frame altogether.
    const size_t open = nodeOfPanel(m_panels.back().get());
    // Say there are ten nodes, with panel A at 2 to 4, panel B at 6 to 8, and B open. The loop
    // copies the nodes outside both panels, 0, 1, 5 and 9; m_openBegin becomes 4; then 6, 7 and 8
    // follow. A is gone from the list.
    std::vector<Node> arranged;
    arranged.reserve(m_nodes.size());
    size_t next = 0;
    for (size_t i : shown) {
        arranged.insert(arranged.end(), m_nodes.begin() + static_cast<std::ptrdiff_t>(next), m_nodes.begin() + static_cast<std::ptrdiff_t>(i));
        next = m_nodes[i].end;
    }
    arranged.insert(arranged.end(), m_nodes.begin() + static_cast<std::ptrdiff_t>(next), m_nodes.end());
    m_openBegin = arranged.size();
    arranged.insert(arranged.end(), m_nodes.begin() + static_cast<std::ptrdiff_t>(open), m_nodes.begin() + static_cast<std::ptrdiff_t>(m_nodes[open].end));
    m_nodes.swap(arranged);
    // Positions have changed, so the index is built anew. Objects of covered panels lose their
    // entry, and nodeOf gives null for them. The moved nodes keep the `end` of the old order,
    // which is no index into the new list.
    m_nodeIndex.clear();
    for (size_t i = 0; i < m_nodes.size(); ++i) m_nodeIndex[m_nodes[i].object] = i;
}

ModalPanel* UiSystem::openPanel() const {
    return m_panels.empty() ? nullptr : static_cast<ModalPanel*>(m_panels.back().get());
}

// The window less the strips along its edges that something else covers (a banner ad): a canvas
// scales to fit what is left, as it would on a screen of that shape, so that nothing of it lies
// under the strip. At most half the window goes to the strips.
UiRect UiSystem::safeArea() const {
    const float w = static_cast<float>(m_input.screenWidth());
    const float h = static_cast<float>(m_input.screenHeight());
    // Each strip is capped at a quarter of the height: in a window 1000 high, an inset of 300
    // counts as 250. y grows upwards, so the bottom strip raises min and the top one lowers max.
    const float top = std::min(m_input.screenInsetTop(), h * 0.25f);
    const float bottom = std::min(m_input.screenInsetBottom(), h * 0.25f);
    return {{0, bottom}, {w, h - top}};
}

// Each node lays its rect out in its parent's units; `offset` and `scale` map those units to window
// pixels. A rect scales about its pivot, and its children scale with it.
void UiSystem::layoutNode(GameObject& o, UiRect parentUnits, Vec2 offset, Vec2 scale, bool root) {
    // Leaves out the whole subtree, so objects in it have no node and are neither drawn nor hit.
    if (!o.activeInHierarchy()) return;
    UiRect own = parentUnits;
    auto* rt = root ? nullptr : o.getComponent<RectTransform>();
    if (rt) {
        // With a parent from 0 to 800, anchors 0.25 and 0.75, sizeDelta 20, pivot 0.5 and no
        // anchored offset: a0 = 200, a1 = 600, size = 420, pivotPoint = 400, and the rect runs
        // from 190 to 610.
        const Vec2 psize = parentUnits.size();
        const Vec2 a0 = parentUnits.min + rt->anchorMin * psize;
        const Vec2 a1 = parentUnits.min + rt->anchorMax * psize;
        const Vec2 size = (a1 - a0) + rt->sizeDelta;
        const Vec2 pivotPoint = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition();
        own.min = pivotPoint - rt->pivot * size;
        own.max = own.min + size;
        const Vec2 ls = Vec2(o.transform().localScale());
        // Keeps the pivot on the same pixel, and so has to use the scale from before the next
        // line. With scale 2, pivot 100 and local scale 0.5, offset grows by 100 and the pivot
        // stays at 100 + 1 * 100 = 200.
        offset += scale * pivotPoint * (Vec2{1} - ls);
        scale *= ls;
    }
    // A negative scale swaps the corners; the min and max below put them back in order.
    const Vec2 p0 = offset + scale * own.min;
    const Vec2 p1 = offset + scale * own.max;
    Node n{&o, UiRect{glm::min(p0, p1), glm::max(p0, p1)}, glm::abs(scale), o.getComponent<Image>(), o.getComponent<Text>(),
           o.getComponent<Control>(), o.getComponent<ModalPanel>()};
    // Must come before the children are visited: a slider sets the anchors of its fill and handle
    // here, and they take effect in this same pass.
    if (n.control && n.control->isActiveAndEnabled()) n.control->beforeLayout();
    // Kept as an index because the recursion may reallocate m_nodes. Once the children are in,
    // `end` is one past the last descendant, so [index, end) is the whole subtree.
    const size_t index = m_nodes.size();
    m_nodeIndex[&o] = index;
    m_nodes.push_back(n);
    for (Transform* child : o.transform().children()) layoutNode(child->gameObject(), own, offset, scale, false);
    m_nodes[index].end = m_nodes.size();
}

// Null for an object that is inactive, off the active canvases or inside a covered panel.
const UiSystem::Node* UiSystem::nodeOf(const GameObject& o) const {
    auto it = m_nodeIndex.find(&o);
    return it == m_nodeIndex.end() ? nullptr : &m_nodes[it->second];
}

bool UiSystem::screenRect(const GameObject& object, UiRect& out) {
    layout();
    const Node* n = nodeOf(object);
    if (!n) return false;
    out = n->rect;
    return true;
}

// The topmost node under the point that takes touches decides; the control is that node's own or the
// nearest one above it (a label or icon on a button presses the button).
Control* UiSystem::hit(Vec2 position) const {
    // Runs backwards through the draw order, so what is drawn last is tried first.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        // Beneath an open full-screen panel no finger lands on anything.
        if (behindOpenPanel(static_cast<size_t>(m_nodes.rend() - it) - 1)) return nullptr;
        const Node& n = *it;
        if (!n.rect.contains(position)) continue;
        // A control takes touches even without an image of its own. Nodes with nothing enabled
        // that takes them are passed over, and the search continues beneath.
        const bool takes = (n.image && n.image->enabled() && n.image->raycastTarget) ||
                           (n.text && n.text->enabled() && n.text->raycastTarget) || (n.control && n.control->enabled());
        if (!takes) continue;
        // A control on the canvas object itself still counts, as it is tested before the break;
        // nothing above that canvas does.
        for (Transform* t = &n.object->transform(); t; t = t->parent()) {
            if (auto* c = t->gameObject().getComponent<Control>(); c && c->enabled()) return c;
            if (t->gameObject().getComponent<Canvas>()) break;
        }
        // A graphic without a control still stops the finger, so whatever lies beneath it is not
        // pressed.
        return nullptr;
    }
    return nullptr;
}

// A control without a node gets a Pointer with the default rect, so callers that care must check
// nodeOf themselves.
Pointer UiSystem::pointerFor(const Control& c, int fingerId, Vec2 position) const {
    Pointer p;
    p.fingerId = fingerId;
    p.position = position;
    if (const Node* n = nodeOf(c.gameObject())) {
        p.rect = n->rect;
        p.pixelsPerUnit = n->pixelsPerUnit;
    }
    return p;
}

Control* UiSystem::captureOf(int fingerId) const {
    for (const Capture& c : m_captures)
        if (c.fingerId == fingerId) return dynamic_cast<Control*>(c.control.get());
    return nullptr;
}

// --- Routing ---------------------------------------------------------------------------------------

void UiSystem::afterEvents(Input& input, float) {
    // Has to come first: the hit tests need this frame's rects, and a panel that has just come up
    // releases the fingers before the touches are read below.
    layout();
    auto captureIt = [&](int id) {
        return std::find_if(m_captures.begin(), m_captures.end(), [id](const Capture& c) { return c.fingerId == id; });
    };
    // Fingers the platform no longer reports (none should be) let go of their control silently.
    std::erase_if(m_captures, [&](const Capture& c) { return !input.findTouch(c.fingerId); });

    for (const Touch& t : input.touches()) {
        if (t.phase == TouchPhase::Began) {
            Control* c = nullptr;
            if (auto f = m_forced.find(t.fingerId); f != m_forced.end()) {
                // The scripted target is taken even if something else lies on top of it. If it has
                // gone since, the finger lands on nothing.
                c = dynamic_cast<Control*>(f->second.get());
                m_forced.erase(f);
            } else {
                c = hit(t.position);
            }
            // Captures a finger that hit nothing as well, with a null control: sliding onto a
            // button later does not press it.
            if (captureIt(t.fingerId) == m_captures.end()) m_captures.push_back({t.fingerId, Ref<Component>(c)});
            if (c && c->isActiveAndEnabled()) c->pointerDown(pointerFor(*c, t.fingerId, t.position), input);
            continue;
        }
        auto cap = captureIt(t.fingerId);
        if (cap == m_captures.end()) continue;
        auto* c = dynamic_cast<Control*>(cap->control.get());
        if (t.phase == TouchPhase::Moved && c && c->isActiveAndEnabled()) {
            c->pointerMove(pointerFor(*c, t.fingerId, t.position), input);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (c) {
                const Pointer p = pointerFor(*c, t.fingerId, t.position);
                // A click needs a real lift, an active control and a node. Without the nodeOf
                // test, a control in a covered panel would be judged by a default rect. The
                // pointer-up itself is sent in any case, so the control can forget the finger.
                const bool over = t.phase == TouchPhase::Ended && c->isActiveAndEnabled() && nodeOf(c->gameObject()) &&
                                  p.rect.contains(t.position);
                c->pointerUp(p, over, input);
            }
            m_captures.erase(cap);
        }
    }

    // A control hidden or switched off while held lets its fingers go (no click), so that the flags
    // its pointer-down set are cleared again; the fingers stay on nothing until they lift.
    for (Capture& cap : m_captures) {
        auto* c = dynamic_cast<Control*>(cap.control.get());
        if (!c || c->isActiveAndEnabled()) continue;
        // Dereferencing findTouch relies on the erase at the top, which dropped captures without a
        // touch. Only the control is reset: the entry stays, so the finger is not captured again.
        c->pointerUp(pointerFor(*c, cap.fingerId, input.findTouch(cap.fingerId)->position), false, input);
        cap.control.reset();
    }
    // Forgets the scripted thumb once it is neither down nor still waiting in m_forced to go down.
    if (m_joystickFinger >= 0 && !input.findRawTouch(m_joystickFinger) && !m_forced.count(m_joystickFinger)) m_joystickFinger = -1;
    // A scripted press whose finger the game never saw (it went down while touches were blocked).
    std::erase_if(m_forced, [&](const auto& f) { return input.findRawTouch(f.first) && !input.findTouch(f.first); });

    // Collects each control once, so two fingers on one button run whileHeld a single time. held()
    // leaves out controls that refused their finger.
    std::vector<Control*> held;
    for (const Capture& cap : m_captures) {
        auto* c = dynamic_cast<Control*>(cap.control.get());
        if (c && c->held() && std::find(held.begin(), held.end(), c) == held.end()) held.push_back(c);
    }
    for (Control* c : held) c->whileHeld(input);
}

// --- Scripted presses ------------------------------------------------------------------------------

// Scripted fingers count up from 1000, skipping ids a script's own fingers hold.
int UiSystem::scriptFinger() {
    while (m_input.findRawTouch(m_nextScriptFinger) || m_forced.count(m_nextScriptFinger)) ++m_nextScriptFinger;
    // The counter moves on, so an id is not handed out again after its finger lifts.
    return m_nextScriptFinger++;
}

// Returns the id of the new finger, or -1 with `error` set. The press is only queued: pointerDown
// runs when afterEvents meets the touch, and nothing here lifts the finger.
int UiSystem::press(GameObject& object, std::string& error) {
    auto* c = object.getComponent<Control>();
    if (!c) {
        error = "\"" + object.name() + "\" has no Button, Slider or Joystick";
        return -1;
    }
    layout();
    const Node* n = nodeOf(object);
    if (!n || !c->isActiveAndEnabled()) {
        error = "\"" + object.name() + "\" is hidden, switched off or not on an active Canvas";
        return -1;
    }
    const int id = scriptFinger();
    // Ties the id to its control, so afterEvents does not depend on what hit() would find at the
    // centre.
    m_forced[id] = Ref<Component>(c);
    m_input.queueFingerDown(id, n->rect.center());
    return id;
}

// One scripted finger is kept across calls: the first puts it down, later ones move it, and
// `release` lifts it. Releasing when none is down also succeeds.
bool UiSystem::holdJoystick(Vec2 deflection, bool release, std::string& error) {
    if (release) {
        if (m_joystickFinger >= 0) m_input.queueFingerUp(m_joystickFinger);
        m_joystickFinger = -1;
        return true;
    }
    layout();
    const Node* found = nullptr;
    // Takes the first active joystick in draw order; one inside a covered panel is not in the
    // list.
    for (const Node& n : m_nodes)
        if (dynamic_cast<Joystick*>(n.control) && n.control->isActiveAndEnabled()) {
            found = &n;
            break;
        }
    if (!found) {
        error = "there is no active Joystick on a Canvas";
        return false;
    }
    auto* js = static_cast<Joystick*>(found->control);
    // The reverse of Joystick::follow: with the centre at 300, a width of 200 and handleRange 1, a
    // deflection of 0.5 gives 350, which follow reads back as 50 / 100 = 0.5.
    const Vec2 pos = found->rect.center() + deflection * found->rect.size() * 0.5f * js->handleRange;
    // A panel took the scripted thumb from the joystick: it lifts, and a new one goes down.
    const Touch* seen = m_joystickFinger >= 0 ? m_input.findTouch(m_joystickFinger) : nullptr;
    // The finger is still down in the raw list, but the game sees it as cancelled or not at all.
    // Dropping the id sends the code below into the branch that starts a new finger.
    if (m_joystickFinger >= 0 && m_input.findRawTouch(m_joystickFinger) && (!seen || seen->phase == TouchPhase::Canceled)) {
        m_input.queueFingerUp(m_joystickFinger);
        m_joystickFinger = -1;
    }
    if (m_joystickFinger < 0) {
        m_joystickFinger = scriptFinger();
        m_forced[m_joystickFinger] = Ref<Component>(js);
        m_input.queueFingerDown(m_joystickFinger, pos);
    } else {
        m_input.queueFingerMove(m_joystickFinger, pos);
    }
    return true;
}

// Uses the first active canvas in order of registration, not of sortingOrder. With area.min at (0,
// 50) and scale 2, the point (100, 100) lands on (200, 250).
bool UiSystem::canvasToScreen(Vec2 canvas, Vec2& screen, std::string& error) {
    for (Canvas* c : m_canvases)
        if (c->isActiveAndEnabled()) {
            const UiRect area = safeArea();
            screen = area.min + canvas * c->scaleFactor(static_cast<int>(std::lround(area.size().x)),
                                                         static_cast<int>(std::lround(area.size().y)));
            return true;
        }
    error = "there is no active Canvas";
    return false;
}

// --- Drawing ---------------------------------------------------------------------------------------

void UiSystem::render() {
    auto* overlay = m_engine.service<Overlay>();
    if (!overlay) return;
    // Laid out again so that whatever changed since afterEvents is drawn in its present place.
    layout();
    draw(overlay->queue());
}

void UiSystem::draw(OverlayQueue& queue) {
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& n = m_nodes[i];
        // The shade is queued just ahead of the open panel's first node, so it covers everything
        // before it and lies beneath the panel.
        if (const ModalPanel* panel = i == m_openBegin ? openPanel() : nullptr; panel && panel->shade.a > 0) {
            OverlayItem shade;
            shade.max = {static_cast<float>(m_input.screenWidth()), static_cast<float>(m_input.screenHeight())};
            shade.color = panel->shade;
            queue.push(shade);
        }
        if (n.image && n.image->enabled()) {
            Color color = n.image->color;
            // The tint multiplies each channel: an image alpha of 0.5 under a tint alpha of 0.5
            // draws at 0.25.
            if (auto* b = n.object->getComponent<Button>(); b && b->enabled()) {
                const Color tint = b->tint();
                color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
            }
            // An invisible image is not queued, yet it can still take touches, since hit() does
            // not look at colour.
            if (color.a > 0) {
                OverlayItem item;
                item.min = n.rect.min;
                item.max = n.rect.max;
                item.color = color;
                if (n.image->sprite) item.texture = n.image->sprite->texture;
                queue.push(item);
            }
        }
        // Queued after the image, so text on the same object appears over it.
        if (n.text && n.text->enabled()) drawText(queue, n, *n.text);
    }
}

void UiSystem::drawText(OverlayQueue& queue, const Node& n, Text& t) {
    // Dropping the texture means that text set later is rasterised anew.
    if (t.text.empty()) {
        t.m_texture.reset();
        t.m_rasterText.clear();
        return;
    }
    // Rasterised at window size, so glyphs are not stretched: fontSize 32 at 1.5 px per unit gives
    // 48. The lower bound of 1 keeps tiny scales from asking for size 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * n.pixelsPerUnit.y)));
    const int wrap = std::max(1, static_cast<int>(std::lround(n.rect.size().x)));
    const int align = static_cast<int>(t.alignment);
    // TextAnchor lists three columns per row: LowerCenter is 7, so column 1 and row 2.
    const int column = align % 3;
    const int row = align / 3;
    // Colour is not part of the test: glyphs are rendered white and tinted through item.color, so
    // a new colour needs no new raster.
    if (!t.m_texture || t.m_rasterText != t.text || t.m_rasterPixels != pixels || t.m_rasterWrap != wrap ||
        t.m_rasterAlign != align) {
        TTF_Font* font = m_fonts->get(pixels);
        // Nothing is drawn, and the m_raster fields stay as they were, so the next draw tries
        // again.
        if (!font) return;
        // The font is shared by all labels of this pixel size, so its alignment has to be set
        // before each rendering.
        TTF_SetFontWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT : column == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
        SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                               static_cast<Uint32>(wrap));
        SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (!rgba) return;
        // Reuses the label's texture object if there is one; raising its version below marks that
        // the pixels have changed.
        auto tex = t.m_texture ? t.m_texture : std::make_shared<Texture>();
        tex->width = rgba->w;
        tex->height = rgba->h;
        tex->pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
        const size_t row_bytes = static_cast<size_t>(rgba->w) * 4;
        // Copied row by row because a surface's pitch can be larger than width * 4, while
        // tex->pixels has no padding.
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        row_bytes, tex->pixels.data() + static_cast<size_t>(y) * row_bytes);
        SDL_FreeSurface(rgba);
        if (t.m_texture) ++tex->version;
        t.m_texture = tex;
        t.m_rasterText = t.text;
        t.m_rasterPixels = pixels;
        t.m_rasterWrap = wrap;
        t.m_rasterAlign = align;
        ++t.m_rasterisations;
    }
    const Vec2 size{static_cast<float>(t.m_texture->width), static_cast<float>(t.m_texture->height)};
    const float x = column == 0 ? n.rect.min.x : column == 1 ? n.rect.center().x - size.x * 0.5f : n.rect.max.x - size.x;
    // y grows upwards, so the top edge is found first: a label 40 high, centred in a rect from 100
    // to 200, has its top at 170 and its bottom at 130.
    const float top = row == 0 ? n.rect.max.y : row == 1 ? n.rect.center().y + size.y * 0.5f : n.rect.min.y + size.y;
    OverlayItem item;
    // Whole pixels keep the text sharp. max is taken from the rounded min, so the quad stays
    // exactly as large as the texture.
    item.min = glm::round(Vec2{x, top - size.y});
    item.max = item.min + size;
    item.color = t.color;
    item.texture = t.m_texture;
    queue.push(item);
}

}  // namespace lt
