/*
 * Gives the bot senses that read the level and fingers that write only touches. Each frame starts
 * with beginFrame, which keeps the Input the finger methods queue into, lifts the taps of the
 * frame before and measures what the last look drag did to the view. Objects are looked up by id
 * on each call, so one that is missing gives a neutral answer instead of a stale pointer. Taps,
 * presses and holds all pass shownControl and then steady. The look finger lives across frames in
 * m_look and m_lastDrag and may need later beginFrame calls to finish lifting.
 */
#include "bot/Body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/ads/Ads.h"
#include "runtime/audio/Audio.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiSystem.h"

namespace lt::bot {

namespace {
// At the starting gain of 0.08 degrees a pixel this caps one frame's turn at 3.6 degrees.
constexpr float kMaxDragPixels = 45;  // a quick thumb: about 200 degrees a second at the default sensitivity
}  // namespace

// Sounds already in the play list are skipped by heard(), which counts from this mark on.
Body::Body(Engine& engine) : m_engine(engine) {
    if (const Audio* audio = engine.service<Audio>()) m_playsAtStart = audio->plays().size();
}

void Body::setPlayer(const std::string& bodyId, const std::string& eyesId) {
    m_bodyId = bodyId;
    m_eyesId = eyesId;
}

// Fingers that stay down have ids of their own (the thumb 700, the look 701 and 702 by turns, a
// hold 703); taps take 710-799 in turn, each lifting long before its id comes round again.
int Body::nextFinger() {
    const int id = m_nextFinger++;
    if (m_nextFinger > 799) m_nextFinger = 710;
    return id;
}

void Body::beginFrame(Input& input, float dt) {
    m_input = &input;
    ++m_frame;
    // Taps go up one frame after they went down, so press and lift never fall into the same frame.
    for (int f : m_lifts) input.queueFingerUp(f);
    m_lifts.clear();
    // How far the view turned for the last drag: the feel of the look, learnt as a thumb learns it.
    if (hasPlayer()) {
        const float y = yaw(), p = pitch();
        if (std::fabs(m_lastDrag.x) >= 3) {
            // wrap keeps a turn across the seam small: from 179 to -179 degrees is 2, not -358.
            // Drags under 3 pixels are left out because their quotient says little.
            const float g = wrap(y - m_lastYaw) / m_lastDrag.x;
            // Readings outside the plausible range are dropped and the rest are blended in: a gain
            // of 0.08 and a reading of 0.10 give 0.6 * 0.08 + 0.4 * 0.10 = 0.088.
            if (g > 0.005f && g < 2) m_gainX = 0.6f * m_gainX + 0.4f * g;
        }
        if (std::fabs(m_lastDrag.y) >= 3 && std::fabs(p) < 80) {
            // Pitch is positive downward and falls as the drag's y grows, hence the minus that
            // keeps the gain positive.
            const float g = -(p - m_lastPitch) / m_lastDrag.y;
            if (g > 0.005f && g < 2) m_gainY = 0.6f * m_gainY + 0.4f * g;
        }
        m_lastYaw = y;
        m_lastPitch = p;
    }
    // This must be taken before m_lastDrag is cleared: stopLooking below reads both to tell
    // whether a still frame has gone by.
    m_draggedLastFrame = m_lastDrag != Vec2{0};
    m_lastDrag = Vec2{0};
    // After more than 20 frames without a turn to make, the finger is lifted. One already waiting
    // to lift is tried again each frame.
    if (m_look.id >= 0 && (m_look.liftWanted || ++m_lookIdle > 20)) stopLooking();
}

// --- Senses ---------------------------------------------------------------------------------------

GameObject* Body::object(const std::string& id) const { return findLevelObject(m_engine.scene(), id); }

bool Body::visible(const std::string& id) const {
    const GameObject* o = object(id);
    return o && o->activeInHierarchy() && !o->destroyPending();
}

bool Body::hasPlayer() const { return object(m_bodyId) && object(m_eyesId); }

// Without a body the answer is the origin, which looks like a real place, so check hasPlayer()
// where the difference matters.
Vec3 Body::position() const {
    const GameObject* o = object(m_bodyId);
    return o ? o->transform().position() : Vec3{0};
}

Vec3 Body::feet() const { return position() - Vec3{0, 0.9f, 0}; }

Vec3 Body::eye() const {
    const GameObject* o = object(m_eyesId);
    return o ? o->transform().position() : position();
}

Vec3 Body::forward() const {
    const GameObject* o = object(m_eyesId);
    return o ? o->transform().forward() : Vec3{0, 0, 1};
}

// atan2 takes x before z so that +z is 0 degrees and +x is 90.
float Body::yaw() const {
    const Vec3 f = forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Rounding can push a unit vector's y just past 1, where asin gives NaN; the clamp prevents that.
float Body::pitch() const { return -glm::degrees(std::asin(std::clamp(forward().y, -1.0f, 1.0f))); }

GameObject* Body::lookingAt() const {
    Physics* physics = m_engine.service<Physics>();
    if (!physics || !hasPlayer()) return nullptr;
    RaycastHit hit;
    if (!physics->raycast(eye(), forward(), m_reach, m_viewLayers, hit)) return nullptr;
    return hit.object;
}

bool Body::looksAt(const GameObject& target) const {
    // Exactly that object: a cake lying in a drawer is not the drawer.
    return lookingAt() == &target;
}

// Whatever blocks the ray still counts as the target when it is its parent or child at any depth.
// Triggers never block. With no physics, or a point less than a millimetre off, the answer is
// true.
bool Body::canSee(Vec3 point, const GameObject* target) const {
    Physics* physics = m_engine.service<Physics>();
    if (!physics) return true;
    const Vec3 from = eye();
    const Vec3 d = point - from;
    const float len = glm::length(d);
    if (len < 1e-3f) return true;
    RaycastHit hit;
    if (!physics->raycast(from, d / len, len, m_viewLayers, hit, QueryTriggers::Ignore)) return true;
    if (!target || !hit.object) return false;
    return hit.object == target || hit.object->transform().isChildOf(target->transform()) ||
           target->transform().isChildOf(hit.object->transform());
}

bool Body::clearLine(Vec3 from, Vec3 to) const {
    Physics* physics = m_engine.service<Physics>();
    if (!physics) return true;
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len < 1e-3f) return true;
    RaycastHit hit;
    return !physics->raycast(from, d / len, len, m_viewLayers, hit, QueryTriggers::Ignore);
}

// Null unless the control is active, has a rectangle, has its centre on screen and is the topmost
// one there. Before the first beginFrame the screen's size is unknown and only the lower edges are
// checked.
Control* Body::shownControl(const std::string& id, Vec2* centre) const {
    UiSystem* ui = m_engine.service<UiSystem>();
    GameObject* o = object(id);
    if (!ui || !o || !o->activeInHierarchy()) return nullptr;
    Control* c = o->getComponent<Control>();
    UiRect r;
    if (!c || !c->isActiveAndEnabled() || !ui->screenRect(*o, r)) return nullptr;
    const Vec2 at = r.center();
    if (at.x < 0 || at.y < 0 || (m_input && (at.x > m_input->screenWidth() || at.y > m_input->screenHeight()))) return nullptr;
    if (ui->controlAt(at) != c) return nullptr;
    if (centre) *centre = at;
    return c;
}

bool Body::onScreen(const std::string& id) const { return shownControl(id) != nullptr; }

std::string Body::textOf(const std::string& id) const {
    const GameObject* o = object(id);
    if (!o) return "";
    if (const Text* t = o->getComponent<Text>()) return t->text;
    if (const Text* t = o->getComponentInChildren<Text>()) return t->text;
    return "";
}

bool Body::holding(const GameObject& o) const {
    const GameObject* eyes = object(m_eyesId);
    if (!eyes || !o.activeInHierarchy()) return false;
    const Vec3 p = eyes->transform().inverseTransformPoint(o.transform().position());
    return std::fabs(p.x) < 0.7f && p.y > -0.8f && p.y < 0.2f && p.z > 0.3f && p.z < 1.4f;
}

float Body::sizeOf(const GameObject& o) const {
    const MeshRenderer* m = o.getComponent<MeshRenderer>();
    if (!m) m = o.getComponentInChildren<MeshRenderer>();
    if (!m) return 0;
    Vec3 lo, hi;
    m->worldBounds(lo, hi);
    const Vec3 e = hi - lo;
    return std::max(e.x, std::max(e.y, e.z));
}

// A mesh without a material to draw falls through to the picture and then the text.
std::optional<Color> Body::colourOf(const GameObject& o) const {
    if (MeshRenderer* m = o.getComponent<MeshRenderer>())
        if (const Material* mat = m->drawMaterial()) return mat->color();
    if (const Image* i = o.getComponent<Image>()) return i->color;
    if (const Text* t = o.getComponent<Text>()) return t->color;
    return std::nullopt;
}

bool Body::canHear() const {
    const Audio* audio = m_engine.service<Audio>();
    return audio && audio->silent();
}

int Body::heard(const std::string& clip) const {
    const Audio* audio = m_engine.service<Audio>();
    if (!audio) return 0;
    int n = 0;
    // With 12 plays at the start and 15 now, entries 12 to 14 are compared. The min keeps the
    // start within the list should it have become shorter.
    for (size_t i = std::min(m_playsAtStart, audio->plays().size()); i < audio->plays().size(); ++i) n += audio->plays()[i].clip == clip;
    return n;
}

std::string Body::sceneName() const {
    const SceneManager* s = m_engine.service<SceneManager>();
    return s ? s->activeName() : "";
}

bool Body::adShowing() const {
    const Ads* ads = m_engine.service<Ads>();
    return ads && ads->showingFullScreen();
}

std::string Body::pathOf(const GameObject& o) {
    std::string path = o.name();
    for (const Transform* p = o.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
    return path;
}

// --- Fingers --------------------------------------------------------------------------------------

void Body::stick(Vec2 deflection) {
    if (!m_input) return;
    UiSystem* ui = m_engine.service<UiSystem>();
    Joystick* js = nullptr;
    for (Joystick* j : m_engine.scene().findObjectsOfType<Joystick>())
        if (j->isActiveAndEnabled()) {
            js = j;
            break;
        }
    UiRect r;
    const bool there = js && ui && ui->screenRect(js->gameObject(), r);
    if (glm::length(deflection) < 1e-3f || !there) {
        if (m_stickFinger >= 0) m_input->queueFingerUp(m_stickFinger);
        m_stickFinger = -1;
        return;
    }
    // A diagonal such as (1, 1) becomes (0.71, 0.71), so the thumb stays within the stick's round
    // range.
    if (glm::length(deflection) > 1) deflection = glm::normalize(deflection);
    // On a stick 200 pixels wide with a handleRange of 1, full deflection lies 100 pixels from the
    // middle.
    const Vec2 at = r.center() + deflection * r.size() * 0.5f * js->handleRange;
    if (m_stickFinger < 0) {
        // The thumb goes down on the stick's middle: a finger landing anywhere else on it would
        // already deflect it.
        if (ui->controlAt(r.center()) != js) return;
        m_stickFinger = 700;
        m_input->queueFingerDown(m_stickFinger, r.center());
        return;
    }
    m_input->queueFingerMove(m_stickFinger, at);
}

Vec2 Body::lookSpot() const {
    // On the right half, below the top strip (banners) and left of the thumb buttons, where no
    // control is.
    UiSystem* ui = m_engine.service<UiSystem>();
    const float w = m_input ? float(m_input->screenWidth()) : 1280, h = m_input ? float(m_input->screenHeight()) : 720;
    const Vec2 spots[] = {{0.64f, 0.55f}, {0.6f, 0.7f}, {0.7f, 0.45f}, {0.58f, 0.4f}, {0.75f, 0.65f}, {0.62f, 0.3f}};
    // The first spot free of controls wins, tried in this order; on 1280 by 720 that begins at
    // about (819, 396).
    for (Vec2 s : spots) {
        const Vec2 p{s.x * w, s.y * h};
        if (!ui || !ui->controlAt(p)) return p;
    }
    return {0.64f * w, 0.55f * h};
}

void Body::turnToward(float yawDegrees, float pitchDegrees) {
    if (!m_input) return;
    const float w = float(m_input->screenWidth()), h = float(m_input->screenHeight());
    Vec2 drag{0};
    if (std::fabs(yawDegrees) > 0.3f) drag.x = std::clamp(0.7f * yawDegrees / m_gainX, -kMaxDragPixels, kMaxDragPixels);
    if (std::fabs(pitchDegrees) > 0.3f) drag.y = std::clamp(-0.7f * pitchDegrees / m_gainY, -kMaxDragPixels, kMaxDragPixels);
    if (drag == Vec2{0}) return;
    m_lookIdle = 0;
    if (m_look.liftWanted) return;  // lifting: a still frame first
    if (m_look.id < 0) {
        m_look.at = lookSpot();
        // The two ids take turns, so a new look finger never carries the id of the one just
        // lifted. This call only puts it down; dragging starts with the next.
        m_look.id = m_lookTurn = m_lookTurn == 701 ? 702 : 701;
        m_input->queueFingerDown(m_look.id, m_look.at);
        return;
    }
    const Vec2 to = m_look.at + drag;
    // Out of room on the look half: the finger lifts (after a still frame) and goes down again in
    // the middle.
    if (to.x < w * 0.52f || to.x > w * 0.97f || to.y < h * 0.05f || to.y > h * 0.85f) {
        stopLooking();
        return;
    }
    m_look.liftWanted = false;
    m_look.at = to;
    m_input->queueFingerMove(m_look.id, to);
    m_lastDrag = drag;
}

// The look keeps the last drag it was given and turns by it again in the frame a new look finger
// goes down, so a finger lifts only after a frame held still, which sets the drag to nothing.
void Body::stopLooking() {
    // A lift after a drag in frame 1 is only noted; in frame 2 m_draggedLastFrame is still true,
    // and in frame 3 the finger goes up. turnToward adds no drag meanwhile.
    if (m_look.id < 0) return;
    if (m_draggedLastFrame || m_lastDrag != Vec2{0}) {
        m_look.liftWanted = true;
        return;
    }
    if (m_input) m_input->queueFingerUp(m_look.id);
    m_look.id = -1;
    m_look.liftWanted = false;
}

bool Body::steady(const std::string& id, Vec2 at) {
    Seen& s = m_controlsSeen[id];
    // The control must be seen in consecutive frames, moving less than half a pixel: the third
    // such frame is the first to pass. A second call for the same id within one frame sets the
    // count back to 0.
    s.still = s.frame == m_frame - 1 && glm::distance(s.at, at) < 0.5f ? s.still + 1 : 0;
    s.at = at;
    s.frame = m_frame;
    return s.still >= 2;
}

// Usually false for the first two frames, so callers ask again each frame until it is true.
bool Body::tap(const std::string& id) {
    Vec2 at;
    if (!m_input || !shownControl(id, &at) || !steady(id, at)) return false;
    const int f = nextFinger();
    m_input->queueFingerDown(f, at);
    m_lifts.push_back(f);
    return true;
}

bool Body::press(const std::string& id) {
    Vec2 at;
    if (!m_input || m_pressFinger >= 0 || !shownControl(id, &at) || !steady(id, at)) return false;
    m_pressFinger = 703;
    m_input->queueFingerDown(m_pressFinger, at);
    return true;
}

void Body::release() {
    if (m_pressFinger >= 0 && m_input) m_input->queueFingerUp(m_pressFinger);
    m_pressFinger = -1;
}

// Safe to repeat every frame: a control already held keeps its finger, and letting go of one not
// held does nothing.
bool Body::hold(const std::string& id, bool down) {
    auto it = std::find_if(m_holds.begin(), m_holds.end(), [&](const auto& h) { return h.first == id; });
    if (!down) {
        if (it != m_holds.end()) {
            if (m_input) m_input->queueFingerUp(it->second);
            m_holds.erase(it);
        }
        return true;
    }
    if (it != m_holds.end()) return true;
    Vec2 at;
    if (!m_input || !shownControl(id, &at) || !steady(id, at)) return false;
    // The lowest free id is used: with 704 and 706 taken, the new finger is 705.
    int finger = 704;
    while (std::any_of(m_holds.begin(), m_holds.end(), [&](const auto& h) { return h.second == finger; })) ++finger;
    m_input->queueFingerDown(finger, at);
    m_holds.emplace_back(id, finger);
    return true;
}

// The id handed over lives inside m_holds, so hold must not read it after the erase.
void Body::releaseHolds() {
    while (!m_holds.empty()) hold(m_holds.front().first, false);
}

// The close control belongs to the ad and not to the level's UI, so neither shownControl nor
// steady is asked.
bool Body::closeAd() {
    Ads* ads = m_engine.service<Ads>();
    if (!ads || !m_input) return false;
    const std::optional<AdRect> close = ads->closeControl();
    if (!close) return false;
    const int f = nextFinger();
    m_input->queueFingerDown(f, close->center());
    m_lifts.push_back(f);
    return true;
}

// The look finger may still be down afterwards, waiting for its still frame; later beginFrame
// calls lift it.
void Body::liftAll() {
    stick(Vec2{0});
    stopLooking();
    release();
    releaseHolds();
}

}  // namespace lt::bot
