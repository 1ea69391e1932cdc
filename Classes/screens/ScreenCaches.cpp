/*
 * Empties the sprite frame cache, then the texture cache, and last has the director purge its own
 * cached data.
 */
#include "screens/ScreenCaches.h"

#include "engine/director.h"

void purgeScreenCaches() {
    eng::Director& director = eng::Director::instance();
    director.spriteFrameCache().removeAllSpriteFrames();
    director.spriteFrameCache().removeUnusedSpriteFrames();
    director.textureCache().removeUnusedTextures();
    director.textureCache().removeAllTextures();
    director.purgeCachedData();
}
