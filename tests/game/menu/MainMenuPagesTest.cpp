// The main menu's pages, help panels, difficulty buttons, logo splash, links, Exit and instructions.
#include <gtest/gtest.h>

#include <fstream>

#include "game/menu/LinkButton.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MainMenuItems.h"
#include "game/GameLevel.h"
#include "game/menu/MenuFixture.h"
#include "runtime/app/App.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/store/Store.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Builds one small level in memory, with a bare object for each page, a music source and the two
// menu components, then calls the menu's methods directly and reads back which page objects are
// active. The Menu fixture loads that level and steps one frame before each of its tests, so they
// begin with the logo up over the main page. The link tests do without the fixture: one calls a
// static check, the other runs a World over a temporary assets folder, because the addresses come
// from the project file. The order of this array is also the order in which shown() lists ids, so
// the expected strings depend on it.
const char* const kPages[] = {"main", "controls", "modes", "settings", "logo", "tut0", "tut1", "tut2", "tut3", "instructions"};

// Only main and instructions start active, so a logo in an expected string was switched on by the
// menu itself.
Json menuLevel() {
    std::vector<Json> objs;
    for (const char* id : kPages) objs.push_back(object(id, Json::array(), {{"active", std::string(id) == "main" || std::string(id) == "instructions"}}));
    // Looping, so that the source can still be playing when the logo test looks at it more than
    // five seconds into the scene.
    objs.push_back(object("music", {component("AudioSource", {{"clip", {{"synth", "drone"}}}, {"loop", true}})}));
    // The order of tut matters: the tests tell the help panels apart by index. bg refers to the
    // AudioSource component, the other entries to whole objects.
    objs.push_back(object("menu", {component("MainMenuItems", {{"Controls", "#controls"},
                                                               {"MainMenu", "#main"},
                                                               {"Modes", "#modes"},
                                                               {"tut", {"#tut0", "#tut1", "#tut2", "#tut3"}},
                                                               {"settings", "#settings"},
                                                               {"logo", "#logo"},
                                                               {"bg", test::ref("music", "AudioSource")}}),
                                   component("MainMenu", {{"Instructions", "#instructions"}})}));
    return test::level(objs);
}

struct Menu : ::testing::Test {
    World w;
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check the
        // load again.
        ASSERT_TRUE(w.load(menuLevel()));
        w.step();
    }
    // Looked up on each call instead of kept, so it stays right after a test loads the level a
    // second time.
    MainMenuItems& items() { return *w.get<MainMenuItems>("menu"); }
    MainMenu& menu() { return *w.get<MainMenu>("menu"); }
    /// The ids of kPages that are shown, in that order.
    std::string shown() {
        // Ids are joined by single blanks with none in front: main, logo and instructions active
        // give "main logo instructions".
        std::string s;
        for (const char* id : kPages)
            if (w.obj(id)->activeSelf()) s += (s.empty() ? "" : " ") + std::string(id);
        return s;
    }
    // Takes a member pointer so that the step table can hold the buttons as data.
    void press(void (MainMenuItems::*op)()) { (items().*op)(); }
};

}  // namespace

TEST_F(Menu, PagesAndHelpPanelsFollowTheButtons) {
    using Op = void (MainMenuItems::*)();
    struct Step {
        Op op;
        const char* shown;
    };
    // Each row starts from the state the row before it left, so rows cannot be moved or dropped
    // alone. Move, for example, expects tut0 without tut3 because it replaces the panel Interact
    // opened. No frame is stepped between rows, which is why the logo stays in all of them.
    const Step steps[] = {
        {&MainMenuItems::Cont, "controls logo instructions"},
        {&MainMenuItems::PickUp, "controls logo tut1 instructions"},
        {&MainMenuItems::Interact, "controls logo tut3 instructions"},
        {&MainMenuItems::Move, "controls logo tut0 instructions"},
        {&MainMenuItems::Objective, "controls logo tut2 instructions"},
        {&MainMenuItems::Settings2, "controls settings logo tut2 instructions"},  // over the page under it
        {&MainMenuItems::Back, "main logo instructions"},
        {&MainMenuItems::PlayMode, "modes logo instructions"},
        {&MainMenuItems::Settings2, "modes settings logo instructions"},
        {&MainMenuItems::Back, "main logo instructions"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        press(steps[i].op);
        // The index counts from 0, so "step 5" is the first Settings2. A wrong row does not end
        // the loop and may make later rows fail too.
        EXPECT_EQ(shown(), steps[i].shown) << "step " << i;
    }
    menu().CloseInstructions();
    EXPECT_FALSE(w.obj("instructions")->activeSelf());
}

TEST_F(Menu, DifficultyButtonsWriteTheModeAndTheLastChoiceWins) {
    // No key at first, so the value read after Easy() can only have been written by it.
    EXPECT_FALSE(w.store().hasKey("Mode"));
    press(&MainMenuItems::Easy);
    EXPECT_EQ(w.store().getString("Mode"), "Easy");
    press(&MainMenuItems::Medium);
    EXPECT_EQ(w.store().getString("Mode"), "Medium");
    press(&MainMenuItems::Hard);
    EXPECT_EQ(w.store().getString("Mode"), "Hard");
    EXPECT_EQ(shown(), "main logo instructions") << "choosing a mode changes no page";
}

TEST_F(Menu, TheLogoShowsForFiveSecondsWithTheMusicOffEachTimeTheMenuStarts) {
    // The second round loads the level again in the same World, which shows that the logo is not
    // limited to the first start.
    for (int entry = 0; entry < 2; ++entry) {
        if (entry == 1) {  // back from a level: the menu starts over
            ASSERT_TRUE(w.load(menuLevel()));
            w.step();
        }
        // Fetched anew in each round, since the load replaces the scene the earlier source
        // belonged to.
        auto* music = w.get<AudioSource>("music");
        EXPECT_TRUE(w.obj("logo")->activeSelf());
        EXPECT_FALSE(music->enabled());
        press(&MainMenuItems::Cont);  // buttons work under the logo
        EXPECT_TRUE(w.obj("controls")->activeSelf());
        // The two waits enclose the five-second mark: 4.9 is still short of it, and 0.2 more makes
        // 5.1.
        w.stepSeconds(4.9f);
        EXPECT_TRUE(w.obj("logo")->activeSelf()) << entry;
        w.stepSeconds(0.2f);
        EXPECT_FALSE(w.obj("logo")->activeSelf()) << entry;
        EXPECT_TRUE(music->enabled());
        // Checked apart from enabled(), because a source can be enabled and still be silent.
        EXPECT_TRUE(music->isPlaying());
    }
}

TEST(MenuLinks, OnlyARealAddressCounts) {
    struct Case {
        const char* address;
        bool real;
    };
    // The rows fix these rules: the scheme must be http or https in any letter case, and the host
    // is judged without user, port, case or a final dot. Reserved names match whole labels from
    // the end, so lasttrain.example.com is refused while notexample.com passes.
    for (const Case& c : std::initializer_list<Case>{
             {"https://nightsignal.games/privacy", true},
             {"HTTP://Video.NightSignal.games/@lasttrain", true},
             {"https://user@store.nightsignal.games:8443/apps?id=1", true},
             {"", false},                                   // no address in the build
             {"https://lasttrain.example.com/privacy", false},  // a placeholder
             {"https://EXAMPLE.org./x", false},
             {"https://studio.test/", false},
             {"http://localhost:8080/", false},
             {"https://shop.invalid", false},
             {"https://example.com.nightsignal.games/", true},  // only the name's end is reserved
             {"https://notexample.com/", true},
             {"ftp://nightsignal.games/", false},
             {"nightsignal.games/privacy", false},
         })
        EXPECT_EQ(LinkButton::isRealAddress(c.address), c.real) << c.address;
}

TEST(MenuLinks, AButtonWithoutARealAddressIsNotShownAndTheOthersOpenTheirs) {
    std::vector<Json> objs;
    const char* const buttons[][3] = {{"moreGames", "OtherGames", "/links/moreGames"},
                                      {"madeBy", "GameMadeBy", "/links/channel"},
                                      {"privacy", "PrivacyPolicy", "/links/privacyPolicy"}};
    objs.push_back(object("menu", {component("MainMenu")}));
    // b[0] is the object's id and b[2] the path of its address below the project's settings:
    // "/links/channel" reads settings, links, channel.
    for (const auto& b : buttons)
        objs.push_back(object(b[0], {component("LinkButton", {{"setting", b[2]}})}));
    test::TestAssets assets({{"Menu", test::level(objs)}});
    std::ifstream in(assets.dir() + "/project.json");
    Json project = Json::parse(in);
    // One address of each kind: a real one, an empty one and one under a reserved name. They must
    // be in the file before the World is made over the folder.
    project["settings"]["links"]["moreGames"] = "https://store.nightsignal.games/developer";
    project["settings"]["links"]["channel"] = "";
    project["settings"]["links"]["privacyPolicy"] = "https://nightsignal.example.com/privacy";
    assets.write("project.json", project);
    // Declared after assets and so destroyed before it, which keeps the folder in place for as
    // long as the World exists.
    World w(World::AssetsFolder{assets.dir()});
    ASSERT_TRUE(w.loadLevel("Menu"));
    w.step();
    EXPECT_TRUE(w.obj("moreGames")->activeSelf());
    EXPECT_FALSE(w.obj("madeBy")->activeSelf());
    EXPECT_FALSE(w.obj("privacy")->activeSelf());
    w.get<MainMenu>("menu")->OtherGames();
    // Comparing the whole list also shows that the address was opened once and no other with it.
    EXPECT_EQ(w.engine().service<App>()->openedURLs(), std::vector<std::string>{"https://store.nightsignal.games/developer"});
}

TEST_F(Menu, ExitQuits) {
    // Checked first, so that the request seen below must come from Exit().
    EXPECT_FALSE(w.engine().quitRequested());
    menu().Exit();
    w.step();
    EXPECT_TRUE(w.engine().quitRequested());
}
