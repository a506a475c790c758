#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleTypes.h"

namespace engine {
class GridGraph;
} // namespace engine

namespace game {

// What happened to the units in one step, for the views (flash, bars, line effects, sounds).
struct BattleEvent {
    enum class Type { Hit = 0, Shot = 1, Died = 2 };
    Type type = Type::Hit;
    int unit = -1;      // Hit: the unit hit; Shot: the shooter; Died: the unit
    int other = -1;     // Hit: the attacker; Shot: the target
    float value = 0.f;  // Hit: the hit points lost
    bool instant = false;  // Shot: an instant projectile (the line effect joins both ends)
    int projectile = -1;   // Shot: the projectile put in flight (an instant one has none)
};

// A projectile in flight from a ranged weapon toward its target.
struct BattleProjectile {
    int id = -1;       // unique in its fight, in the order of the shots
    int owner = -1;
    int target = -1;
    engine::Vector3 position;
    float speed = 0.f;
    int bornTick = 0;
};

// The automatic fight of two armies, stepped at a fixed step so that its result and its trace
// depend only on the armies and the seed, never on the frame rate. The units follow their
// behaviour states: a walking unit heads for the nearest living foe (rescanning every 0.7 s),
// attacks it on every action event of its attack animation until the foe dies or gets away, and
// idles for good when no foe is left; a stationary unit attacks the first foe that comes within 3
// and lets it go once it leaves both radii. Requested state changes take effect on the next step.
// Given the battle ground's walk graph, walkers go round what blocks them along paths searched at
// each rescan (on the simulation's own copy of the graph, so nothing outside changes the fight).
// The end check runs every second from one second after the start: the battle is won exactly
// when living player units remain after the other side has none (both gone at once is a loss).
class BattleSimulation {
public:
    static constexpr double kStep = 0.02;              // seconds per step
    static constexpr int kDeathCheckTicks = 25;        // 0.5 s
    static constexpr int kIdleDeathCheckTicks = 5;     // 0.1 s
    static constexpr int kRescanTicks = 35;            // 0.7 s
    static constexpr int kAttackScanTicks = 50;        // 1 s
    static constexpr int kTrunkScanTicks = 25;         // 0.5 s
    static constexpr int kEndCheckTicks = 50;          // 1 s
    static constexpr int kProjectileLifeTicks = 250;   // 5 s
    static constexpr float kTrunkReach = 3.f;
    static constexpr float kProjectileHitDistance = 0.5f;
    static constexpr float kAttackCycleSeconds = 1.f;  // one hit per cycle at coefficient 1
    static constexpr float kActionPhase = 0.55f;       // where in the cycle the hit lands
    static constexpr float kAttackStartJitter = 0.2f;  // the seeded wind-up of each attack, in cycles

    // One unit's state in the fight.
    struct Unit {
        BattleUnitDesc desc;
        engine::Vector3 position;
        float yaw = 0.f;
        float hp = 0.f;
        BattleUnitStates state = BattleUnitStates::Idle;
        bool started = false;      // StartBattle ran: before it the unit has no state
        bool moving = false;       // walking toward its foe
        std::vector<engine::Vector3> path;  // the ground path to the foe, from the latest rescan
        size_t pathNext = 0;       // the waypoint the unit walks to
        bool pathEndsAtFoe = true; // past the waypoints the foe itself (else a cut-off foe: stop there)
        float weaponWear = 0.f;    // durability its weapon lost in this battle
        // the state machine
        int pendingState = -1;
        int pendingTarget = -1;
        float pendingDistance = 0.f;
        int stateTick = 0;
        int nextDeathCheck = -1;
        int nextIdleDeathCheck = -1;
        int nextScan = -1;         // rescan, distance test or trunk scan, by state
        int target = -1;
        float attackDistance = 0.f;
        bool goToIdle = false;
        float attackPhase = 0.f;   // 0..1 through the attack animation
        bool attacking = false;    // the attack animation plays
    };

    // Both armies in one list: the player's units first, then the enemies, in their orders.
    BattleSimulation(const BattleArmy& playerArmy, const BattleArmy& enemyArmy, uint64_t seed);
    ~BattleSimulation();
    BattleSimulation(const BattleSimulation&) = delete;
    BattleSimulation& operator=(const BattleSimulation&) = delete;

    // The ground the walkers find their ways on (copied; a scanned graph). Without one they walk
    // straight at their foes.
    void SetGround(const engine::GridGraph& ground);
    bool HasGround() const { return _ground != nullptr; }

    // the fight
    // Every unit enters its first behaviour state (on the next step, as a state change does).
    void StartBattle();
    // One fixed step of kStep seconds.
    void Step();
    // Steps until the end check has decided or maxSeconds have passed; true when decided.
    bool RunToEnd(double maxSeconds = 600.0);

    // the outcome
    bool Finished() const { return _finished; }
    bool PlayerWon() const { return _playerWon; }
    int Tick() const { return _tick; }
    double Seconds() const { return _tick * kStep; }
    // A digest of every step's unit states, hit points and positions up to the decision: the
    // same armies and seed give the same digest on every run.
    uint64_t TraceDigest() const { return _digest; }
    // The boss's hit points over its maximum, or -1 without a boss.
    float BossHealth() const;

    // units
    const std::vector<Unit>& Units() const { return _units; }
    int PlayerUnitCount() const { return _playerCount; }
    bool IsAlive(int unit) const { return _units[static_cast<size_t>(unit)].state != BattleUnitStates::Died; }
    int LivingCount(bool playerSide) const;
    const std::vector<BattleProjectile>& Projectiles() const { return _projectiles; }
    // The events of the last step; the caller reads them after each Step.
    const std::vector<BattleEvent>& Events() const { return _events; }

    // one hit, as a unit's Damage: nothing on a unit already down; else the defence (a
    // character's armour wears on every hit it receives), then the hit points, never below 0
    void Damage(int unit, float rawDamage, int attacker);
    // the damage one hit of that unit deals; a player's tool weapon wears by 1 (never below 0),
    // and its durability never lowers the damage
    float GetFullDamageValue(int unit, bool withWearing);
    // the damage left of a hit on that unit after its defence
    float GetDamageAfterDefence(int unit, float inDamage);

    // Nearest living foe of the unit (3D distance; on a tie the one last in the list), or -1.
    int FindNearestEnemy(int unit) const;
    static float FaceYaw(engine::Vector3 from, engine::Vector3 to);

private:
    void RequestState(int unit, BattleUnitStates state, int target = -1, float distance = 0.f);
    void EnterState(int unit);
    void UpdateUnit(int unit);
    bool DeathCheck(int unit);
    void Rescan(int unit);
    void AttackScan(int unit);
    void TrunkScan(int unit);
    void AttackAnimation(int unit);
    void ActionEvent(int unit);
    void PlanPath(int unit);
    void Walk(int unit);
    void UpdateProjectiles();
    void EndCheck();
    void HashStep();
    bool IsFoe(int a, int b) const { return _units[static_cast<size_t>(a)].desc.playerSide != _units[static_cast<size_t>(b)].desc.playerSide; }
    float Distance(int a, int b) const;
    float NextRandom01();

    std::vector<Unit> _units;
    std::unique_ptr<engine::GridGraph> _ground;
    std::vector<BattleProjectile> _projectiles;
    std::vector<BattleEvent> _events;
    int _playerCount = 0;
    int _tick = 0;
    int _startTick = -1;
    bool _finished = false;
    bool _playerWon = false;
    uint64_t _digest = 1469598103934665603ull;
    uint64_t _rng = 0;
    int _nextProjectileId = 0;
};

} // namespace game
