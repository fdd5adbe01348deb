#pragma once
// SIGINT and SIGTERM end a subcommand's event loop from inside it, with exit
// code 0, so that it closes its port and saves the normal way.

// False when the signal handling cannot be set up.
bool QuitEventLoopOnSignals();
