// Which of the game's resource packs have arrived. A browser page gets the
// game's files in packs, one a group of scenes: the splash's with the page;
// the home scene's and then the alarm's and the garage's while the splash
// shows; the music and the rest of the game only once the game asks for
// them (at the home scene), so that they never share the link with the
// first ones. Everywhere else every pack is there from the start. The
// browser's platform says what arrived; the game asks before it builds a
// scene from a pack.
#pragma once

#include <functional>

namespace engine {

enum class ResourcePack {
    Home,   // the home scene
    Menus,  // the alarm and the garage
    Music,
    Games,  // the drives, the rescues and the dress-up
};

// Every pack, in the order a page fetches them.
inline constexpr ResourcePack kResourcePacks[] = {ResourcePack::Home, ResourcePack::Menus,
                                                  ResourcePack::Music, ResourcePack::Games};

// The pack's name in the page's file names ("home" for home.data).
const char* resourcePackName(ResourcePack pack);

// True unless the platform said the pack is still on its way.
bool resourcesArrived(ResourcePack pack);

// Called by the platform: false while the pack is on its way, true once it
// is in.
void setResourcesArrived(ResourcePack pack, bool arrived);

// Asks for a pack the platform fetches only when asked; harmless when it is
// in or already asked for. Nothing happens without a handler.
void wantResources(ResourcePack pack);

// The platform's fetcher for wantResources (empty: none).
void setResourceRequestHandler(std::function<void(ResourcePack)> handler);

}  // namespace engine
