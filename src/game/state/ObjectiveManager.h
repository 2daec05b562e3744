#pragma once
// The objective list: ten objective lines with their cross lines, an announcement line (3 s), a message
// line (10 s), the objective name label and the objective screen. Every puzzle announces through it.
#include <string>
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

class ObjectiveManager : public Component {
public:
    // Level data. The three slot arrays need ten entries (slots 0–9).
    std::vector<std::string> stringA;        ///< objective text per slot
    std::vector<Ref<Text>> objectives;       ///< the objective lines by slot
    std::vector<Ref<GameObject>> crossLines; ///< strike-through of each line, inactive until done
    Ref<GameObject> text;                    ///< the announcement line (an object with a Text)
    Ref<GameObject> objText;                 ///< the message line (an object with a Text)
    Ref<Text> objectNameTxt;                 ///< shows objectiveName every frame
    std::string objectiveName;               ///< the current objective name (objective zones set it)
    Ref<Animator> objectiveScreen;           ///< the objective screen; parameter "ScreenOn"
    bool isObjScreenOn = false;              ///< the objective screen is shown

    void update() override;

    /// Shows `objText` on the announcement line for 3 s and writes it into line `no` (0-based).
    void TurnOnObjective(const std::string& objText, int no);
    /// Shows `obj` on the message line for 10 s and writes it into line `i` (0-based).
    void ObjectiveText(const std::string& obj, int i);
    /// Crosses off slot objNo − 1 for objective numbers 1–10; other numbers change nothing.
    void ObjectiveCompleted(int objNo);
    /// Toggles the objective screen (an on-screen button).
    void ObjectiveScreen();

    // Shared by the puzzle steps: "announce objective n" and "cross off line n". Slots outside the
    // arrays are ignored.
    void announce(int slot);
    void crossOff(int slot);

    static void describe(Describe<ObjectiveManager>& d);
    /// The level check of the objective slots: the lists must hold every slot the level's components
    /// use, and each story zone's slot must be a line of the list.
    static void checkSlots(LevelCheck& level);

private:
    void setLine(int slot, const std::string& s);
    Routine WaitAndFade();
    Routine WaitForSeconds();
};

}  // namespace lt::game
