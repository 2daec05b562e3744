#include "game/state/ObjectiveManager.h"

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
