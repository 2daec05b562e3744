#include "game/state/ObjectiveManager.h"

#include <algorithm>
#include <initializer_list>

#include "game/puzzles/CollectMemes.h"
#include "game/puzzles/CompoundGate.h"
#include "game/state/CheckPlayerTrigger.h"

namespace lt::game {

namespace {
void setLabel(GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->getComponent<Text>()) t->text = s;
}
template <class R>
auto* slotOf(const std::vector<R>& list, int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < list.size() ? list[static_cast<size_t>(slot)].get() : nullptr;
}
}  // namespace

void ObjectiveManager::update() {
    if (objectNameTxt) objectNameTxt->text = objectiveName;
}

void ObjectiveManager::setLine(int slot, const std::string& s) {
    if (Text* line = slotOf(objectives, slot)) line->text = s;
}

void ObjectiveManager::TurnOnObjective(const std::string& objText_, int no) {
    if (text) {
        text->setActive(true);
        setLabel(text.get(), objText_);
    }
    setLine(no, objText_);
    startRoutine(WaitAndFade());
}

void ObjectiveManager::ObjectiveText(const std::string& obj, int i) {
    if (objText) objText->setActive(true);
    setLine(i, obj);
    setLabel(objText.get(), obj);
    startRoutine(WaitForSeconds());
}

void ObjectiveManager::ObjectiveCompleted(int objNo) {
    if (objNo >= 1 && objNo <= 10) crossOff(objNo - 1);
}

void ObjectiveManager::ObjectiveScreen() {
    const bool was = isObjScreenOn;
    if (objectiveScreen) objectiveScreen->SetBool("ScreenOn", !was);
    isObjScreenOn = !was;
}

void ObjectiveManager::announce(int slot) {
    const std::string s = slot >= 0 && static_cast<size_t>(slot) < stringA.size() ? stringA[static_cast<size_t>(slot)] : "";
    TurnOnObjective(s, slot);
}

void ObjectiveManager::crossOff(int slot) {
    if (GameObject* line = slotOf(crossLines, slot)) line->setActive(true);
}

// Each announcement runs its own fade; the first to end empties the line, whatever it shows by then.
Routine ObjectiveManager::WaitAndFade() {
    co_await seconds(3);
    if (text) {
        text->setActive(false);
        setLabel(text.get(), "");
    }
}

// The message line stays shown after its 10 s, with an empty label.
Routine ObjectiveManager::WaitForSeconds() {
    co_await seconds(10);
    if (objText) {
        objText->setActive(true);
        setLabel(objText.get(), "");
    }
}

// --- Level check -------------------------------------------------------------------------------------

namespace {

/// The three slot lists of the objective list and who needs which slot of each.
enum List { Lines, Texts, Crosses, kLists };
const char* const kListField[kLists] = {"objectives", "stringA", "crossLines"};
const char* const kListWhat[kLists] = {"writes objective line", "announces the text of slot", "crosses off line"};

/// The slots the game's components use by themselves (the slot table of the objective list): the
/// lines they write, the texts they announce and the lines they cross off.
struct FixedSlots {
    const char* type;
    std::initializer_list<int> lists[kLists];
};
const FixedSlots kFixed[] = {
    {"CollectMemesManager", {{}, {}, {0}}},
    {"Locker", {{0}, {}, {0}}},
    {"InteractionManager", {{1, 2, 6, 7}, {1, 2, 6, 7}, {1, 2, 6, 7, 8, 9}}},
    {"PlayerData", {{1, 7, 8, 9}, {7, 8, 9}, {1, 2, 7, 8, 9}}},
    {"WarningTextForBox", {{1}, {}, {}}},
    {"PlaceForSwitch", {{3}, {3}, {3}}},
    {"liverSwitchForElectricity", {{4}, {4}, {4}}},
    {"TrainStartButton", {{9}, {9}, {}}},
};

struct Use {
    int slot;
    const CheckedComponent* by;
};

}  // namespace

// A slot outside the lists is ignored in play without a word: the announcement is lost, the line
// never written or crossed off. So a level is refused when its objective list is shorter than the
// slots its components use, and a story zone's slot must be one of the list's lines.
void ObjectiveManager::checkSlots(LevelCheck& level) {
    const auto managers = level.all<ObjectiveManager>();
    if (managers.empty()) return;
    std::vector<Use> uses[kLists];
    for (const CheckedComponent& c : level.components()) {
        for (const FixedSlots& f : kFixed)
            if (c.type && c.type->name == f.type)
                for (int l = 0; l < kLists; ++l)
                    for (int slot : f.lists[l]) uses[l].push_back({slot, &c});
        if (const auto* memes = dynamic_cast<const CollectMemes*>(c.values); memes && memes->isObjectiveOn)
            uses[Lines].push_back({0, &c});
        if (const auto* gate = dynamic_cast<const CompoundGate*>(c.values)) {
            uses[Lines].push_back({5, &c});
            if (gate->isPuzzleDoor) {
                uses[Texts].push_back({5, &c});
                uses[Crosses].push_back({5, &c});
            }
        }
    }
    for (const auto& [om, omAt] : managers) {
        const size_t sizes[kLists] = {om->objectives.size(), om->stringA.size(), om->crossLines.size()};
        for (int l = 0; l < kLists; ++l) {
            const auto highest = std::max_element(uses[l].begin(), uses[l].end(), [](const Use& a, const Use& b) { return a.slot < b.slot; });
            if (highest == uses[l].end() || static_cast<size_t>(highest->slot) < sizes[l]) continue;
            // Who needs the missing slots, one component at a time in file order.
            std::vector<std::pair<const CheckedComponent*, std::string>> who;
            for (const Use& u : uses[l]) {
                if (static_cast<size_t>(u.slot) < sizes[l]) continue;
                auto it = std::find_if(who.begin(), who.end(), [&](const auto& w) { return w.first == u.by; });
                if (it == who.end()) who.emplace_back(u.by, std::to_string(u.slot));
                else it->second += ", " + std::to_string(u.slot);
            }
            std::string users;
            for (size_t i = 0; i < who.size() && i < 3; ++i)
                users += (i ? "; " : "") + who[i].first->type->name + " (" + level.where(*who[i].first) + ") " + kListWhat[l] +
                         (who[i].second.find(',') == std::string::npos ? " " : "s ") + who[i].second;
            if (who.size() > 3) users += "; and " + std::to_string(who.size() - 3) + " more";
            level.error(*omAt, kListField[l],
                        std::string(kListField[l]) + " has " + std::to_string(sizes[l]) + " entries, but the level uses slot " +
                            std::to_string(highest->slot) + " of it: " + users + ". Give it an entry for every slot up to " +
                            std::to_string(highest->slot) +
                            " (the game's objective list has slots 0–9)");
        }
    }
    // A story zone's slot is level data: it must name a line of the list.
    const auto& [om, omAt] = managers.front();
    for (const auto& [zone, zoneAt] : level.all<CheckPlayerTrigger>()) {
        if (zone->textIndex >= 0 && static_cast<size_t>(zone->textIndex) < om->objectives.size()) continue;
        level.error(*zoneAt, "textIndex",
                    "slot " + std::to_string(zone->textIndex) + " is not a line of the objective list (" + level.where(*omAt, "objectives") +
                        (om->objectives.empty() ? std::string(" has no lines")
                                                : " has lines 0–" + std::to_string(om->objectives.size() - 1)) +
                        "): the zone's hint would be announced into no line");
    }
}

void ObjectiveManager::describe(Describe<ObjectiveManager>& d) {
    d.doc("the objective list: lines 0–9 with cross lines, announcement and message lines, objective screen");
    d.field("stringA", &ObjectiveManager::stringA, "objective text per slot 0–9");
    d.field("objectives", &ObjectiveManager::objectives, "the objective lines (Text) by slot");
    d.field("crossLines", &ObjectiveManager::crossLines, "strike-through object per slot, inactive");
    d.field("text", &ObjectiveManager::text, "the announcement line: an object with a Text");
    d.field("objText", &ObjectiveManager::objText, "the message line: an object with a Text");
    d.field("objectNameTxt", &ObjectiveManager::objectNameTxt, "the label showing objectiveName");
    d.field("objectiveName", &ObjectiveManager::objectiveName, "the current objective name (empty)");
    d.field("objectiveScreen", &ObjectiveManager::objectiveScreen, "the objective screen's Animator (\"ScreenOn\")");
    d.field("isObjScreenOn", &ObjectiveManager::isObjScreenOn, "the objective screen is shown (false)");
    d.op("ObjectiveScreen", &ObjectiveManager::ObjectiveScreen);
    d.op("ObjectiveCompleted", &ObjectiveManager::ObjectiveCompleted);
}

}  // namespace lt::game
