// The one place that changes scenes; also remembers the mission and the
// vehicle the child picked for this play-through.
#pragma once

#include "Classes/app/Choices.h"
#include "Classes/app/Singleton.h"
#include "engine/core/resource_arrival.h"

namespace engine {
class Scene;
}

class GameController : public Singleton<GameController> {
  public:
    virtual Mission getCurGameIndex() const { return m_eCurGameIndex; }
    virtual void setCurGameIndex(Mission mission) { m_eCurGameIndex = mission; }
    virtual Vehicle getCurVehicleIndex() const { return m_eCurVehicleIndex; }
    virtual void setCurVehicleIndex(Vehicle vehicle) { m_eCurVehicleIndex = vehicle; }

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
    // Every scene is built from one resource pack, which may still be on its
    // way (a browser page gets them in the background). Until it is in, the
    // child waits on the splash picture and `enter` is called again then.
    // True when it waits.
    bool _waitFor(engine::ResourcePack pack, void (GameController::*enter)());

    Mission m_eCurGameIndex = Mission::Car;
    Vehicle m_eCurVehicleIndex = Vehicle::Car;
};
