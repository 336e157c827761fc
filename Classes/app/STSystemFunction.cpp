/*
 * Forwards session, storage and gallery requests to the object host::hostServices() returns,
 * fetched anew for each call. The class has no state of its own, so a temporary instance serves as
 * well as a kept one.
 */
#include "Classes/app/STSystemFunction.h"

#include "host/host_services.h"

void STSystemFunction::endSession() {
    host::hostServices().endSession();
}

std::string STSystemFunction::getSdCardPath() {
    return host::hostServices().getSdCardPath();
}

std::string STSystemFunction::photoFolder() {
    return host::hostServices().photoFolder();
}

void STSystemFunction::refreshDCIM(const std::string& path) {
    host::hostServices().refreshDCIM(path);
}

void STSystemFunction::offerPhoto(const std::string& path,
                                  std::function<void(host::PhotoHandOver)> done) {
    host::hostServices().offerPhoto(path, std::move(done));
}

void STSystemFunction::goToPrivacy() {}
