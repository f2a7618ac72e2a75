#pragma once

// The argument that makes load_runs a writer for the killed-midway run: on the simulated Mac that
// $ORVENIL_SIMULATED_MAC names, it adds and removes the login item and toggles the hidden files from
// the menu, over and over, until it is killed.
inline constexpr const char* writeUntilKilledArgument = "--write-until-killed";

[[noreturn]] void writeUntilKilled();
