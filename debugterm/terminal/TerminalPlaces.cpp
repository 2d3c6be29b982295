/*
 * Keeps the registered window side in one atomic pointer, readable from any thread.
 */
#include "TerminalPlaces.h"

#include <atomic>

namespace {

std::atomic<TTerminalPlaces*> g_places{nullptr};

}  // namespace

void SetTerminalPlaces(TTerminalPlaces* places) { g_places = places; }

TTerminalPlaces* TerminalPlaces() { return g_places; }
