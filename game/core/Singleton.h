#pragma once
// The base of the plain managers: one instance per class, made with its default constructor on first
// use and kept to the end of the process.

namespace peckish {

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T* instance = new T();  // never destroyed: other managers may use it at exit
        return *instance;
    }

protected:
    Singleton() = default;
};

}  // namespace peckish
