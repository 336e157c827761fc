#include "Classes/frame/AlbumAdapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "Classes/app/FileUtility.h"
#include "Classes/app/STSystemFunction.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/PhotoSavingLayer.h"
#include "Classes/util/NodeHelper.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/image_saver.h"
#include "engine/media/render_image.h"
#include "engine/nodes/layer.h"

namespace {

// How many names after the clock's own are tried before giving up: a second
// of photos taken in the same millisecond is far more than a child manages.
constexpr int kNameTries = 1000;
constexpr int kJpegQuality = 90;
// Over everything the scene has, the button bar included.
constexpr int kDialogZ = 9999;

// The path of a photo taken at `millis`: the first free "<number>.jpg" from
// the clock's reading on, made as an empty file so that nothing else takes
// it before the picture lands there. A folder that cannot hold files gives
// the clock's own name, for the save to fail on and report.
std::string reservePhotoPath(const std::string& folder, uint64_t millis, bool* reserved) {
    *reserved = false;
    for (int i = 0; i < kNameTries; ++i) {
        std::string path = folder + std::to_string(millis + static_cast<uint64_t>(i)) + ".jpg";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            *reserved = true;
            return path;
        }
        if (errno != EEXIST) return folder + std::to_string(millis) + ".jpg";
    }
    engine::logError(
        "AlumnAdapter::saveToAlumn: %d photos already use the names from %s%llu.jpg on", kNameTries,
        folder.c_str(), static_cast<unsigned long long>(millis));
    return {};
}

}  // namespace

void AlbumAdapter::saveToAlbum(engine::RenderImage* image) {
    save(image != nullptr, [image](engine::SaveRequest request) {
        return engine::saveInBackground(image->surface(), std::move(request));
    });
}

void AlbumAdapter::saveToAlbum(engine::FramePicture picture) {
    const bool exists = static_cast<bool>(picture);
    save(exists, [&picture](engine::SaveRequest request) {
        return engine::saveInBackground(std::move(picture), std::move(request));
    });
}

void AlbumAdapter::save(bool exists,
                        const std::function<engine::SaveTicket(engine::SaveRequest)>& start) {
    STSystemFunction system;
    const std::string folder = system.photoFolder() + "/";
    FileUtility::createDirectory(system.photoFolder());
    const uint64_t millis = NodeHelper::milliSecondsSinceEpoch();
    bool reserved = false;
    const std::string path = exists ? reservePhotoPath(folder, millis, &reserved)
                                    : folder + std::to_string(millis) + ".jpg";
    if (!path.empty()) engine::log("Android: AlumnAdapter::saveToAlumn at %s", path.c_str());
    if (!exists) engine::logError("AlumnAdapter::saveToAlumn: no picture to save");
    if (!exists || path.empty()) {
        finishSave(path, false);
        return;
    }
    // At most a copy of the pixels is made here: the file is encoded and
    // written while the game goes on, and the child hears of it once it is
    // whole. An empty file left behind would look like a broken photo in
    // the gallery, so a failed save takes the name's claim away too.
    engine::SaveTicket ticket = start({path, kJpegQuality, reserved});
    engine::Scene* scene = engine::Director::shared().runningScene();
    PhotoSavingLayer* waiting =
        scene ? PhotoSavingLayer::create(ticket, [path](bool saved) { finishSave(path, saved); })
              : nullptr;
    if (!waiting) {
        finishSave(path, engine::waitForSave(ticket) == engine::SaveOutcome::Saved);
        return;
    }
    scene->addChild(waiting, kDialogZ);
}

void AlbumAdapter::finishSave(const std::string& path, bool saved) {
    STSystemFunction system;
    if (saved) {
        system.offerPhoto(path, [](host::PhotoHandOver outcome) { showResult(outcome); });
    } else {
        showResult(host::PhotoHandOver::Failed);
        if (!path.empty()) system.refreshDCIM(path);
    }
}

namespace {

const char* resultText(host::PhotoHandOver outcome) {
    switch (outcome) {
        case host::PhotoHandOver::SavedToPictures:
            return "Your image was saved to your Pictures folder!";
        case host::PhotoHandOver::SavedToGallery:
            return "Your image was saved to your photos!";
        case host::PhotoHandOver::Downloaded:
            return "Your image was downloaded!";
        case host::PhotoHandOver::Shared:
            return "Your image was shared!";
        case host::PhotoHandOver::Failed:
            break;
    }
    return "Your image was unable to be saved. Please check your device storage and try again.";
}

}  // namespace

void AlbumAdapter::showResult(host::PhotoHandOver outcome) {
    if (Dialog* dialog = Dialog::create({650, 400}, reinterpret_cast<void*>(1), 1)) {
        dialog->setPositiveButtonText("OK");
        dialog->setContentText(resultText(outcome));
        if (engine::Scene* scene = engine::Director::shared().runningScene()) {
            scene->addChild(dialog, kDialogZ);
        } else {
            engine::logWarning("AlumnAdapter::saveToAlumn: no running scene for the result");
        }
    }
}
