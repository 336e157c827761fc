// What the child picked for this play-through: the mission the alarm settled
// on and the vehicle taken out of the garage. The numbers are the ones the
// alarm's target and the garage's vehicles carry as their node tags.
#pragma once

enum class Mission {
    Plane = 101,
    Car = 102,
};

enum class Vehicle {
    Car = 200,    // the ladder truck
    Truck = 201,  // the tank truck
    Fighter = 202,
    Plane = 203,
};

inline bool isGroundVehicle(Vehicle vehicle) {
    return vehicle == Vehicle::Car || vehicle == Vehicle::Truck;
}
