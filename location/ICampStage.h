#pragma once
#include "core/IGameStage.h"

namespace game {

class ObjectSelectorLocation;
class Stage3d;

// A stage with a camp scene half, as the camp's own code, its screens and the story reach it: the
// scene part and the camp's selector. The shell knows a stage only as IGameStage.
class ICampStage : public IGameStage {
public:
    // The stage as a camp stage; null for any other stage (or none).
    static ICampStage* Of(IGameStage* stage) { return dynamic_cast<ICampStage*>(stage); }

    // The scene part (null until SetStage3d).
    virtual Stage3d* GetStage3d() const = 0;
    // The camp's selector of buildings and characters; none on other stages.
    virtual ObjectSelectorLocation* GetObjectSelectorLocation() const = 0;
    // Keeps the scene part and takes its camera rig and its object selector.
    virtual void SetStage3d(Stage3d* stage3d) = 0;
};

} // namespace game
