#pragma once

// Run before the first browser is created. Chromium refuses to start its sandbox for the root
// user (containers, CI machines): only then is the sandbox switched off, through
// QTWEBENGINE_DISABLE_SANDBOX, which the engine reads when it starts.
void prepareWebEngine();
