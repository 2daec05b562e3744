// placeholder so that the game library is never empty
namespace ltgame { int gameLibraryVersion() { return 1; } }
