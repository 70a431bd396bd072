#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The edges of the simplifier's mesh ordered by cost, then by index: the cheapest edge, the
// lower index first among equal costs, is on top. An indexed binary heap: each edge knows its
// place, so a new cost or a removal costs O(log n). Costs that are not a number are never held,
// since no comparison would ever choose them.
class SimpEdgeQueue {
public:
    // Forgets every edge; the queue then takes edge indices up to edgeCount.
    void Clear(int32_t edgeCount);
    // Holds exactly the edges given with their costs, built in linear time.
    void Rebuild(const std::vector<int32_t>& edges, const std::vector<double>& costs);

    // Puts the edge in at that cost, or moves it there; a NaN cost takes it out.
    void Update(int32_t edge, double cost);
    void Remove(int32_t edge);
    bool Contains(int32_t edge) const {
        return edge >= 0 && static_cast<size_t>(edge) < place_.size() &&
               place_[static_cast<size_t>(edge)] >= 0;
    }

    bool Empty() const { return heap_.empty(); }
    int32_t Size() const { return static_cast<int32_t>(heap_.size()); }
    int32_t TopEdge() const { return heap_.front().edge; }
    double TopCost() const { return heap_.front().cost; }
    // Takes the top edge out.
    void Pop() { Remove(heap_.front().edge); }

private:
    struct Entry {
        double cost;
        int32_t edge;
    };
    static bool Before(const Entry& a, const Entry& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.edge < b.edge);
    }
    void Place(size_t at, const Entry& entry) {
        heap_[at] = entry;
        place_[static_cast<size_t>(entry.edge)] = static_cast<int32_t>(at);
    }
    void EnsureIndex(int32_t edge);
    void SiftUp(size_t at);
    void SiftDown(size_t at);

    std::vector<Entry> heap_;
    // Each edge's position in heap_, -1 when it is not held.
    std::vector<int32_t> place_;
};
