#pragma once
#include <map>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// A grid of coloured (or sprite) cells in the object's XY plane; cell (x, y) covers
// [x, x + 1) by [y, y + 1) cell sizes.
class TileMap : public RenderComponent {
public:
    struct Tile {
        Color color = Color::white();
        std::string sprite;
    };

    Vector2 cellSize{1, 1};

    void SetTile(Vector2Int cell, Tile tile);
    void SetTile(Vector2Int cell, Color color) { SetTile(cell, Tile{color, {}}); }
    const Tile* GetTile(Vector2Int cell) const;
    bool HasTile(Vector2Int cell) const { return GetTile(cell) != nullptr; }
    void RemoveTile(Vector2Int cell);
    void ClearAllTiles() { _tiles.clear(); }
    size_t tileCount() const { return _tiles.size(); }
    // The local position of a cell's centre.
    Vector3 GetCellCenterLocal(Vector2Int cell) const;

    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;

private:
    struct CellOrder {
        bool operator()(Vector2Int a, Vector2Int b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
    };
    std::map<Vector2Int, Tile, CellOrder> _tiles;
};

} // namespace engine
