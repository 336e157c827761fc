/*
 * Keeps the look of a menu entry in step with its enabled and pressed flags, and runs its
 * callback. The image item holds up to three child nodes and, when a flag or an image changes,
 * shows the one currentImage picks and hides the others. The toggle keeps its sub-items in items_
 * but puts just the chosen one in the tree, and passes its own state on to them. Both are built
 * through an init that can fail, in which case the object is released and the caller gets null.
 */
#include "engine/widgets/menu_item.h"

#include "engine/core/log.h"
#include "engine/media/sprite.h"

namespace engine {

namespace {
// Tags of the image children, so they are easy to tell apart in tree dumps.
constexpr int kNormalTag = 0x7a01;
constexpr int kSelectedTag = 0x7a02;
constexpr int kDisabledTag = 0x7a03;

// `new` leaves one reference held here: a failed init gives it up at once, and success hands it to
// the autorelease pool. A caller that wants to keep the object must therefore retain it or add it
// to a parent.
template <class T, class Fn>
T* build(Fn&& init) {
    T* object = new T();
    if (!init(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}
}  // namespace

// ---- MenuItem -------------------------------------------------------------

MenuItem* MenuItem::create() {
    return createAutoreleased<MenuItem>();
}

bool MenuItem::init() {
    setAnchor({0.5f, 0.5f});
    setCascadesOpacity(true);
    setCascadesColor(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole menu) from the tree.
    RefPtr<MenuItem> keep(this);
    // Runs a copy, because the callback may call setCallback on this item and so replace the
    // function while it is still executing.
    Callback cb = callback_;
    cb(this);
}

// ---- MenuItemImage --------------------------------------------------------

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled) {
    if (!normal) {
        reportMisuse("MenuItemImage::create: no normal image");
        return nullptr;
    }
    return build<MenuItemImage>(
        [&](MenuItemImage* m) { return m->initWithImages(normal, selected, disabled); });
}

MenuItemImage* MenuItemImage::createFromFiles(const std::string& normalFile,
                                              const std::string& selectedFile,
                                              const std::string& disabledFile) {
    Sprite* normal = Sprite::create(normalFile);
    if (!normal) {
        logWarning("MenuItemImage: no button for '%s'", normalFile.c_str());
        return nullptr;
    }
    // A second sprite is made even for the same file, since one node cannot fill two slots:
    // replace refuses an image that already has a parent.
    Sprite* selected = Sprite::create(selectedFile.empty() ? normalFile : selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return create(normal, selected, disabled);
}

bool MenuItemImage::initWithImages(Node* normal, Node* selected, Node* disabled) {
    if (!MenuItem::init()) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // Still null when the node was refused for having a parent; failing here makes create return
    // null.
    return normal_ != nullptr;
}

// Swaps the child in one slot; a null image just empties it. Passing the image already in the slot
// does nothing, while an image that sits in another slot of this item counts as having a parent
// and is refused, leaving the slot as it was.
void MenuItemImage::replace(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image && image->parent()) {
        reportMisuse("MenuItemImage: the image already has a parent");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchor({0, 0});
        image->setPosition(0, 0);
        addChild(image, 0, tag);
    }
    updateShown();
}

void MenuItemImage::setNormalImage(Node* image) {
    // The normal image cannot be taken away, as it gives the item its size and is what
    // currentImage falls back to.
    if (!image) {
        reportMisuse("MenuItemImage::setNormalImage: null image");
        return;
    }
    replace(normal_, image, kNormalTag);
    setContentSize(image->contentSize());
}

void MenuItemImage::setSelectedImage(Node* image) {
    replace(selectedImage_, image, kSelectedTag);
}
void MenuItemImage::setDisabledImage(Node* image) {
    replace(disabled_, image, kDisabledTag);
}

// Disabled wins over pressed: a disabled item without a disabled image shows the normal one, even
// if it is still marked selected.
Node* MenuItemImage::currentImage() const {
    if (!isEnabled() && disabled_) return disabled_;
    if (isEnabled() && isSelected() && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemImage::updateShown() {
    Node* shown = currentImage();
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateShown();
}

std::string MenuItemImage::imageFile() const {
    Node* shown = currentImage();
    return shown ? shown->imageFile() : std::string();
}

// ---- MenuItemToggle -------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items) {
    return build<MenuItemToggle>([&](MenuItemToggle* t) { return t->initWithItems(items); });
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items) {
    if (!MenuItem::init()) return false;
    for (MenuItem* item : items)
        if (item) addSubItem(item);
    if (items_.size() == 0) {
        logWarning("MenuItemToggle: no sub-items");
        return false;
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        reportMisuse("MenuItemToggle::addSubItem: null item");
        return;
    }
    items_.pushBack(item);
    // The first sub-item added is shown at once, so index_ is negative only while the toggle is
    // empty.
    if (index_ < 0) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return index_ >= 0 ? items_.at(static_cast<size_t>(index_)) : nullptr;
}

void MenuItemToggle::setSelectedIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        reportMisuse("MenuItemToggle::setSelectedIndex: %d is out of range (%zu items)", index,
                     items_.size());
        return;
    }
    // Has to come before index_ changes, because selectedItem reads it. The old sub-item leaves
    // the tree but stays in items_, ready to be shown again.
    if (MenuItem* old = selectedItem(); old && old->parent() == this) removeChild(old, false);
    index_ = index;
    MenuItem* item = selectedItem();
    // With its corner on the toggle's origin and the toggle's content size copied from it below,
    // the sub-item lies over the area the menu tests for touches.
    item->setAnchor({0, 0});
    item->setPosition(0, 0);
    item->setEnabled(isEnabled());
    addChild(item);
    setContentSize(item->contentSize());
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Sub-items that are not on show get the flag as well, so the whole set agrees.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

// Steps first, so the callback already reads the new selectedIndex: with three items, index 2 goes
// to (2 + 1) % 3 = 0. Only the toggle's own callback runs, not those set on sub-items. A disabled
// toggle neither steps nor calls.
void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    if (items_.size() > 0) {
        // Clears the pressed look of the sub-item about to leave, or it would still be lit when
        // its turn comes round again.
        if (MenuItem* item = selectedItem()) item->unselected();
        setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
    }
    MenuItem::activate();
}

std::string MenuItemToggle::imageFile() const {
    MenuItem* item = selectedItem();
    return item ? item->imageFile() : std::string();
}

}  // namespace engine
