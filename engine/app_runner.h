// app_runner.h: moved to engine/runner/app_runner.h.
#pragma once
#include "engine/runner/app_runner.h"
