/*
 * Schedules coroutines and delayed calls, both held as entries tied to an owning component. A
 * routine runs at once to its first wait, whose awaiter records a wake time or frame on the entry;
 * the per-frame pass then resumes what is due. Entries are marked dead first and removed later by
 * compact, because routine code can start routines or hide objects while the list is being walked.
 */
#include "runtime/core/Routine.h"

#include <algorithm>

#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"

namespace lt {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the game goes on.
    try {
        // This runs inside the coroutine's own exception handler, so a bare throw raises the
        // current exception again and lets its type be examined.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("timed routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("timed routine ended by an exception");
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitSeconds(h.promise().id, seconds); }
void WaitNextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitFrame(h.promise().id); }

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineScheduler::Entry* RoutineScheduler::find(uint64_t id) {
    // Entries are kept in id order, so a binary search finds one.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    // The lower bound is the first id not below the wanted one, so it may be a later entry when
    // the id has gone.
    return it != m_entries.end() && it->id == id ? &*it : nullptr;
}

bool RoutineScheduler::ownerAlive(const Entry& e) const {
    const Component* c = m_scene->resolveComponent(e.owner);
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().destroyPending();
}

void RoutineScheduler::start(Component& owner, Routine&& routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    const uint64_t id = m_nextId++;
    h.promise().scheduler = this;
    h.promise().id = id;
    // The entry must exist before the first resume, because a wait inside the routine looks it up
    // by id.
    m_entries.push_back(Entry{id, h, {}, owner.handle()});
    // A routine started on a hidden object never runs.
    if (!owner.gameObject().activeInHierarchy()) {
        m_entries.back().dead = true;
        if (!m_resuming) compact();
        return;
    }
    // Keeps compact from destroying a coroutine that is still executing, for instance when it
    // hides its own object.
    m_entries.back().running = true;
    h.resume();  // run to the first wait
    // Looked up again by id, since the routine may have started others and moved the entries in
    // memory.
    if (Entry* e = find(id)) {
        e->running = false;
        if (h.done()) e->dead = true;
    }
    if (!m_resuming) compact();
}

void RoutineScheduler::invoke(Component& owner, std::function<void()> fn, float seconds) {
    const uint64_t id = m_nextId++;
    Entry e{id, {}, std::move(fn), owner.handle()};
    // Measured in game time, so a pause or a slower time scale delays the call too.
    e.wakeTime = m_scene->time().time + seconds;
    m_entries.push_back(std::move(e));
}

void RoutineScheduler::waitSeconds(uint64_t id, float seconds) {
    if (Entry* e = find(id)) {
        e->wakeTime = m_scene->time().time + seconds;
        // Zero marks a wait by time; otherwise a frame number left from an earlier wait would
        // decide when to wake.
        e->wakeFrame = 0;
    }
}

void RoutineScheduler::waitFrame(uint64_t id) {
    // A wait made in frame 10 wakes in frame 11, even if it was made before that frame's resume
    // pass.
    if (Entry* e = find(id)) e->wakeFrame = static_cast<uint64_t>(m_scene->time().frameCount) + 1;
}

void RoutineScheduler::resume(double now, uint64_t frame) {
    m_now = now;
    m_frame = frame;
    m_resuming = true;
    // Only the routines that existed when the pass began; a routine started now has already run its
    // first part and waits from this moment.
    const uint64_t lastId = m_nextId - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Ids rise along the list, so everything from here on was added during this pass.
        if (m_entries[i].id > lastId) break;
        if (m_entries[i].dead) continue;
        if (!ownerAlive(m_entries[i])) {
            m_entries[i].dead = true;
            continue;
        }
        // A two-second wait begun at time 10 is due from 12 on, with a small allowance for
        // rounding.
        const bool due = m_entries[i].wakeFrame ? frame >= m_entries[i].wakeFrame
                                                : now + 1e-9 >= m_entries[i].wakeTime;
        if (!due) continue;
        if (m_entries[i].call) {
            // Marked dead and moved out before the call, so it fires once and the function
            // survives the list growing.
            m_entries[i].dead = true;
            auto fn = std::move(m_entries[i].call);
            fn();  // may start routines: m_entries can grow, so no references are held across this
        } else {
            const uint64_t id = m_entries[i].id;
            Routine::Handle h = m_entries[i].handle;
            m_entries[i].running = true;
            h.resume();
            Entry* e = find(id);
            e->running = false;
            if (h.done()) e->dead = true;
        }
    }
    m_resuming = false;
    compact();
}

void RoutineScheduler::dropInactive() {
    for (Entry& e : m_entries)
        if (!e.dead && !ownerAlive(e)) e.dead = true;
    // During a resume pass the removal is left to its end, since erasing now would shift entries
    // under the running index.
    if (!m_resuming) compact();
}

void RoutineScheduler::compact() {
    auto it = std::remove_if(m_entries.begin(), m_entries.end(), [](Entry& e) {
        // A dead entry that is still running stays until a later compact finds it suspended or
        // finished.
        if (!e.dead || e.running) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
    m_entries.erase(it, m_entries.end());
}

void RoutineScheduler::clear() {
    for (Entry& e : m_entries)
        if (e.handle && !e.running) e.handle.destroy();
    m_entries.clear();
}

}  // namespace lt
