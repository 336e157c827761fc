/*
 * Logs the request, then passes it to goToPrivacy on a temporary STSystemFunction.
 */
#include "Classes/app/PrivacyPolicyAdapter.h"

#include "Classes/app/STSystemFunction.h"
#include "engine/core/log.h"

void PrivacyPolicyAdapter::showPrivacyPolicy() {
    engine::logDebug("PrivacyPolicyAdapter::showPrivacyPolicy");
    STSystemFunction().goToPrivacy();
}
