#pragma once
// The headless render back end that the fuzz harnesses of GPU-backed readers load into.
namespace velmar::test {

// Installs a render back end over the headless device unless one is installed (a test fixture's);
// it stays for the rest of the process. Returns with the working folder unchanged.
void ensure_render_backend();

// Removes every material a load left in the installed back end, so inputs do not pile them up.
void drop_loaded_materials();

}  // namespace velmar::test
