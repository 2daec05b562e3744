#pragma once
// The UI service: lays out the canvases, routes fingers to controls (as an input stage, so pointer
// events are dispatched at the start of the frame), lets scripts press controls by object, and draws
// every visible Image and Text into the overlay queue in its render hook.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Service.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"

namespace lt {

class Engine;
class Control;
class Image;
class ModalPanel;
class Text;
class OverlayQueue;
struct Pointer;

class UiSystem final : public Service, public InputStage, public ControlDriver {
public:
    /// Registers itself with `input` as a stage and as the control driver.
    UiSystem(Engine& engine, Input& input);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Canvases register while active and enabled.
    void add(Canvas& c);
    void remove(Canvas& c);

    /// The rect of a UI object in window pixels; false when it is hidden or not on an active canvas.
    bool screenRect(const GameObject& object, UiRect& out);
    /// The control that captured a finger, or nullptr (none, or the finger is on no control).
    Control* captureOf(int fingerId) const;
    /// The part of the window the canvases lay out in: all of it, less the strips along its edges
    /// that the input service reports as covered (a banner ad), window pixels.
    UiRect canvasArea() const { return safeArea(); }
    /// The full-screen panel on top (see ModalPanel.h), or nullptr when none is shown.
    ModalPanel* openPanel() const;
    /// The control a finger going down at `position` (window pixels, y up) would reach, as laid out
    /// in the last frame; nullptr where no control is, or where a picture on top takes the finger.
    Control* controlAt(Vec2 position) const { return hit(position); }

    // InputStage
    void afterEvents(Input& input, float dt) override;
    // ControlDriver
    int press(GameObject& object, std::string& error) override;
    bool holdJoystick(Vec2 deflection, bool release, std::string& error) override;
    bool canvasToScreen(Vec2 canvas, Vec2& screen, std::string& error) override;

    // Service
    void render() override;
    void sceneUnloaded() override;

private:
    struct Node {
        GameObject* object;
        UiRect rect;          // window pixels
        Vec2 pixelsPerUnit;   // window pixels per canvas unit at this node
        Image* image;
        Text* text;
        Control* control;
        ModalPanel* panel;
        size_t end = 0;       // one past the last node of its subtree (before the panels are arranged)
    };
    struct Capture {
        int fingerId;
        Ref<Component> control;  // none: the finger went down on no control
    };

    void layout();
    UiRect safeArea() const;
    void layoutNode(GameObject& o, UiRect parentUnits, Vec2 offset, Vec2 scale, bool root);
    /// Finds the full-screen panels shown, keeps them in the order they were shown, and moves the one
    /// on top to the end of the draw order (the covered ones leave it).
    void arrangePanels();
    /// The node lies beneath the open panel, where no finger reaches.
    bool behindOpenPanel(size_t node) const { return m_openBegin != kNone && node < m_openBegin; }
    Control* hit(Vec2 position) const;
    const Node* nodeOf(const GameObject& o) const;
    Pointer pointerFor(const Control& c, int fingerId, Vec2 position) const;
    void draw(OverlayQueue& queue);
    void drawText(OverlayQueue& queue, const Node& n, Text& t);
    int scriptFinger();
    struct Fonts;

    Engine& m_engine;
    Input& m_input;
    std::vector<Canvas*> m_canvases;
    std::vector<Node> m_nodes;  // this frame's layout in draw order (back to front)
    std::unordered_map<const GameObject*, size_t> m_nodeIndex;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<Ref<Component>> m_panels;  // full-screen panels shown, in the order they were shown
    size_t m_openBegin = kNone;            // the open panel's first node in m_nodes
    std::vector<Capture> m_captures;
    std::unordered_map<int, Ref<Component>> m_forced;  // scripted fingers and the control they press
    int m_nextScriptFinger = 1000;
    int m_joystickFinger = -1;
    std::unique_ptr<Fonts> m_fonts;
};

}  // namespace lt
