#pragma once
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// A simple emitter: particles leave the object (or a rectangle around it) in random directions within a cone around its up
// axis, fall with gravity and fade out; drawn as dots. Its random numbers are its own, so
// effects never disturb the game's shared sequence.
class ParticleSystem : public RenderComponent {
public:
    // playing
    void Play();
    // Stops emitting; living particles finish (or go at once with clear).
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && !_durationOver; }
    size_t particleCount() const { return _particles.size(); }

    // settings
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.f;
    float rateOverTime = 10.f;   // particles per second
    int maxParticles = 100;
    float startLifetime = 1.f;
    float startSpeed = 1.f;
    float startSize = 0.1f;
    float coneAngle = 25.f;      // degrees around the up axis
    // Particles start anywhere in a rectangle this big in the object's XZ plane (x and y of the
    // vector give its sides); zero is a point.
    Vector3 shapeScale;
    float gravityModifier = 0.f;
    Color startColor = Color::white();

    // engine
    void OnCreate() override;
    void OnUpdate() override;
    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;

private:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.f;
        float lifetime = 1.f;
    };
    void Spawn();

    std::vector<Particle> _particles;
    Random _random;
    bool _playing = false;
    bool _durationOver = false;
    float _time = 0.f;
    float _emitDebt = 0.f;
};

} // namespace engine
