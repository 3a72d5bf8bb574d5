#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its own message loop.
// The Firebird engine puts in handlers of its own that only shut the engine
// down, and a signal that lands on one of the engine's threads can leave a
// later detach spinning; so the signals are blocked in every thread and
// taken by one thread that waits for them.

#include <functional>

// Blocks the signals in the calling thread and in every thread it creates
// later: call it first thing in main, before any library starts threads.
void BlockTerminationSignals();

// Calls `onSignal` on the main thread (from the event loop) when one of the
// signals arrives. Needs a QCoreApplication; a later call replaces the action.
void InstallTerminationSignals(std::function<void()> onSignal);
