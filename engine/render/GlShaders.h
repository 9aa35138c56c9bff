#pragma once
// GLSL sources of the GL device. They are written in the OpenGL ES 3.0 subset (explicit input and
// output locations, precision statements, no features past GLSL ES 3.00) and get their version
// line from kGlslHeader (the desktop's or the browser's, from GlApi.h).

#include "engine/render/GlApi.h"

namespace engine::glsl {

inline constexpr const char* kGlslHeader = gl::kGlslVersion;

// The mesh program, in variants the device puts defines in front of (after the version line):
//   LIT             lit by the main light and the ambient hemisphere, else the colour as it is;
//   PIXEL_LIGHTING  lit per pixel (the high quality level), else per vertex, which is exact on
//                   flat faces and costs a software renderer far less;
//   SHADOWS         the main light's shadow map (with PIXEL_LIGHTING);
//   TEXTURED        the batch's texture times its colour, else the colour alone.
inline constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
uniform mat4 uViewProj;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef LIT
#ifdef PIXEL_LIGHTING
out vec3 vNormal;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec4 vShadow;
#endif
#else
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// The camera's position (w 1), or the way it looks for an orthographic view (w 0), and whether
// back faces are drawn (their side facing the camera is lit).
uniform vec4 uEye;
uniform int uTwoSided;
#endif
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vColor = iColor;
#ifdef TEXTURED
    vUv = aUv * iUv.zw + iUv.xy;
#endif
#ifdef LIT
    // Normals go through the cofactor matrix: right for any scale, mirrored ones included.
    vec3 c0 = iModel0.xyz;
    vec3 c1 = iModel1.xyz;
    vec3 c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float mirrored = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec3 normal = mirrored * (cofactor * aNormal);
#ifdef PIXEL_LIGHTING
    vNormal = normal;
#ifdef SHADOWS
    vShadow = uLightViewProj * world;
#endif
#else
    vec3 n = normalize(normal);
    vec3 toEye = uEye.w > 0.5 ? uEye.xyz - world.xyz : -uEye.xyz;
    if (uTwoSided == 1 && dot(n, toEye) < 0.0) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vColor.rgb *= ambient + uLightColor * ndl;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
precision highp float;
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if defined(LIT) && defined(PIXEL_LIGHTING)
in vec3 vNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifdef SHADOWS
precision highp sampler2DShadow;
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

// Four filtered comparisons a texel apart: each blends its four nearest texels' results, so the
// edge is smoothed over a 3 x 3 texel area.
float Shadow(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - mix(0.0025, 0.0006, ndl);
    vec2 t = uShadowTexel * 0.5;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), z)));
}
#endif
#endif
layout(location = 0) out vec4 oColor;

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#if defined(LIT) && defined(PIXEL_LIGHTING)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    float shadow = ndl > 0.0 ? Shadow(ndl) : 1.0;
#else
    float shadow = 1.0;
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    base.rgb *= ambient + uLightColor * (ndl * shadow);
#endif
    oColor = base;
}
)";

inline constexpr const char* kDepthVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(
precision highp float;
void main() {}
)";

// The sky: a gradient by the height of the view direction. It is worked out at the corners of a
// grid over the screen (the device chooses its cells so that the colours between them, interpolated,
// stay close to the exact ones), and pixels only take their colour (a software renderer would
// otherwise spend more on the sky than on the rest of the frame). The grid
// lies on the far plane, behind everything drawn. Its colour is a whole vec4 from uniforms, opaque
// ones, not a constant alpha: the pixels then read the same inputs as the meshes' at the low level,
// and a software renderer reuses the triangle setup it built for those instead of building another.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
uniform mat4 uInvViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
out vec4 vColor;
void main() {
    vec4 far = uInvViewProj * vec4(aPosition, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(aPosition, -1.0, 1.0);
    vec3 dir = far.xyz / far.w - near.xyz / near.w;
    float h = dir.y * inversesqrt(dot(dir, dir));
    vColor = mix(uHorizon, h >= 0.0 ? uTop : uBottom, pow(abs(h), 0.6));
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

inline constexpr const char* kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(iRotation);
    float s = sin(iRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPositionSize.w;
    vec3 world = iPositionSize.xyz + uRight * r.x + uUp * r.y;
    vUv = aCorner + 0.5;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Ribbons, debug lines and particles: a texture times a colour, unlit.
inline constexpr const char* kTintedFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

inline constexpr const char* kWorldVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFlatVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// A triangle that covers the screen, with the frame's texture coordinates (presenting, resolving).
inline constexpr const char* kScreenVertex = R"(
precision highp float;
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The finished frame scaled onto the window.
inline constexpr const char* kPresentFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uFrame, vUv); }
)";

// The multisampled frame resolved: each pixel the mean of its samples. The device puts the frame's
// sample count in front (const int kSamples = N;), so that the loop has a constant bound and is
// unrolled. Multisampled textures need GLSL ES 3.10 on phones; where this does not compile the
// device resolves with a framebuffer blit.
inline constexpr const char* kResolveFragment = R"(
precision highp float;
precision highp sampler2DMS;
uniform sampler2DMS uFrame;
layout(location = 0) out vec4 oColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i) sum += texelFetch(uFrame, p, i);
    oColor = sum / float(kSamples);
}
)";

}  // namespace engine::glsl
