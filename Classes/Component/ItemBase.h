// A sprite the child can touch where its picture really is: the hit area is
// the picture's four corners after rotation, scale and every parent's
// transform. Tells its listeners about every phase of the touches it takes.
#pragma once

#include <vector>

#include "Classes/Component/Polygon.h"
#include "Classes/Component/TouchRegistration.h"
#include "Classes/frame/TouchPriorities.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

class ItemBase;

class ItemTouchDelegate {
  public:
    virtual ~ItemTouchDelegate() = default;
    virtual void onItemTouchBegan(ItemBase* /*item*/, engine::Touch* /*touch*/) {}
    virtual void onItemTouchMoved(ItemBase* /*item*/, engine::Touch* /*touch*/) {}
    virtual void onItemTouchEnded(ItemBase* /*item*/, engine::Touch* /*touch*/) {}
    virtual void onItemTouchCancelled(ItemBase* /*item*/, engine::Touch* /*touch*/) {}
};

class ItemBase : public engine::Sprite, public engine::TouchHandler {
  public:
    // The picture's corners (0, 0), (w, 0), (w, h), (0, h) in world points.
    virtual Polygon getPolygon() const;

    // Claims (and swallows) a touch that starts inside the polygon, when
    // touchable; every listener hears of it.
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // A new item is not touchable; its owner switches it on.
    void setTouchable(bool touchable) { m_bTouchable = touchable; }
    bool getTouchable() const { return m_bTouchable; }
    // Lower is asked first. Takes effect at once while on stage; a touch the
    // item holds at that moment is let go.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_iTouchPriority; }

    // Listeners are not owned and must outlive the item, or be removed.
    // Adding one twice keeps it once.
    void addItemTouchDelegate(ItemTouchDelegate* delegate);
    void removeItemTouchDelegate(ItemTouchDelegate* delegate);
    const std::vector<ItemTouchDelegate*>& getItemTouchDelegates() const { return m_vListeners; }

    // Registered with the touch dispatcher only while on stage.
    void enter() override;
    void exit() override;
    const char* className() const override { return "ItemBase"; }

  protected:
    ItemBase() = default;

    // Each listener in the order they were added; a listener added or removed
    // by one of them takes effect from the next touch event.
    template <class Fn>
    void forEachListener(Fn fn) {
        const std::vector<ItemTouchDelegate*> listeners = m_vListeners;
        for (ItemTouchDelegate* l : listeners) fn(l);
    }

  private:
    std::vector<ItemTouchDelegate*> m_vListeners;
    int m_iTouchPriority = TouchPriorities::kDressUpItem;
    bool m_bTouchable = false;
    TouchRegistration m_tTouchRegistration;
};
