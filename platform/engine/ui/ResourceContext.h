#pragma once

// The picture and font caches that nodes use while they are being set up, before anything is drawn:
// a sprite's content size follows its picture and a label's follows its measured text, so both need
// the caches at the time of the setter, not only in draw(). The host (or a test) installs them once;
// when none are installed, the main renderer's (Renderer::setMain) are used; without either,
// setters remember the names and draw() resolves them through the Renderer it is given.

namespace engine {

class TextureCache;
class SpriteFrameCache;
class FontManager;

class ResourceContext {
public:
    // Pointers are not owned; pass nulls to uninstall (before the caches die).
    static void install(TextureCache* textures, SpriteFrameCache* frames, FontManager* fonts);
    static void uninstall() { install(nullptr, nullptr, nullptr); }

    static TextureCache* textures();
    static SpriteFrameCache* frames();
    static FontManager* fonts();
};

}  // namespace engine
