/*
 * Stores local position, rotation and scale and derives world values on demand. Local setters mark
 * this transform and its descendants dirty, and localToWorldMatrix rebuilds through the parent
 * chain at the next read. World setters convert to the parent's space and then use the local
 * setters, while hierarchy calls go to the GameObject.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion r) {
    _localRotation = r.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    // Reading a child's matrix cleans its parents first, so below a dirty transform the
    // descendants are dirty already and the walk can stop. OnTransformChanged still runs here on
    // every call.
    if (!_dirty) {
        _dirty = true;
        for (size_t i = 0; i < gameObject().childCount(); ++i) gameObject().GetChild(i)->transform().MarkDirty();
    }
    OnTransformChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (_dirty) {
        Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        Transform* p = parent();
        _world = p ? p->localToWorldMatrix() * local : local;
        _dirty = false;
        // Counts rebuilds, not changes: three setter calls between two reads raise it by one.
        ++_version;
    }
    return _world;
}

uint64_t Transform::worldVersion() const {
    // Rebuilds first, as a pending change would otherwise not show in the version.
    localToWorldMatrix();
    return _version;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    // Multiplied from the rotations themselves, not extracted from the matrix, so scale doesn't
    // disturb it.
    return p ? p->rotation() * _localRotation : _localRotation;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    // Multiplies per axis and ignores rotation, so the skew from a rotated child under an uneven
    // scale isn't expressed.
    return p ? Vector3::Scale(p->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 p) {
    Transform* parentT = parent();
    SetLocalPosition(parentT ? parentT->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion r) {
    Transform* parentT = parent();
    // Solves parent * local = r, so the inverse goes on the left. With a parent turned 90 degrees
    // and a target of 120 about the same axis, the local rotation is 30.
    SetLocalRotation(parentT ? Quaternion::Inverse(parentT->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(_localRotation * q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    gameObject().SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

size_t Transform::childCount() const { return gameObject().childCount(); }

Transform* Transform::GetChild(size_t index) const {
    GameObject* child = gameObject().GetChild(index);
    return child ? &child->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = gameObject().Find(path);
    return found ? &found->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject().GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject().SetSiblingIndex(index); }

void Transform::SetAsLastSibling() { gameObject().SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    return gameObject().IsChildOf(ancestor.gameObject());
}

Transform* Transform::root() const {
    const GameObject* o = &gameObject();
    while (o->parent()) o = o->parent();
    return &o->transform();
}

} // namespace engine
