/*
 * Process-wide time limits in two plain globals: 120000 ms for a start and 60000 ms per call,
 * until set.
 */
#include "cad/timelimits.h"

namespace cad {
namespace {
int g_startTimeout = 120000;
int g_callTimeout = 60000;
} // namespace

void setStartTimeout(int ms) { g_startTimeout = ms; }
int startTimeout() { return g_startTimeout; }
void setCallTimeout(int ms) { g_callTimeout = ms; }
int callTimeout() { return g_callTimeout; }

} // namespace cad
