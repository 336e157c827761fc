// Tappable entries of a Menu: an item with a picture for each state, and a
// toggle that steps through sub-items. The menu does the touch handling; an
// item only knows how it looks and whom to call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/node.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    // Anchor (0.5, 0.5); passes its opacity and colour on to its children.
    bool init() override;

    template <class T>
    void setCallback(T* target, void (T::*method)(Ref*)) {
        callback_ = target && method ? Callback([target, method](Ref* s) { (target->*method)(s); })
                                     : Callback();
    }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // A disabled item ignores touches and shows its disabled look.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }

    // The menu calls these: pressed and the finger over it, finger gone, and
    // the release over it (which runs the callback).
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();

    // The area that takes touches, in the parent's (the menu's) space.
    Rect rect() const { return boundingBox(); }

    const char* className() const override { return "MenuItem"; }

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing one of three nodes (usually sprites): normal, selected
// while pressed, disabled. Missing selected or disabled images fall back to
// the normal one.
class MenuItemImage : public MenuItem {
  public:
    // Null when `normal` is null.
    static MenuItemImage* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);
    template <class T>
    static MenuItemImage* create(Node* normal, Node* selected, T* target, void (T::*method)(Ref*)) {
        MenuItemImage* item = create(normal, selected, nullptr);
        if (item) item->setCallback(target, method);
        return item;
    }
    // Loads the pictures as sprites; null, with a log line, when the normal
    // picture cannot be loaded. An empty `selectedFile` reuses the normal one.
    static MenuItemImage* createFromFiles(const std::string& normalFile,
                                          const std::string& selectedFile = {},
                                          const std::string& disabledFile = {});
    template <class T>
    static MenuItemImage* createFromFiles(const std::string& normalFile,
                                          const std::string& selectedFile, T* target,
                                          void (T::*method)(Ref*)) {
        MenuItemImage* item = createFromFiles(normalFile, selectedFile, {});
        if (item) item->setCallback(target, method);
        return item;
    }

    bool initWithImages(Node* normal, Node* selected, Node* disabled);

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selectedImage_; }
    Node* disabledImage() const { return disabled_; }
    // Replaces one image; content size follows the normal image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The image on show now.
    Node* currentImage() const;

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    const char* className() const override { return "MenuItemImage"; }
    // The picture of the image on show, so a button is found by its file.
    std::string imageFile() const override;

  private:
    void replace(Node*& slot, Node* image, int tag);
    void updateShown();

    Node* normal_ = nullptr;  // children, owned through the tree
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// Shows one of its sub-items at a time; each activation moves to the next
// (wrapping) before the callback runs.
class MenuItemToggle : public MenuItem {
  public:
    // Null items are skipped; null when none is left.
    static MenuItemToggle* create(const std::vector<MenuItem*>& items);
    template <class T>
    static MenuItemToggle* create(T* target, void (T::*method)(Ref*),
                                  const std::vector<MenuItem*>& items) {
        MenuItemToggle* item = create(items);
        if (item) item->setCallback(target, method);
        return item;
    }
    bool initWithItems(const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& subItems() const { return items_; }
    int selectedIndex() const { return index_; }
    // An index out of range is reported as misuse and ignored.
    void setSelectedIndex(int index);
    MenuItem* selectedItem() const;

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    void activate() override;

    const char* className() const override { return "MenuItemToggle"; }
    std::string imageFile() const override;

  private:
    RefVector<MenuItem> items_;
    int index_ = -1;
};

}  // namespace engine
