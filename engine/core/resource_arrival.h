// Whether every resource has arrived. A browser page gets the game's files in
// packs: the first (the splash and the home scene) before the game starts,
// the rest while the child is on those scenes. Everywhere else all of them
// are there from the start. The browser's platform sets it; the game asks
// before it leaves the scenes the first pack covers.
#pragma once

namespace engine {

// True unless the platform said some resources are still on their way.
bool allResourcesArrived();

// Called by the platform: false while a pack is on its way, true once it is in.
void setAllResourcesArrived(bool arrived);

}  // namespace engine
