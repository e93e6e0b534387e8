#include "engine/ui/ResourceContext.h"

#include "engine/render/Renderer.h"

namespace engine {

namespace {
TextureCache* gTextures = nullptr;
SpriteFrameCache* gFrames = nullptr;
FontManager* gFonts = nullptr;
}  // namespace

void ResourceContext::install(TextureCache* textures, SpriteFrameCache* frames, FontManager* fonts)
{
    gTextures = textures;
    gFrames = frames;
    gFonts = fonts;
}

// Without an explicit install, the host's main renderer (when it has one) lends its caches.
TextureCache* ResourceContext::textures()
{
    if (gTextures) return gTextures;
    Renderer* r = Renderer::main();
    return r ? &r->textures() : nullptr;
}

SpriteFrameCache* ResourceContext::frames()
{
    if (gFrames) return gFrames;
    Renderer* r = Renderer::main();
    return r ? &r->frames() : nullptr;
}

FontManager* ResourceContext::fonts()
{
    if (gFonts) return gFonts;
    Renderer* r = Renderer::main();
    return r ? &r->fonts() : nullptr;
}

}  // namespace engine
