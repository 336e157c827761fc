/*
 * Saves a captured picture as a JPEG named after the clock and reports the outcome in a one-button
 * dialog. The save runs before the dialog is built because its result picks the message, and the
 * refresh at the end gets the same path.
 */
#include "Classes/frame/AlumnAdapter.h"

#include <string>

#include "Classes/app/STFileUtility.h"
#include "Classes/app/STSystemFunction.h"
#include "Classes/frame/Dialog.h"
#include "Classes/util/NodeHelper.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/render_image.h"
#include "engine/nodes/layer.h"

void AlumnAdapter::saveToAlumn(engine::RenderImage* image) {
    const std::string fileName = std::to_string(static_cast<long>(NodeHelper::milliSecondNow()));
    STFileUtility::createDirectory(STFileUtility::getStoragePath() + "/Marovine");
    STSystemFunction system;
    const std::string path = system.getSdCardPath() + "/Marovine/" + fileName + ".jpg";
    engine::log("Android: AlumnAdapter::saveToAlumn at %s", path.c_str());

    // A null image skips the write and counts as a failed save, so both cases end in the same
    // message.
    bool saved = image && image->save(path);
    if (!image) engine::log("AlumnAdapter::saveToAlumn: no picture to save");

    // Null while another dialog is showing; the result then stays unshown, but the refresh below
    // still runs.
    if (Dialog* dialog = Dialog::create({650, 400}, reinterpret_cast<void*>(1), 1)) {
        dialog->setPositiveBtnText("OK");
        dialog->setContentText(saved ? "Your image was saved to your Camera Roll!"
                                     : "Your image was unable to be saved. Please check your "
                                       "device storage and try again.");
        if (engine::Scene* scene = engine::Director::shared().runningScene()) {
            scene->addChild(dialog, 9999);
        } else {
            engine::log("AlumnAdapter::saveToAlumn: no running scene for the result");
        }
    }
    system.refreshDCIM(path);
}
