#pragma once

#include "simplify/SimpArray.h"
#include "simplify/SimpRecords.h"

#include <cstddef>
#include <cstdint>

// The edges of the simplifier's mesh ordered by cost, then by index: the cheapest edge, the
// lower index first among equal costs, is on top. An indexed heap with four children per entry
// (half the depth of a binary one, and the four children share one cache line): each edge knows
// its place, so a new cost or a removal costs O(log n). Costs that are not a number are never
// held, since no comparison would ever choose them.
//
// The costs themselves live in the mesh, and are handed to every call that reads the top. A cost that falls
// moves its edge up at once; a cost that rises is only noted there: the entry keeps its old cost as a lower
// bound and is moved down when it comes to the top. The top is then still the cheapest edge, and most risen
// costs rise again or are taken long before they would have to be moved.
class SimpEdgeQueue {
public:
    // Forgets every edge; the queue then takes edge indices up to edgeCount.
    void Clear(int32_t edgeCount);
    // Holds exactly the edges 1 to the count that are valid, with their costs, built in linear
    // time.
    void Rebuild(const SimpArray<SimpEdgeEnds>& edges, const SimpArray<SimpEdgeCost>& costs);

    // The edge's cost is now cost: puts the edge in at it or moves it; a
    // NaN cost takes it out.
    void Update(int32_t edge, double cost);
    void Remove(int32_t edge);
    bool Contains(int32_t edge) const {
        return edge >= 0 && static_cast<size_t>(edge) < place_.size() &&
               place_[static_cast<size_t>(edge)] >= 0;
    }

    // The top, for the edges' costs by index (those of the mesh).
    bool Empty(const SimpArray<SimpEdgeCost>& costs) {
        Settle(costs);
        return count_ == 0;
    }
    int32_t Size() const { return static_cast<int32_t>(count_); }
    int32_t TopEdge(const SimpArray<SimpEdgeCost>& costs) {
        Settle(costs);
        return At(0).edge;
    }
    // The top edge and its cost; false when the queue is empty.
    bool Top(const SimpArray<SimpEdgeCost>& costs, int32_t& edge, double& cost) {
        Settle(costs);
        if (count_ == 0)
            return false;
        edge = At(0).edge;
        cost = costs[static_cast<size_t>(edge)].Cost;
        return true;
    }
    // Takes the top edge out.
    void Pop(const SimpArray<SimpEdgeCost>& costs) { Remove(TopEdge(costs)); }

private:
    struct Entry {
        double cost;
        int32_t edge;
    };
    // Entry i of the heap sits at i + kSkew in the array, so that the children of an entry,
    // 4i + 1 to 4i + 4, start on a 64-byte boundary.
    static constexpr size_t kSkew = 3;
    Entry& At(size_t i) { return heap_[i + kSkew]; }
    const Entry& At(size_t i) const { return heap_[i + kSkew]; }
    static bool Before(const Entry& a, const Entry& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.edge < b.edge);
    }
    void Place(size_t at, const Entry& entry) {
        At(at) = entry;
        place_[static_cast<size_t>(entry.edge)] = static_cast<int32_t>(at);
    }
    void Push(const Entry& entry);
    // Moves down the top entries whose costs rose until the top one holds its edge's cost.
    void Settle(const SimpArray<SimpEdgeCost>& costs);
    void EnsureIndex(int32_t edge) {
        if (static_cast<size_t>(edge) >= place_.size()) [[unlikely]]
            Grow(edge);
    }
    void Grow(int32_t edge);
    void SiftUp(size_t at);
    void SiftDown(size_t at);

    SimpArray<Entry> heap_;
    size_t count_ = 0;
    // Each edge's position in the heap, -1 when it is not held, and its key there.
    SimpArray<int32_t> place_;
    SimpArray<double> key_;
};
