/*
 * Keeps an arrived flag for each resource pack and passes requests for missing packs to a single
 * replaceable handler.
 */
#include "engine/core/resource_arrival.h"

#include <iterator>
#include <utility>

namespace engine {
namespace {

constexpr int kPackCount = static_cast<int>(std::size(kResourcePacks));

bool arrived[kPackCount] = {true, true, true, true};
std::function<void(ResourcePack)> requestHandler;

int indexOf(ResourcePack pack) {
    // The enum value is the array index, so it must lie from 0 to kPackCount - 1; nothing checks
    // this.
    return static_cast<int>(pack);
}

}  // namespace

const char* resourcePackName(ResourcePack pack) {
    switch (pack) {
        case ResourcePack::Home:
            return "home";
        case ResourcePack::Menus:
            return "menus";
        case ResourcePack::Music:
            return "music";
        case ResourcePack::Games:
            return "games";
    }
    return "?";
}

bool resourcesArrived(ResourcePack pack) {
    return arrived[indexOf(pack)];
}

void setResourcesArrived(ResourcePack pack, bool value) {
    arrived[indexOf(pack)] = value;
}

void wantResources(ResourcePack pack) {
    // Requests are not remembered: asking again before the pack arrives calls the handler again.
    if (resourcesArrived(pack) || !requestHandler) return;
    requestHandler(pack);
}

void setResourceRequestHandler(std::function<void(ResourcePack)> handler) {
    requestHandler = std::move(handler);
}

}  // namespace engine
