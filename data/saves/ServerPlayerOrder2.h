#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordFields.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/ServerPlayerItem.h"

namespace game {

// The character that carries out (or carried out) a work order.
struct ServerPlayerOrderActor2 {
    std::string Id;             // character profile id
    int Status = 0;             // Order2ActorStatus
    std::string StatusOrderId;
    std::string MyOrderId;
    std::string Pos;            // vector text
    bool Started = false;
    bool Completed = false;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("Status", s.Status);
        v("StatusOrderId", s.StatusOrderId);
        v("MyOrderId", s.MyOrderId);
        v("Pos", s.Pos);
        v("Started", s.Started);
        v("Completed", s.Completed);
    }
    bool operator==(const ServerPlayerOrderActor2&) const = default;
};

// A file writes "no actor" as an actor record of defaults: an empty id means none.
inline bool HoldsActor(const std::optional<ServerPlayerOrderActor2>& actor) { return actor && !actor->Id.empty(); }

// One timed stage of a work order (walk there, work, carry back). `Class` names the stage class.
struct ServerPlayerOrderStage2 {
    std::string Class;
    int Type = 0;
    std::string MyOrderId;
    float TotalActionTime = 0.f;   // seconds
    float LastActionTime = 0.f;    // seconds left
    bool Started = false;
    bool Completed = false;
    std::vector<ServerPlayerParameter> Parameters;

    std::string UnknownClassJson;  // see ServerPlayerItem

    static bool IsKnownClass(std::string_view name) {
        return RecordClassNames::IsKnownOrEmpty(name, RecordClassNames::kStageClasses);
    }
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Class", s.Class);
        v("Type", s.Type);
        v("MyOrderId", s.MyOrderId);
        v("TotalActionTime", s.TotalActionTime);
        v("LastActionTime", s.LastActionTime);
        v("Started", s.Started);
        v("Completed", s.Completed);
        v("Parameters", s.Parameters);
    }
    bool operator==(const ServerPlayerOrderStage2&) const = default;
};

struct ServerPlayerActionParameter {
    std::string ParamName;
    std::string ParamValue;
    int ParamType = 0;  // Set 0, Increment 1

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("ParamName", s.ParamName);
        v("ParamValue", s.ParamValue);
        v("ParamType", s.ParamType);
    }
    bool operator==(const ServerPlayerActionParameter&) const = default;
};

// What is applied to the profile when the order completes.
struct ServerPlayerActionParameters {
    std::vector<ServerPlayerActionParameter> ForCompleteOrder;

    template <class S, class V> static void VisitFields(S& s, V& v) { v("ForCompleteOrder", s.ForCompleteOrder); }
    bool operator==(const ServerPlayerActionParameters&) const = default;
};

// One running work order. `Class` names the order class.
struct ServerPlayerOrder2 {
    std::string Class;
    std::string Id;
    std::string SecondId;
    int OrderType = 0;   // Order2Type
    int OrderState = 0;
    std::optional<ServerPlayerOrderActor2> Actor;      // none while no character carries it
    std::optional<ServerPlayerOrderActor2> PrevActor;
    int ReqEqType = 0;   // EquipmentType
    float UsingEnergy = 0.f;
    float ToolDamage = 0.f;
    float UnitDamage = 0.f;
    std::vector<ServerPlayerItem> UsedItems;
    std::vector<ServerPlayerItem> TakedItems;
    ServerPlayerActionParameters ActionParameters;
    std::string IconPath;
    int StageIndex = 0;
    std::vector<ServerPlayerOrderStage2> Stages;
    std::vector<ServerPlayerParameter> Parameters;  // a mining order: "mining_infos", "resource_id"

    std::string UnknownClassJson;  // see ServerPlayerItem

    static bool IsKnownClass(std::string_view name) {
        return RecordClassNames::IsKnownOrEmpty(name, RecordClassNames::kOrderClasses);
    }
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Class", s.Class);
        v("Id", s.Id);
        v("SecondId", s.SecondId);
        v("OrderType", s.OrderType);
        v("OrderState", s.OrderState);
        v("Actor", s.Actor);
        v("PrevActor", s.PrevActor);
        v("ReqEqType", s.ReqEqType);
        v("UsingEnergy", s.UsingEnergy);
        v("ToolDamage", s.ToolDamage);
        v("UnitDamage", s.UnitDamage);
        v("UsedItems", s.UsedItems);
        v("TakedItems", s.TakedItems);
        v("ActionParameters", s.ActionParameters);
        v("IconPath", s.IconPath);
        v("StageIndex", s.StageIndex);
        v("Stages", s.Stages);
        v("Parameters", s.Parameters);
    }
    bool operator==(const ServerPlayerOrder2&) const = default;
};

// What one camp resource yields to a mining order. Not a node of the tree: it travels as compact
// JSON texts joined by "|" in the "mining_infos" parameter (WriteMiningInfos / ReadMiningInfos).
struct ServerMiningInfo {
    std::string RequiredItemId;   // tool profile id; empty when no tool is needed
    std::vector<ServerPlayerItem> TakedItems;
    int ToolDamage = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("RequiredItemId", s.RequiredItemId);
        v("TakedItems", s.TakedItems);
        v("ToolDamage", s.ToolDamage);
    }
    bool operator==(const ServerMiningInfo&) const = default;
};

} // namespace game
