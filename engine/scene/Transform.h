#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/scene/Component.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent. World matrices are
// cached and recomputed only after this transform or an ancestor changed.
class Transform : public Component {
public:
    // Counts changes that can resize a UI rect anywhere: a rect's own anchors, pivot or size, or
    // any object moving in the hierarchy. A rect computed at one count holds until the next.
    static uint64_t ShapeEpoch() noexcept { return s_shapeEpoch; }
    static void ShapeChanged() noexcept { ++s_shapeEpoch; }

    // local pose
    Vector3 localPosition() const noexcept { return _localPosition; }
    Quaternion localRotation() const noexcept { return _localRotation; }
    Vector3 localScale() const noexcept { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    // world pose
    Vector3 position() const { return localToWorldMatrix().GetPosition(); }
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    // directions in world space
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    // moving
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    // conversions
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    // hierarchy (the game object owns the tree; these read and change it)
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    Transform* root() const;

    // Bumped whenever the world pose may have changed (physics and caches compare it).
    uint64_t worldVersion() const;

protected:
    // Called after this transform's world pose changed (RectTransform rebuilds its layout).
    virtual void OnTransformChanged() {}

private:
    static inline uint64_t s_shapeEpoch = 1;

    friend class GameObject;
    void MarkDirty();

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    mutable Matrix4x4 _world;
    mutable bool _dirty = true;
    mutable uint64_t _version = 1;
};

} // namespace engine
