#version 450
// The plain particle effect's instanced quads: one shared quad (its corners at +-0.5) drawn once
// per particle, each instance placed by its record in the block at slot 11: three rows of its
// scaled rotation with the position in the fourth column, its colour, and its texture rectangle
// (origin and size; v runs down from the origin as the processor's quads have it).
layout(location = 0) in vec4 POSITION;

struct ParticleRecord {
    vec4 rows[3];
    vec4 colour;
    vec4 uv0;
    vec4 uv1;
};

// The largest block the engine binds holds 682 records of 96 bytes.
layout(set = 0, binding = 11, std140) uniform InstanceBlock {
    ParticleRecord records[682];
} u_instances;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_uv;

void main() {
    ParticleRecord record = u_instances.records[gl_InstanceIndex];
    vec4 corner = vec4(POSITION.xy, 0.0, 1.0);
    vec3 world = vec3(dot(record.rows[0], corner), dot(record.rows[1], corner), dot(record.rows[2], corner));
    vec2 cornerUv = POSITION.xy + 0.5;
    v_uv = vec2(record.uv0.x + cornerUv.x * record.uv0.z, record.uv0.y + (1.0 - cornerUv.y * record.uv0.w));
    v_colour = record.colour;
    gl_Position = u_transforms.projectionViewWorld * vec4(world, 1.0);
}
