#include "bot/Threats.h"

#include <algorithm>
#include <cmath>

#include "bot/Body.h"
#include "runtime/core/GameObject.h"

namespace lt::bot {

namespace {
constexpr float kSightRange = 35;     // how far a chaser is made out at night (m)
constexpr double kRemember = 8;       // seconds a chaser seen is kept in mind for routes
constexpr float kRouteRange = 30;     // chasers farther off will have moved on by the time the bot passes
const Vec3 kChest{0, 1.2f, 0};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void Threats::setChasers(const std::vector<Chaser>& chasers) {
    m_seen.clear();
    for (const Chaser& c : chasers) m_seen.push_back(Seen{c.id, c.keepAway, c.watchRange, c.cone});
}

void Threats::update(const Body& body, double now, float dt) {
    const Vec3 me = body.position();
    for (Seen& s : m_seen) {
        const GameObject* o = body.object(s.id);
        const bool was = s.inSight;
        s.inSight = false;
        s.coming = false;
        if (!o || !o->activeInHierarchy()) {
            s.seenAt = -1;  // not out (yet), or gone
            continue;
        }
        const Vec3 p = o->transform().position();
        const float d = glm::length(flat(me - p));
        if (d < kSightRange && body.canSee(p + kChest, o)) {
            if (was && dt > 0) s.velocity = 0.7f * s.velocity + 0.3f * flat(p - s.position) / dt;
            else s.velocity = Vec3{0};
            s.position = p;
            s.facing = flat(o->transform().forward());
            s.seenAt = now;
            s.inSight = true;
            s.distance = d;
        } else if (s.seenAt >= 0) {
            s.distance = glm::length(flat(me - s.position));
        }
        if (s.seenAt < 0) continue;
        Vec3 toMe = flat(me - s.position);
        const float len = glm::length(toMe);
        if (len > 1e-3f) toMe /= len;
        const float facingMe = glm::length(s.facing) > 1e-3f ? glm::dot(glm::normalize(s.facing), toMe) : 0;
        const float closing = glm::dot(s.velocity, toMe);
        // A chaser that sees only ahead (its lamp shows where) is passed behind its back; near, or
        // with the player in its view (and a little more), it is coming.
        const bool inView = s.cone <= 0 || facingMe > std::cos(glm::radians(std::min(180.0f, s.cone * 0.5f + 20)));
        const bool near = s.distance < (s.cone > 0 ? std::min(s.keepAway, 3.0f) : s.keepAway);
        if (s.inSight)
            s.coming = near || (inView && s.distance < s.keepAway) || (s.distance < s.watchRange && facingMe > 0.5f && closing > 0.8f);
        else
            s.coming = now - s.seenAt < 1.5 && s.distance < s.keepAway;  // just went round a corner
    }
}

std::vector<const Threats::Seen*> Threats::coming() const {
    std::vector<const Seen*> out;
    for (const Seen& s : m_seen)
        if (s.coming) out.push_back(&s);
    return out;
}

bool Threats::anyComing() const {
    return std::any_of(m_seen.begin(), m_seen.end(), [](const Seen& s) { return s.coming; });
}

// Round each chaser and, wider, the ground it faces: routes keep out of its sight where they can.
std::vector<NavCostCircle> Threats::avoidance(double now) const {
    std::vector<NavCostCircle> out;
    for (const Seen& s : m_seen) {
        if (s.seenAt < 0 || now - s.seenAt >= kRemember || s.distance >= kRouteRange) continue;
        const Vec3 at = s.position + s.velocity;
        out.push_back({at, 6, 8});
        if (glm::length(s.facing) > 1e-3f) {
            const Vec3 f = glm::normalize(s.facing);
            out.push_back({at + f * 5.0f, 3.5f, 6});
            out.push_back({at + f * 9.5f, 4.5f, 4});
        }
    }
    return out;
}

bool Threats::hiddenFrom(const Body& body, Vec3 place, double now) const {
    for (const Seen& s : m_seen)
        if (s.seenAt >= 0 && now - s.seenAt < kRemember && glm::length(flat(place - s.position)) < kSightRange &&
            body.clearLine(s.position + kChest, place + kChest))
            return false;
    return true;
}

float Threats::nearestTo(Vec3 place, double now) const {
    float best = 1e9f;
    for (const Seen& s : m_seen)
        if (s.seenAt >= 0 && now - s.seenAt < kRemember) best = std::min(best, glm::length(flat(place - s.position)));
    return best;
}

}  // namespace lt::bot
