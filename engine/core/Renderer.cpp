/*
 * Builds the two convenience shapes on top of drawTriangles, so a renderer that implements
 * triangles gets both without extra code.
 */
#include "engine/core/Renderer.h"

namespace engine {

void Renderer::drawQuad(const Texture2D* texture, const Vec2 pos[4], const Vec2 uv[4],
                        Color4B color, BlendMode blend) {
    // Corners 1 and 2 form the shared diagonal and appear in both triangles.
    Vertex v[6] = {{pos[0], uv[0], color}, {pos[1], uv[1], color}, {pos[2], uv[2], color},
                   {pos[2], uv[2], color}, {pos[1], uv[1], color}, {pos[3], uv[3], color}};
    drawTriangles(texture, v, 6, blend);
}

void Renderer::fillRect(const Rect& r, Color4B color) {
    Vec2 pos[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    Vec2 uv[4] = {};
    drawQuad(nullptr, pos, uv, color);
}

}  // namespace engine
