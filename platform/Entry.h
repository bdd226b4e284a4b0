#pragma once
// The program's entry, called by the backend's process start once the
// backend is initialised; its result is the process exit code.

#include "platform/Types.h"

int programEntry(platform::InstanceHandle instance);
