// The game's own code lives in this target; the pieces land folder by folder.
namespace hayride {
int GameModuleVersion() { return 1; }
}  // namespace hayride
