namespace hayride {
int AppModuleVersion() { return 1; }
}  // namespace hayride
