#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
public:
    Vector3 size() const noexcept { return _size; }
    void SetSize(Vector3 s);

    void Reflect(Fields& f) override;

protected:
    WorldShape BuildShape(const Matrix4x4& localToWorld) const override;

private:
    Vector3 _size = Vector3::one();
};

} // namespace engine
