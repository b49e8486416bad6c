// The blocks every scene shader may read, as the pipeline binds them: the map light at slot 6
// (47 rows), the frame uniform at slot 8 (the pipeline's 160 bytes, then the fog rows) and the
// character light at slot 9 (43 rows). A slot nothing is bound to reads zeros; the lighting
// code treats an all-zero block as absent.

layout(set = 0, binding = 6, std140) uniform MapLightBlock {
    vec4 mapAmbient;  // rgb
    vec4 shadowColor;  // rgb: what the ambient turns into where the sun does not reach
    vec4 lightDir;  // xyz: towards the sun, unit length
    vec4 lightHalfDir;
    vec4 lightColor;  // rgb
    layout(row_major) mat4 shadowMatrices[4];  // the two cascades' world-to-map transforms first
    vec4 lightDirBasis[3];
    vec4 lightHalfDirBasis[3];
    vec4 mapLightDir[3];
    vec4 mapLightColor[3];
    vec4 mapLightIntensity;
    vec4 mapLightTexParam;
    vec4 mapCloudParam;
    vec4 mapWindParam;
    vec4 mapTimes;  // cloud time, point-light power, lamp brightness, lamp noise time
    vec4 mapRows38To39[2];
    vec4 lightAmbient;  // rgb: added to every lit surface
    vec4 mapShadowBias;  // xyz: depth bias of cascade 0, 1 and the omni shadows
    vec4 mapRows42To46[5];
} u_map;

layout(set = 0, binding = 8, std140) uniform FrameBlock {
    vec4 cameraPos;
    vec4 cameraDir;
    vec4 viewUp;
    vec4 depthParams;
    vec4 nearFarFov;  // near, far, tan(fov / 2) x aspect, tan(fov / 2)
    vec4 screenTexMatrix[3];
    vec4 shadowMapSize;  // xy map size, zw texel scale
    vec4 renderSize;  // xy
    vec4 fogRows[22];
} u_frame;

layout(set = 0, binding = 9, std140) uniform CharaLightBlock {
    vec4 charaAmbient;
    vec4 charaHighLightColor;
    vec4 charaShadowColor1;
    vec4 charaShadowColor2;
    vec4 charaLightDir;  // xyz: towards the character light
    vec4 charaRows5To14[10];
    vec4 ambientProbe[9];  // the sky's light on characters; row 0 the constant term
    vec4 charaRows24To42[19];
} u_chara;
