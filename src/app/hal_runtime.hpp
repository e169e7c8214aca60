#pragma once
// The process's platform runtime token: made once, released at shutdown or, failing that, at exit.
// This build has no component runtime to start, so the token is only counted.
namespace velmar::vosk {

bool init_hal_runtime();
bool shutdown_hal_runtime();
void hal_runtime_atexit();

// How many times the token was made in this process (for checks).
int hal_runtime_inits();
bool hal_runtime_active();

}  // namespace velmar::vosk
