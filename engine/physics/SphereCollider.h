#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; its radius grows with the object's largest scale.
class SphereCollider : public Collider {
public:
    float radius() const noexcept { return _radius; }
    void SetRadius(float r);

    void Reflect(Fields& f) override;

protected:
    WorldShape BuildShape(const Matrix4x4& localToWorld) const override;

private:
    float _radius = 0.5f;
};

} // namespace engine
