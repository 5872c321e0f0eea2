#pragma once

#include <QString>

class PortMapping;
struct BatchSettings;

// Refuses (input), before either is read, a batch whose files stand on one another: a report that
// is its plan, a port of one of its jigs, or a file of its records store; a plan that is a file of
// the store. Appending to any of them would destroy what it holds.
void requireSeparateFiles(const BatchSettings& settings, const PortMapping& mapping);
