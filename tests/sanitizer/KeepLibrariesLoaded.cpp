// Linked into the programs of the sanitizer build only.
//
// The leak check runs when the process has all but ended: by then Qt has
// unloaded its plugins and the GL library its renderer, and a leak of theirs
// shows frames of no module, which no suppression can name. A dlclose() of
// the program's own comes before the C library's and unloads nothing, so every
// library is still there, under its name, when the check reads the stacks.
extern "C" int dlclose(void *)
{
    return 0;
}
