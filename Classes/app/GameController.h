// The one place that changes scenes; also remembers the mission and the
// vehicle the child picked for this play-through.
#pragma once

#include "Classes/app/Singleton.h"

namespace engine {
class Scene;
}

class GameController : public Singleton<GameController> {
  public:
    virtual int getCurGameIndex() const { return m_iCurGameIndex; }
    virtual void setCurGameIndex(int index) { m_iCurGameIndex = index; }
    virtual int getCurVehicleIndex() const { return m_iCurVehicleIndex; }
    virtual void setCurVehicleIndex(int index) { m_iCurVehicleIndex = index; }

    void enterLoadingScene();
    void enterHomeScene();
    void enterGameSelectScene();
    void enterVehicleSelectScene();
    void enterCarDriveScene();
    void enterPlaneDriveScene();
    void enterCarRescueScene();
    void enterPlaneRescueScene();
    void enterDressScene();

    // Back to the values of a fresh launch (tests start each case from here).
    void reset();

  private:
    friend class Singleton<GameController>;
    GameController() = default;

    void _show(engine::Scene* scene, float fadeSeconds, const char* name);

    int m_iCurGameIndex = 102;
    int m_iCurVehicleIndex = 200;
};
