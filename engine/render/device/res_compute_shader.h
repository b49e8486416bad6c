// CResComputeShader lives with the compute shader manager (engine/render/device/compute_shader.h);
// this header keeps the resource-list table's include working.
#pragma once

#include "engine/render/device/compute_shader.h"
