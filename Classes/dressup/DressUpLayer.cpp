#include "Classes/dressup/DressUpLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "Classes/frame/LayerFactory.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/AlbumAdapter.h"
#include "Classes/util/LayoutMarks.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/frame_capture.h"
#include "engine/media/particle_system.h"
#include "engine/media/render_image.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/menu_item.h"

using namespace engine;

namespace {

struct CategoryButton {
    int tag;
    const char* imagePrefix;
    Vec2 start;
};

// The pictures show what each button opens: "glass" opens the characters,
// "person" the glasses.
constexpr CategoryButton kCategoryButtons[] = {
    {DressUpLayer::kCategoryHat, "Content/FinishPage/hat", {-100, 565}},
    {DressUpLayer::kCategoryExtras, "Content/FinishPage/extras", {-100, 435}},
    {DressUpLayer::kCategoryPerson, "Content/FinishPage/glass", {-100, 165}},
    {DressUpLayer::kCategoryGlasses, "Content/FinishPage/person", {-100, 299}},
};

// Where a worn hat and a worn pair of glasses settle, in the picture's points.
constexpr Vec2 kHatPlace{520, 333};
constexpr Vec2 kGlassesPlace{525, 425};
// The top edge of a worn hat's picture at its place, and the room kept above
// it, in the picture's points.
constexpr float kWornHatTop = 603;
constexpr float kHatMargin = 6;
// How much of a worn hat's picture, from its top, the hat fills.
constexpr float kWornHatDrawnShare = 0.28f;

constexpr const char* kBackground = "Content/Dress/bg.jpg";
constexpr const char* kFinishBackground = "Content/FinishPage/bg.png";
constexpr const char* kBalloonFormat = "Content/FinishPage/qiuqiu/qiqiu_%d.png";
constexpr int kBalloonPictures = 17;
constexpr int kBalloonCount = 20;
constexpr int kBalloonTag = 4401;
constexpr float kBalloonStartY = -100;
constexpr const char* kHatThumbFolder = "Content/Dress/Hat/";

// The bigger start the background zooms back from as the scene opens.
constexpr float kZoom = 0.4f;

std::string balloonFile(int number) {
    char name[64];
    std::snprintf(name, sizeof name, kBalloonFormat, number);
    return name;
}

// lrand48() scaled to [0, 1).
float unitRandom() {
    return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
}

}  // namespace

Scene* DressUpLayer::scene() {
    return sceneWithLayer(create());
}

DressUpLayer* DressUpLayer::create() {
    return initOrRelease("DressUpLayer::create", new DressUpLayer());
}

bool DressUpLayer::init() {
    if (!initWithBgFileName(kBackground)) return false;
    // The base stands in an empty background; this scene is nothing without
    // its picture.
    if (!m_pBg || !m_pBg->texture()) return false;
    m_bPhotoBusy = false;
    m_bFinishPage = false;
    _initUI();
    _loadData();
    return m_pDressNode && m_pCategoryMenu;
}

void DressUpLayer::_initUI() {
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setResetVisible(true);
        addChild(m_pButtonsLayer, 4);
    }

    const Vec2 offset = ScreenLayout::getDesignOffset();
    m_pBg->setScale(m_pBg->scaleX() + kZoom);
    m_pBg->setOpacity(0);
    _seatPicture();

    m_pDressNode = Node::create();
    m_pDressNode->setContentSize(m_pBg->contentSize());
    m_pBg->addChild(m_pDressNode);

    std::vector<MenuItem*> items;
    for (const CategoryButton& b : kCategoryButtons) {
        const std::string prefix = b.imagePrefix;
        MenuItemImage* off = MenuItemImage::createFromFiles(prefix + ".png");
        MenuItemImage* on = MenuItemImage::createFromFiles(prefix + "_s.png");
        MenuItemToggle* toggle = MenuItemToggle::create(this, &DressUpLayer::onCategorySelected,
                                                        std::vector<MenuItem*>{off, on});
        if (!toggle) continue;  // both pictures were logged
        toggle->setTag(b.tag);
        toggle->setPosition(b.start.x, b.start.y + offset.y);
        items.push_back(toggle);
        m_pCategoryButtons.pushBack(toggle);
    }
    m_pCategoryMenu = Menu::create(items);
    if (m_pCategoryMenu) {
        m_pCategoryMenu->setPosition(0, 0);
        addChild(m_pCategoryMenu, 2);
    }
}

void DressUpLayer::_seatPicture() {
    // Sit the picture on the bottom of the visible area: where the screen is
    // wider than 4:3 the sky is cut rather than the ground with the people.
    // (There the cut-off bottom strip is the design offset's y; on narrower
    // screens nothing is cut and the picture stays put.)
    // Only as much of the sky as the worn hat needs stays: where the screen
    // is so wide that even the hat's top would be cut, the picture goes down
    // until the hat fits, and the ground gives way instead.
    const float shownBottom = Director::shared().visibleOrigin().y;
    const float shownTop = shownBottom + Director::shared().visibleSize().height;
    const float restingScale = ScreenLayout::getRealDesignScale();
    const float hatTop = shownBottom + (kWornHatTop + kHatMargin) * restingScale;
    const float lower = std::max(0.0f, hatTop - shownTop);
    const Vec2 centre = ScreenLayout::getDesignCenter();
    const Vec2 middle = ScreenLayout::placedPosition(centre.x, centre.y, Pin::None, false);
    m_pBg->setPosition(middle.x, middle.y + shownBottom - lower);
}

void DressUpLayer::screenChanged() {
    GameLayerBase::screenChanged();
    _seatPicture();
    // A balloon on its way is as far along its new way up as it was along
    // the old one (its rise asks the new height itself), so it still leaves
    // the screen before it goes, in time with the others.
    const float top = _visibleTop();
    for (Node* child : children()) {
        if (child->tag() != kBalloonTag) continue;
        const float height = child->contentSize().height;
        const float along =
            (child->position().y - kBalloonStartY) / _balloonRise(m_fBalloonTop, height);
        child->setPosition(child->position().x, kBalloonStartY + along * _balloonRise(top, height));
    }
    m_fBalloonTop = top;
    const float offsetY = ScreenLayout::getDesignOffset().y;
    for (MenuItemToggle* button : m_pCategoryButtons) {
        for (const CategoryButton& b : kCategoryButtons)
            if (b.tag == button->tag())
                button->setPosition(button->position().x, b.start.y + offsetY);
    }
}

void DressUpLayer::_loadData() {
    for (int i = 0; i < kBalloonPictures; ++i) TextureCache::shared().add(balloonFile(i));
}

void DressUpLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    _startUIAnimation();
    TextureCache::shared().purge();
}

void DressUpLayer::exit() {
    AdvertiseAdapter::hideBannerAd();
    GameLayerBase::exit();
}

void DressUpLayer::_startUIAnimation() {
    m_pBg->runAction(Spawn::create({
        FadeIn::create(0.35f),
        ScaleTo::create(0.5f, m_pBg->scaleX() - kZoom),
    }));
    scheduleOnce(&DressUpLayer::_itemAnimation, 0.75f);
}

void DressUpLayer::_itemAnimation(float /*dt*/) {
    // One after another they bounce in from the left edge.
    for (size_t i = 0; i < m_pCategoryButtons.size(); ++i) {
        m_pCategoryButtons.at(i)->runAction(Sequence::create({
            Delay::create(static_cast<float>(i) * 0.3f),
            EaseBounceOut::create(MoveBy::create(0.65f, Vec2{200, 0})),
        }));
    }
}

void DressUpLayer::onCategorySelected(Ref* sender) {
    SoundUtil::getInstance()->playEffect(kMusicDecoration27);
    for (MenuItemToggle* button : m_pCategoryButtons)
        if (button != sender) button->setSelectedIndex(0);
    _checkSelectItem();
}

void DressUpLayer::_checkSelectItem() {
    int category = -1;
    for (MenuItemToggle* button : m_pCategoryButtons)
        if (button->selectedIndex() == 1) category = button->tag();
    _showCategoryLayer(category);
}

void DressUpLayer::_showCategoryLayer(int category) {
    logDebug("_showCategoryLayer=> %d", category);
    if (m_pCategoryLayer) {
        m_pCategoryLayer->dismiss();
        m_pCategoryLayer = nullptr;
    }
    if (category == -1) return;
    m_pCategoryLayer = CategoryLayer::create(category);
    if (!m_pCategoryLayer) return;  // logged; the button simply opens nothing
    m_pCategoryLayer->setDelegate(this);
    m_pCategoryLayer->showInNode(this, 3);
}

void DressUpLayer::onCategoryItemSelected(int category, const std::string& chosen, Vec2 point) {
    if (m_bFinishPage) return;
    SoundUtil::getInstance()->playEffect(kMusicDecoration27);

    // A hat thumbnail puts on the picture of the same number from the sibling
    // folder of worn hats, drawn to sit on the head.
    std::string fileName = chosen;
    const std::string thumbs = kHatThumbFolder;
    if (fileName.compare(0, thumbs.size(), thumbs) == 0) fileName.replace(14, 3, "Hat1");

    // The picker slides away by itself. A late choice from one already
    // sliding away, while the child has opened another, leaves the open one
    // and its button alone.
    if (!m_pCategoryLayer || m_pCategoryLayer->isDismissing()) {
        m_pCategoryLayer = nullptr;
        for (MenuItemToggle* button : m_pCategoryButtons) button->setSelectedIndex(0);
    }

    switch (category) {
        case kCategoryExtras:
        case kCategoryPerson:
            _addMovableItem(category, fileName);
            break;
        case kCategoryHat:
        case kCategoryGlasses:
            _putOn(category, fileName, point);
            break;
        default:
            logWarning("DressUpLayer: no category %d", category);
            break;
    }
}

void DressUpLayer::_addMovableItem(int category, const std::string& fileName) {
    MovableItem* item = MovableItem::create(fileName);
    if (!item) return;  // logged
    item->setTouchable(true);
    item->addItemTouchDelegate(this);
    const float x = static_cast<float>(200 + lrand48() % 401);
    const float y = static_cast<float>(200 + lrand48() % 401);
    item->setPosition(x, y);
    item->setScale(0);
    if (category == kCategoryPerson) {
        item->setAnchor(Vec2{0.5f, 0.5f});
        Animation* wave = Animation::create();
        wave->addFrameWithFile(fileName);
        wave->addFrameWithFile(fileName.substr(0, 22) + "_0.png");
        wave->setDelayPerFrame(0.35f);
        item->runAction(RepeatForever::create(Animate::create(wave)));
        if (fileName.rfind("Content/Dress/Person/0", 0) == 0) {
            SoundUtil::getInstance()->playEffect(kMusicDecoration50);
        } else if (fileName.rfind("Content/Dress/Person/1", 0) == 0) {
            SoundUtil::getInstance()->playEffect(kMusicDecoration51);
        } else if (fileName.rfind("Content/Dress/Person/2", 0) == 0) {
            SoundUtil::getInstance()->playEffect(kMusicDecoration52);
        }
    }
    m_pDressNode->addChild(item, kItemZOrder);
    item->runAction(Sequence::create({
        ScaleTo::create(0.5f, 1.1f),
        ScaleTo::create(0.1f, 1.0f),
        CallFunction::create(this, &DressUpLayer::_callStarBlink),
    }));
    m_pDressedItems.pushBack(item);
}

void DressUpLayer::_putOn(int category, const std::string& fileName, Vec2 point) {
    const int tag = category + 1000;
    // Every earlier one shrinks away, also one still flying in.
    while (Node* old = m_pDressNode->childByTag(tag)) {
        old->setTag(kLeavingTag);
        old->runAction(Sequence::create({ScaleTo::create(0.35f, 0), RemoveSelf::create(true)}));
    }
    Sprite* worn = Sprite::create(fileName);
    if (!worn) return;  // logged
    worn->setPosition(m_pDressNode->toNodeSpace(point));
    // The pictures are drawn in their top part only, so that the lower edge
    // lines up with the head.
    const Size size = worn->contentSize();
    const float drawn = category == kCategoryHat ? kWornHatDrawnShare : 1.0f;
    LayoutMarks::markSeenPart(worn,
                              Rect{0, size.height * (1 - drawn), size.width, size.height * drawn});
    m_pDressNode->addChild(worn, 0, tag);
    worn->runAction(Sequence::create({
        Delay::create(0.8f),
        MoveTo::create(0.5f, category == kCategoryHat ? kHatPlace : kGlassesPlace),
        CallFunction::create(this, &DressUpLayer::_callStarBlink),
    }));
    logDebug("onCategoryItemDidSelect = %d, %s, %f, %f", category, fileName.c_str(), point.x,
             point.y);
}

void DressUpLayer::_callStarBlink(Node* node) {
    if (!node) return;
    if (ParticleSystem* stars = ParticleSystem::create("Particle/starBlink.plist")) {
        const Size size = node->contentSize();
        stars->setPositionVariance(
            Vec2{static_cast<float>(0.4 * size.width), static_cast<float>(0.4 * size.height)});
        stars->setPosition(NodeHelper::getNodeCenterLocal(node));
        stars->setAutoRemoveOnFinish(true);
        node->addChild(stars);
    }
    SoundUtil::getInstance()->playEffect(kMusicStarBlink);
}

void DressUpLayer::onItemTouchBegan(ItemBase* item, Touch* /*touch*/) {
    if (item && item->parent()) item->parent()->reorderChild(item, item->zOrder());
}

void DressUpLayer::onButtonClicked(Node* node) {
    if (!node) return;
    switch (node->tag()) {
        case ButtonsLayer::kPhotoTag:
            _takePhoto();
            break;
        case ButtonsLayer::kResetTag:
            _resetAllDress();
            break;
        case ButtonsLayer::kNextTag:
            _showFinishPage();
            break;
        default:
            break;  // home and more games are the bar's own
    }
}

void DressUpLayer::_takePhoto() {
    if (m_bPhotoBusy) return;
    m_bPhotoBusy = true;
    // The photo is what the screen shows, balloons included, without the
    // button bar. The finish page's blink may have the layer hidden at this
    // moment; the photo shows the picture all the same. In a window it is
    // the frame itself, read back as it is drawn; a picture that could not
    // be made is reported as not saved.
    FrameCaptureRequest photo;
    if (m_pButtonsLayer) photo.leftOut.emplace_back(m_pButtonsLayer);
    photo.shown.emplace_back(this);
    photo.done = [](FramePicture picture) { AlbumAdapter::saveToAlbum(std::move(picture)); };
    captureFrame(std::move(photo));
    scheduleOnce(&DressUpLayer::_setAllowClick, 1.0f);
}

void DressUpLayer::_setAllowClick(float /*dt*/) {
    m_bPhotoBusy = false;
}

void DressUpLayer::_resetAllDress() {
    // The list keeps the items already gone, so later items wait longer; those
    // gone have nothing left to shrink.
    for (size_t i = 0; i < m_pDressedItems.size(); ++i) {
        MovableItem* item = m_pDressedItems.at(i);
        if (!item->parent()) continue;
        item->runAction(Sequence::create({
            Delay::create(0.1f * static_cast<float>(i) + 0.05f),
            ScaleTo::create(0.15f, 0),
            RemoveSelf::create(true),
        }));
    }
    for (Node* child : m_pDressNode->children()) {
        if (child->tag() >= kWornHatTag && child->tag() <= kWornGlassesTag) {
            child->runAction(
                Sequence::create({ScaleTo::create(0.35f, 0), RemoveSelf::create(true)}));
        }
    }
}

void DressUpLayer::_showFinishPage() {
    if (m_bFinishPage) return;
    m_bFinishPage = true;
    AdvertiseAdapter::showInterstitial(1);
    logDebug("m_pDressNode = %f, %f", m_pDressNode->contentSize().width,
             m_pDressNode->contentSize().height);
    runAction(Spawn::create({
        Sequence::create({
            Delay::create(0.5f),
            CallFunction::create(this, &DressUpLayer::_changeBgCallback),
            Delay::create(1.2f),
            CallFunction::create(this, &DressUpLayer::_createBalloonCallback),
        }),
        Blink::create(1.2f, 1),
    }));
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setResetVisible(false);
        m_pButtonsLayer->setShareVisible();
        m_pButtonsLayer->setNextHidden();
    }
    m_pCategoryMenu->setVisible(false);
    if (m_pCategoryLayer) m_pCategoryLayer->setVisible(false);
    for (MovableItem* item : m_pDressedItems) item->setTouchable(false);
}

void DressUpLayer::_changeBgCallback(Node* /*node*/) {
    if (!m_pBg->setTexture(kFinishBackground))
        logWarning("DressUpLayer: %s missing", kFinishBackground);
}

void DressUpLayer::_createBalloonCallback(Node* /*node*/) {
    _createBalloon();
    SoundUtil::getInstance()->playEffect(kMusicDecoration50);
}

float DressUpLayer::_visibleTop() {
    const Director& director = Director::shared();
    return director.visibleOrigin().y + director.visibleSize().height;
}

float DressUpLayer::_balloonRise(float top, float height) {
    // Until it is wholly above the visible area (at least 900 points), so
    // none vanishes in sight on any screen shape; 0.6 of the height leaves
    // room for the tilt of the sway.
    return std::max(900.0f, top - kBalloonStartY + 0.6f * height);
}

void DressUpLayer::_createBalloon() {
    m_fBalloonTop = _visibleTop();
    for (int i = 0; i < kBalloonCount; ++i) {
        const int picture = static_cast<int>(lrand48() % kBalloonPictures);
        const float x = static_cast<float>(lrand48() % 1201);
        const float r = unitRandom();
        const float sway = unitRandom() * 0.5f + 0.3f;
        Sprite* balloon = Sprite::create(balloonFile(picture));
        if (!balloon) continue;  // logged
        balloon->setRotation(10);
        balloon->setPosition(x, kBalloonStartY);
        addChild(balloon, 0, kBalloonTag);
        const float height = balloon->contentSize().height;
        balloon->runAction(Sequence::create({
            Delay::create(r * 0.8f * static_cast<float>(i) + 0.1f),
            MoveBy::create(4.0f,
                           [height] {
                               return Vec2{0, _balloonRise(_visibleTop(), height)};
                           }),
            RemoveSelf::create(true),
        }));
        balloon->runAction(Sequence::create({
            Delay::create(0.1f),
            Repeat::create(
                Sequence::create({RotateBy::create(sway, 10), RotateBy::create(sway, -10)}), 20),
        }));
    }
}

void DressUpLayer::onAlertDismissed(int alertTag, int buttonIndex) {
    logDebug("DressUpLayer::onAlertDismissed %d %d", alertTag, buttonIndex);
}
