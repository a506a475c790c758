/*
 * Plays a battle between two armies in fixed steps, with no drawing of its own. A unit is known by
 * its index in one shared list, and targets, events and projectiles refer to it by that index.
 * StartBattle queues a first state for each unit; Step then enters the queued states, updates the
 * units in list order, moves the projectiles and checks now and then for the end. State changes
 * are requests that take effect at the start of the next step. The events of a step stay readable
 * until the next one, and a running digest lets two runs be compared.
 */
#include "battle/BattleSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "data/items/ItemTool.h"
#include "engine/nav/GridGraph.h"

namespace game {

namespace {

constexpr uint64_t kBattleFnvPrime = 1099511628211ull;

// The caller passes the previous hash in as h, so values are chained and their order changes the
// result.
uint64_t BattleHashBytes(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kBattleFnvPrime;
    return h;
}

// Hashes the raw bytes of the value, so T should be a plain number without padding. Floats count
// bit by bit: 0 and -0 give different hashes.
template <class T> uint64_t BattleHashValue(uint64_t h, T value) { return BattleHashBytes(h, &value, sizeof(value)); }

// Where a projectile aims and flies: a unit's chest, above its feet.
constexpr float kBattleChestHeight = 1.f;

// Whether a walker can go straight from a to b over the ground: every cell the segment passes
// is walkable (a walk through a corner point needs both cells beside it).
bool BattleGroundClear(const engine::GridGraph& ground, engine::Vector3 a, engine::Vector3 b) {
    // From here on positions are in cells: with the origin at x 10 and cells of 0.5, x 12.25
    // becomes 4.5 and lies in cell 4.
    const engine::Vector3 origin = ground.config().origin;
    const float cell = ground.cellSize();
    const double fx = (a.x - origin.x) / cell, fz = (a.z - origin.z) / cell;
    const double tx = (b.x - origin.x) / cell, tz = (b.z - origin.z) / cell;
    int x = static_cast<int>(std::floor(fx)), z = static_cast<int>(std::floor(fz));
    const int endX = static_cast<int>(std::floor(tx)), endZ = static_cast<int>(std::floor(tz));
    const double dx = tx - fx, dz = tz - fz;
    const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
    constexpr double kNever = 1e300;
    // tMaxX and tMaxZ say at what share of the segment the next grid line is crossed. Going from x
    // 4.5 to 8.5 the first line is met at 0.5 / 4 = 0.125 and the following ones 0.25 apart. An
    // axis without movement gets kNever, so it is not chosen before the other.
    double tMaxX = dx != 0 ? ((stepX > 0 ? x + 1 : x) - fx) / dx : kNever;
    double tMaxZ = dz != 0 ? ((stepZ > 0 ? z + 1 : z) - fz) / dz : kNever;
    const double tDeltaX = dx != 0 ? std::abs(1.0 / dx) : kNever;
    const double tDeltaZ = dz != 0 ? std::abs(1.0 / dz) : kNever;
    // The count of cells between the ends bounds the loop, so a rounding error that misses the end
    // cell cannot make it run on forever.
    for (int left = std::abs(endX - x) + std::abs(endZ - z) + 1; left >= 0; --left) {
        if (!ground.IsWalkable(x, z)) return false;
        if (x == endX && z == endZ) return true;
        if (tMaxX < tMaxZ) {
            x += stepX;
            tMaxX += tDeltaX;
        } else if (tMaxZ < tMaxX) {
            z += stepZ;
            tMaxZ += tDeltaZ;
        } else {
            // Both lines are crossed at the same moment, so the segment runs exactly through a
            // corner; testing the two side cells stops a walker from slipping between blocked
            // ones.
            if (!ground.IsWalkable(x + stepX, z) || !ground.IsWalkable(x, z + stepZ)) return false;
            x += stepX;
            z += stepZ;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        }
    }
    return ground.IsWalkable(endX, endZ);
}

} // namespace

// Defined here, where GridGraph is a complete type, as deleting the ground requires.
BattleSimulation::~BattleSimulation() = default;

// The simulation owns its copy of the ground. Without one, units walk straight at their foes.
void BattleSimulation::SetGround(const engine::GridGraph& ground) { _ground = std::make_unique<engine::GridGraph>(ground); }

BattleSimulation::BattleSimulation(const BattleArmy& playerArmy, const BattleArmy& enemyArmy, uint64_t seed) {
    _rng = seed ^ 0x9E3779B97F4A7C15ull;
    // Units are added only here and never removed, dead ones included. Indices therefore stay
    // valid for the whole battle, and so do the Unit references that the methods hold across
    // calls.
    _units.reserve(playerArmy.size() + enemyArmy.size());
    auto add = [this](const BattleUnitDesc& desc, bool playerSide) {
        Unit unit;
        unit.desc = desc;
        // The army a unit came in decides its side, whatever its description said.
        unit.desc.playerSide = playerSide;
        unit.position = desc.position;
        unit.yaw = desc.yaw;
        unit.hp = desc.hp;
        _units.push_back(std::move(unit));
    };
    for (const BattleUnitDesc& desc : playerArmy) add(desc, true);
    for (const BattleUnitDesc& desc : enemyArmy) add(desc, false);
    _playerCount = static_cast<int>(playerArmy.size());
    // Hashing the seed first gives runs with different seeds different starting digests.
    _digest = BattleHashValue(_digest, seed);
}

float BattleSimulation::NextRandom01() {
    // splitmix64: the battle's own sequence, so the shared generator is never reseeded
    uint64_t z = (_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // never returned.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void BattleSimulation::StartBattle() {
    // The end checks are counted from this tick. A further call moves it, though units already
    // started keep their state.
    _startTick = _tick;
    for (size_t i = 0; i < _units.size(); ++i) {
        Unit& unit = _units[i];
        if (unit.started) continue;
        unit.started = true;
        // Only queued here; the next Step enters it.
        unit.pendingState = static_cast<int>(unit.desc.stationary ? BattleUnitStates::Idle : BattleUnitStates::MoveToNearestEnemy);
        // no state yet: the first one is entered even when it is Idle
        unit.state = static_cast<BattleUnitStates>(-1);
    }
}

// Measured in space, height included, whereas Walk compares distances on the flat.
float BattleSimulation::Distance(int a, int b) const {
    return engine::Vector3::Distance(_units[static_cast<size_t>(a)].position, _units[static_cast<size_t>(b)].position);
}

float BattleSimulation::FaceYaw(engine::Vector3 from, engine::Vector3 to) {
    // Degrees turned from +z towards +x, ignoring height: a target straight along +z gives 0,
    // along +x 90, along -x -90.
    const double yaw = (std::numbers::pi / 2.0 - std::atan2(double(to.z - from.z), double(to.x - from.x))) * 180.0 / std::numbers::pi;
    return static_cast<float>(yaw);
}

int BattleSimulation::LivingCount(bool playerSide) const {
    int count = 0;
    for (const Unit& unit : _units) {
        // Counts by state, not by hit points: a unit brought to 0 still counts as living until it
        // enters Died.
        if (unit.desc.playerSide == playerSide && unit.state != BattleUnitStates::Died) ++count;
    }
    return count;
}

int BattleSimulation::FindNearestEnemy(int self) const {
    int best = -1;
    float bestDistance = 0.f;
    for (int i = 0; i < static_cast<int>(_units.size()); ++i) {
        // With no living foe the result stays -1, and callers must test for it before using it as
        // an index.
        if (i == self || !IsFoe(self, i) || !IsAlive(i)) continue;
        const float d = Distance(self, i);
        // `<=`: of several at the same distance the last one in the list wins
        if (best < 0 || d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

float BattleSimulation::BossHealth() const {
    for (const Unit& unit : _units) {
        // The first enemy boss in the list decides. 50 of 200 hit points gives 0.25; -1 means that
        // there is no boss.
        if (unit.desc.isBoss && !unit.desc.playerSide) return unit.desc.maxHp > 0.f ? unit.hp / unit.desc.maxHp : 0.f;
    }
    return -1.f;
}

// --- hits -----------------------------------------------------------------------------------------

float BattleSimulation::GetFullDamageValue(int self, bool withWearing) {
    // Called once for each blow that lands, so the weapon wears by hits rather than by swings. The
    // answer of DamageNow affects only the wear count; the damage returned is the same.
    Unit& unit = _units[static_cast<size_t>(self)];
    if (withWearing && unit.desc.kind == BattleUnitKind::PlayerCharacter) {
        if (auto* tool = dynamic_cast<ItemTool*>(unit.desc.weaponItem.get())) {
            if (tool->DamageNow(1.f)) unit.weaponWear += 1.f;
        }
    }
    return unit.desc.damage;
}

float BattleSimulation::GetDamageAfterDefence(int self, float inDamage) {
    Unit& unit = _units[static_cast<size_t>(self)];
    // Others subtract a flat number: 10 against a defence of 3 leaves 7, and 2 leaves 0 rather
    // than healing.
    if (unit.desc.kind != BattleUnitKind::PlayerCharacter) return std::max(0.f, inDamage - static_cast<float>(unit.desc.flatDefence));
    float percent = 0.f;
    for (BattleArmourPiece& piece : unit.desc.armour) {
        if (!piece.isTool) continue;  // a piece that is no tool gives no protection
        if (auto* tool = dynamic_cast<ItemTool*>(piece.item.get())) tool->DamageNow(1.f);
        // Percentages add up before they are applied: pieces of 10 and 15 turn a blow of 40 into
        // 30. A total above 100 is cut off at no damage by the max below.
        percent += piece.defencePercent;
    }
    return std::max(0.f, inDamage - inDamage * percent / 100.f);
}

void BattleSimulation::Damage(int self, float rawDamage, int attacker) {
    // a unit already down takes nothing more, and its armour does not wear for it
    if (_units[static_cast<size_t>(self)].hp <= 0.f) return;
    const float damage = GetDamageAfterDefence(self, rawDamage);
    Unit& unit = _units[static_cast<size_t>(self)];
    const float before = unit.hp;
    unit.hp = std::max(0.f, unit.hp - damage);
    // The event carries the hit points really lost, not the strength of the blow: a unit with 5
    // left that takes 8 reports 5.
    _events.push_back({BattleEvent::Type::Hit, self, attacker, before - unit.hp, false});
    if (unit.hp <= 0.f) RequestState(self, BattleUnitStates::Died);
}

// --- the state machines ---------------------------------------------------------------------------

void BattleSimulation::RequestState(int self, BattleUnitStates state, int target, float distance) {
    Unit& unit = _units[static_cast<size_t>(self)];
    // asking for the running state changes nothing and leaves a pending request alone
    if (unit.state == state) return;
    // There is one slot for a request, so a later one in the same step replaces an earlier one.
    unit.pendingState = static_cast<int>(state);
    unit.pendingTarget = target;
    unit.pendingDistance = distance;
}

// Run from timers as well as from scans, so a unit at 0 hit points asks for Died again if another
// request took the place of the first.
bool BattleSimulation::DeathCheck(int self) {
    if (_units[static_cast<size_t>(self)].hp > 0.f) return false;
    RequestState(self, BattleUnitStates::Died);
    return true;
}

void BattleSimulation::EnterState(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    const auto next = static_cast<BattleUnitStates>(unit.pendingState);
    // Cleared before the switch below, because entering MoveToNearestEnemy can already raise the
    // next request, which clearing afterwards would wipe out.
    unit.pendingState = -1;
    // the end of the running state: movement, timers and the attack animation stop
    unit.moving = false;
    unit.attacking = false;
    unit.nextScan = -1;
    unit.nextIdleDeathCheck = -1;
    // Must also precede the switch: a unit coming from Attack may find a foe in range at once, and
    // RequestState would ignore the new Attack if the old state still stood here.
    unit.state = next;
    unit.stateTick = _tick;
    unit.nextDeathCheck = _tick + kDeathCheckTicks;
    switch (next) {
    case BattleUnitStates::Idle:
        // A stationary unit watches for foes while idle; any other has nothing left to look for.
        if (unit.desc.stationary) unit.nextScan = _tick + kTrunkScanTicks;
        else unit.nextIdleDeathCheck = _tick + kIdleDeathCheckTicks;
        break;
    case BattleUnitStates::MoveToNearestEnemy:
        unit.target = FindNearestEnemy(self);
        unit.goToIdle = unit.target < 0;
        unit.nextScan = _tick + kRescanTicks;
        Rescan(self);
        break;
    case BattleUnitStates::Attack:
        unit.target = unit.pendingTarget;
        unit.attackDistance = unit.pendingDistance;
        unit.nextScan = _tick + kAttackScanTicks;
        unit.attacking = true;
        // A start at or below zero delays the first blow by a random amount, so units that begin
        // together do not strike in unison. Each entry draws one number, so the order of units
        // affects the sequence.
        unit.attackPhase = -kAttackStartJitter * NextRandom01();
        if (unit.target >= 0) unit.yaw = FaceYaw(unit.position, _units[static_cast<size_t>(unit.target)].position);
        break;
    case BattleUnitStates::Died:
        unit.nextDeathCheck = -1;
        _events.push_back({BattleEvent::Type::Died, self, -1, 0.f, false});
        break;
    }
}

void BattleSimulation::Rescan(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    unit.moving = false;
    if (DeathCheck(self)) return;
    const int found = unit.goToIdle ? -1 : FindNearestEnemy(self);
    if (found < 0) {
        RequestState(self, BattleUnitStates::Idle);
        return;
    }
    unit.target = found;
    const float stopDistance = unit.desc.range;
    unit.attackDistance = Distance(self, found);
    if (stopDistance >= unit.attackDistance) {
        // No more scans are needed, as the unit leaves this state at the next step.
        unit.nextScan = -1;
        unit.yaw = FaceYaw(unit.position, _units[static_cast<size_t>(found)].position);
        RequestState(self, BattleUnitStates::Attack, found, unit.attackDistance);
        return;
    }
    unit.moving = true;
    // Planned anew at each scan, because the foe may have changed or moved.
    PlanPath(self);
}

void BattleSimulation::PlanPath(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    unit.path.clear();
    unit.pathNext = 0;
    // An empty path that ends at the foe means walking straight at it. The early returns below
    // rely on this, also when the search finds nothing.
    unit.pathEndsAtFoe = true;
    if (!_ground || unit.target < 0) return;
    const engine::Vector3 goal = _units[static_cast<size_t>(unit.target)].position;
    // in the open the way is straight: no search
    if (BattleGroundClear(*_ground, unit.position, goal)) return;
    const engine::Path found = _ground->FindPath(unit.position, goal);
    if (found.failed() || found.points.size() < 2) return;
    const bool complete = found.complete();
    // the cells between (and the end of a path cut off from the foe), pulled taut: a corner is
    // kept only where the straight way to the next one is blocked
    const size_t last = complete ? found.points.size() - 1 : found.points.size();
    engine::Vector3 from = unit.position;
    size_t i = 1;
    while (i < last) {
        // Point i is accepted unchecked, then the reach grows until the first blocked view. Say
        // last is 5 and points 1 to 3 are visible but 4 is not: 3 becomes a corner and the search
        // goes on from there with point 4. If the foe is then in view, the path is just point 3.
        size_t reach = i;
        for (size_t k = i + 1; k <= (complete ? last : last - 1); ++k) {
            const engine::Vector3 to = k == last ? goal : found.points[k];
            if (!BattleGroundClear(*_ground, from, to)) break;
            reach = k;
        }
        if (reach == last) break;  // the foe is in sight from here
        engine::Vector3 corner = found.points[reach];
        corner.y = unit.position.y;
        unit.path.push_back(corner);
        from = corner;
        i = reach + 1;
    }
    // For a path cut short the loop also stored its final point, and Walk attacks from there
    // instead of heading for the foe.
    unit.pathEndsAtFoe = complete;
}

void BattleSimulation::Walk(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    const engine::Vector3 goal = _units[static_cast<size_t>(unit.target)].position;
    const float stop = unit.desc.range;
    auto arrive = [&] {
        unit.moving = false;
        // Passes on the distance measured at the last Rescan, not the one at arrival. AttackScan
        // later uses it as the limit for letting the foe go.
        RequestState(self, BattleUnitStates::Attack, unit.target, unit.attackDistance);
    };
    if (unit.pathNext < unit.path.size()) {
        // Checked against the foe's present place on every step, so a foe that comes closer ends
        // the walk before the corners are used up. The small margin absorbs rounding.
        engine::Vector3 flat = goal - unit.position;
        flat.y = 0.f;
        if (flat.magnitude() <= stop + 1e-4f) {
            arrive();
            return;
        }
        const engine::Vector3 waypoint = unit.path[unit.pathNext];
        engine::Vector3 to = waypoint - unit.position;
        to.y = 0.f;
        const float length = to.magnitude();
        const float stepLength = unit.desc.movementSpeed * static_cast<float>(kStep);
        // The waypoint is met exactly instead of overshot; what is left of the step is not carried
        // over to the next corner.
        if (length <= stepLength) {
            unit.position = {waypoint.x, unit.position.y, waypoint.z};
            ++unit.pathNext;
        } else {
            unit.position = unit.position + to * (stepLength / length);
        }
        if (length > 1e-4f) unit.yaw = FaceYaw(unit.position, waypoint);
        if (!unit.pathEndsAtFoe && unit.pathNext >= unit.path.size()) arrive();
        return;
    }
    // a foe no path reaches: the walker stands at the closest place and fights from there
    if (!unit.pathEndsAtFoe) {
        arrive();
        return;
    }
    engine::Vector3 to = goal - unit.position;
    to.y = 0.f;
    const float d = to.magnitude();
    float left = d;
    if (d > stop) {
        // Capped so the walker stops right at its range: at distance 5 with range 2, a step of 4
        // is cut to 3.
        const float stepLength = std::min(unit.desc.movementSpeed * static_cast<float>(kStep), d - stop);
        unit.position = unit.position + to * (stepLength / d);
        unit.yaw = FaceYaw(unit.position, goal);
        left = d - stepLength;
    }
    if (left <= stop + 1e-4f) arrive();
}

void BattleSimulation::AttackScan(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    if (unit.target < 0) return;
    const Unit& foe = _units[static_cast<size_t>(unit.target)];
    const float d = Distance(self, unit.target);
    if (unit.desc.stationary) {
        // A stationary unit keeps hitting only while the two bodies touch: with radii of 1 and 0.5
        // it lets go beyond 1.5.
        if (d > unit.desc.radius + foe.desc.radius || !IsAlive(unit.target)) RequestState(self, BattleUnitStates::Idle);
        return;
    }
    unit.yaw = FaceYaw(unit.position, foe.position);
    // The extra 1 keeps a unit from switching between walking and attacking over small moves. An
    // attack begun at distance 2 holds up to 3.
    if (d > unit.attackDistance + 1.f || !IsAlive(unit.target)) RequestState(self, BattleUnitStates::MoveToNearestEnemy);
}

void BattleSimulation::TrunkScan(int self) {
    if (DeathCheck(self)) return;
    for (int i = 0; i < static_cast<int>(_units.size()); ++i) {
        if (i == self || !IsFoe(self, i) || !IsAlive(i)) continue;
        const float d = Distance(self, i);
        // Takes the first foe in the list within reach, not the nearest.
        if (d < kTrunkReach) {
            RequestState(self, BattleUnitStates::Attack, i, d);
            return;
        }
    }
}

void BattleSimulation::ActionEvent(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    if (unit.target < 0) return;
    if (unit.desc.ranged) {
        const Unit& foe = _units[static_cast<size_t>(unit.target)];
        const bool instant = unit.desc.projectileSpeed <= 0.f;
        // The id announced here is the one the projectile receives below, so the counter may
        // advance only after this event.
        _events.push_back({BattleEvent::Type::Shot, self, unit.target, 0.f, instant, instant ? -1 : _nextProjectileId});
        if (instant) {
            if (foe.hp > 0.f) Damage(unit.target, GetFullDamageValue(self, true), self);
            return;
        }
        BattleProjectile projectile;
        projectile.id = _nextProjectileId++;
        projectile.owner = self;
        projectile.target = unit.target;
        projectile.position = unit.position + engine::Vector3{0.f, kBattleChestHeight, 0.f};
        projectile.speed = unit.desc.projectileSpeed;
        // The projectile does its damage on arrival, so the weapon wears then and not at the shot.
        projectile.bornTick = _tick;
        _projectiles.push_back(projectile);
        return;
    }
    // a hit on a foe that is already down deals nothing and wears nothing
    if (_units[static_cast<size_t>(unit.target)].hp > 0.f) Damage(unit.target, GetFullDamageValue(self, true), self);
}

void BattleSimulation::AttackAnimation(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    if (!unit.attacking) return;
    const float before = unit.attackPhase;
    unit.attackPhase += static_cast<float>(kStep) * unit.desc.attackAniCoeff / kAttackCycleSeconds;
    // True only on the step that crosses the action point, which gives one blow for each cycle
    // however the steps fall.
    if (before < kActionPhase && unit.attackPhase >= kActionPhase) ActionEvent(self);
    // Subtracting keeps the remainder, so 1.03 goes on from 0.03 and the rhythm does not drift.
    // Only one cycle is taken off, so a step must advance less than a whole one.
    if (unit.attackPhase >= 1.f) unit.attackPhase -= 1.f;
}

void BattleSimulation::UpdateUnit(int self) {
    Unit& unit = _units[static_cast<size_t>(self)];
    if (!unit.started || unit.state == BattleUnitStates::Died || static_cast<int>(unit.state) < 0) return;
    if (unit.nextDeathCheck >= 0 && _tick >= unit.nextDeathCheck) {
        // Timers move on by a fixed interval from their last due tick, which keeps their rhythm
        // even.
        unit.nextDeathCheck += kDeathCheckTicks;
        if (DeathCheck(self)) return;
    }
    if (unit.nextIdleDeathCheck >= 0 && _tick >= unit.nextIdleDeathCheck) {
        unit.nextIdleDeathCheck = -1;
        if (DeathCheck(self)) return;
    }
    const bool scanDue = unit.nextScan >= 0 && _tick >= unit.nextScan;
    switch (unit.state) {
    case BattleUnitStates::MoveToNearestEnemy:
        if (scanDue) {
            // Set before Rescan, which may switch scanning off with -1; adding the interval
            // afterwards would turn it on again.
            unit.nextScan += kRescanTicks;
            Rescan(self);
        }
        // Rescan clears moving when it asks for another state, so the unit does not take a step
        // after that.
        if (unit.moving && unit.target >= 0) Walk(self);
        break;
    case BattleUnitStates::Attack:
        if (scanDue) {
            unit.nextScan += kAttackScanTicks;
            AttackScan(self);
        }
        AttackAnimation(self);
        break;
    case BattleUnitStates::Idle:
        if (unit.desc.stationary && scanDue) {
            unit.nextScan += kTrunkScanTicks;
            TrunkScan(self);
        }
        break;
    case BattleUnitStates::Died:
        break;
    }
}

void BattleSimulation::UpdateProjectiles() {
    for (size_t i = 0; i < _projectiles.size();) {
        BattleProjectile& p = _projectiles[i];
        bool gone = _tick - p.bornTick > kProjectileLifeTicks;
        if (!gone) {
            const Unit& target = _units[static_cast<size_t>(p.target)];
            const engine::Vector3 aim = target.position + engine::Vector3{0.f, kBattleChestHeight, 0.f};
            // The aim follows the target as it moves, and MoveTowards does not pass it.
            p.position = engine::Vector3::MoveTowards(p.position, aim, p.speed * static_cast<float>(kStep));
            // a dead unit has no colliders left: the arrow reaches its place and waits out its life
            if (target.state != BattleUnitStates::Died && engine::Vector3::Distance(p.position, aim) <= kProjectileHitDistance) {
                // Copied first, since p no longer refers to this projectile after the erase. The
                // index stays put because the next projectile slides into the slot.
                const int owner = p.owner;
                const int hit = p.target;
                _projectiles.erase(_projectiles.begin() + static_cast<std::ptrdiff_t>(i));
                // The owner is not checked: an arrow still hurts after its shooter has died. A
                // target already at 0 uses up the arrow without damage.
                if (_units[static_cast<size_t>(hit)].hp > 0.f) Damage(hit, GetFullDamageValue(owner, true), owner);
                continue;
            }
        }
        if (gone) {
            _projectiles.erase(_projectiles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void BattleSimulation::EndCheck() {
    const int players = LivingCount(true);
    const int enemies = LivingCount(false);
    if (players > 0 && enemies > 0) return;
    _finished = true;
    // If both sides fall before the same check, the player has lost.
    _playerWon = players > 0;
}

void BattleSimulation::HashStep() {
    // Chained onto the previous digest, so a difference in one step carries on into the later
    // ones. Height, yaw and projectiles are not hashed themselves.
    uint64_t h = BattleHashValue(_digest, _tick);
    for (const Unit& unit : _units) {
        h = BattleHashValue(h, static_cast<int>(unit.state));
        h = BattleHashValue(h, unit.hp);
        h = BattleHashValue(h, unit.position.x);
        h = BattleHashValue(h, unit.position.z);
    }
    for (const BattleEvent& e : _events) {
        h = BattleHashValue(h, static_cast<int>(e.type));
        h = BattleHashValue(h, e.unit);
        h = BattleHashValue(h, e.other);
        h = BattleHashValue(h, e.value);
    }
    _digest = h;
}

void BattleSimulation::Step() {
    _events.clear();
    for (int i = 0; i < static_cast<int>(_units.size()); ++i) {
        // All pending states are entered before any unit acts. A request raised while entering
        // waits for the next step, since the loop has already passed that unit.
        if (_units[static_cast<size_t>(i)].pendingState >= 0) EnterState(i);
    }
    for (int i = 0; i < static_cast<int>(_units.size()); ++i) UpdateUnit(i);
    // After the units, so a projectile shot in this step already flies its first stretch.
    UpdateProjectiles();
    ++_tick;
    // Hashed before the end check, so the deciding step is included; after that the digest stays
    // fixed even if Step is called again.
    if (!_finished) HashStep();
    if (!_finished && _startTick >= 0 && _tick - _startTick >= kEndCheckTicks && (_tick - _startTick) % kEndCheckTicks == 0) EndCheck();
}

bool BattleSimulation::RunToEnd(double maxSeconds) {
    // The limit counts from the current tick, so a battle already under way gets the full time.
    const int limit = _tick + static_cast<int>(maxSeconds / kStep);
    while (!_finished && _tick < limit) Step();
    // False means that the time ran out before the battle was decided.
    return _finished;
}

} // namespace game
