#pragma once

// Input and custom events as listeners see them.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// Key codes as the client compares them. Back (the phone's key) and Escape share one code; other keys
// arrive as their plain numbers.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Backspace = 7,
};

class Touch : public Ref {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, Vec2 location)
    {
        id_ = id;
        previous_ = started_ ? location_ : location;
        if (!started_) start_ = location;
        started_ = true;
        location_ = location;
    }

private:
    int id_ = 0;
    bool started_ = false;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    // Later listeners do not see this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* data = nullptr)
        : Event(Type::Custom), name_(std::move(name)), data_(data)
    {
    }
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }
    void setUserData(void* d) { data_ = d; }

private:
    std::string name_;
    void* data_;
};

}  // namespace engine
