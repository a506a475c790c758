#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule: a cylinder with hemispherical ends, `height` long end to end along local X, Y or Z
// (direction 0, 1, 2). A height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
public:
    float radius() const noexcept { return _radius; }
    void SetRadius(float r);
    float height() const noexcept { return _height; }
    void SetHeight(float h);
    int direction() const noexcept { return _direction; }
    void SetDirection(int axis);

    void Reflect(Fields& f) override;

protected:
    WorldShape BuildShape(const Matrix4x4& localToWorld) const override;

private:
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = 1;
};

} // namespace engine
