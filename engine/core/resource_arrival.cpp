#include "engine/core/resource_arrival.h"

namespace engine {
namespace {

bool arrived = true;

}  // namespace

bool allResourcesArrived() {
    return arrived;
}

void setAllResourcesArrived(bool value) {
    arrived = value;
}

}  // namespace engine
