#pragma once

// What every screen does when it is destroyed: the sprite frames and textures it loaded go from
// the engine's caches (textures still drawn elsewhere stay alive), and the director drops its
// cached data.
void purgeScreenCaches();
