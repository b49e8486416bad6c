// plat::gfx, our graphics device: the one header the render code includes. Its front, described
// here, checks, applies and records every call; a device made with BackendKind::kVulkan also does
// the work on Vulkan 1.3 (platform/gfx/vk: real pixels, timings and query answers). What follows
// is the recorder, the front alone.
// What it does: creates and validates resources, views, shaders (from our compiled-shader
// blobs), input layouts, state objects, queries, contexts, command lists and swap chains;
// keeps every resource's bytes; applies and records every context call; runs deferred
// contexts' command lists in order on the immediate context; answers queries with scripted
// values; lists adapters, outputs and display modes from a setting; reports leaks at shut-down.
// What it cannot do: run a shader, rasterise, or produce a pixel. Image contents and GPU
// timings are never computed; tests check inputs (bindings, constants, targets, states, bytes).
#pragma once

#include "platform/gfx/gfx_command.h"
#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_factory.h"
#include "platform/gfx/gfx_format.h"
#include "platform/gfx/gfx_objects.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/shader_blob.h"
