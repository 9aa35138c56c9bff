#pragma once
// GLSL sources of the GL device. They are written in the OpenGL ES 3.0 subset (explicit input and
// output locations, precision statements, no features past GLSL ES 3.00) and get their version
// line from kGlslHeader (the desktop's or the browser's, from GlApi.h).

#include "engine/render/GlApi.h"

namespace engine::glsl {

inline constexpr const char* kGlslHeader = gl::kGlslVersion;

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
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    // Normals go through the cofactor matrix: right for any scale, mirrored ones included.
    vec3 c0 = iModel0.xyz;
    vec3 c1 = iModel1.xyz;
    vec3 c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float mirrored = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vNormal = mirrored * (cofactor * aNormal);
    vUv = aUv * iUv.zw + iUv.xy;
    vColor = iColor;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;
uniform vec2 uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
layout(location = 0) out vec4 oColor;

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

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -uLightDir), 0.0);
        float shadow = (uShadows == 1 && ndl > 0.0) ? Shadow(ndl) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        base.rgb *= ambient + uLightColor * (ndl * shadow);
    }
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

// The sky: each pixel's view direction from the far and near points under it. Those points are
// linear in screen position before the divide, so the vertices carry them and pixels only divide.
// The triangle lies on the far plane, behind everything drawn.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
uniform mat4 uInvViewProj;
out vec4 vFar;
out vec4 vNear;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.6)) : mix(uHorizon, uBottom, pow(-h, 0.6));
    oColor = vec4(c, 1.0);
}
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
