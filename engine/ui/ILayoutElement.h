#pragma once
// What a component tells the layout groups about the size its object would like: the least it needs,
// what it prefers, and how much of the space left over it takes (relative to its siblings; below 0
// when it says nothing). Sizes in canvas units.

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among the layout elements of one object, the values of the highest priority that gives one win.
    virtual int layoutPriority() const { return 0; }
};

}  // namespace engine
