// Process-wide single instance, created on first use and kept until exit.
#pragma once

template <class T>
class Singleton {
  public:
    static T* getInstance() {
        static T* instance = new T();
        return instance;
    }

  protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};
