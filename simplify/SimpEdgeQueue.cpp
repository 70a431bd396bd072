/*
 * Three arrays work together here: heap_ orders the entries, while place_ and key_, both indexed
 * by edge, give an edge's position and the cost its entry holds. Rebuild fills them in bulk, then
 * Update and Remove keep them in step, going through Place whenever an entry moves. Reads of the
 * top run Settle first, which brings outdated entries up to the mesh's costs.
 */
#include "simplify/SimpEdgeQueue.h"

#include <cmath>

void SimpEdgeQueue::Clear(int32_t edgeCount) {
    heap_.clear();
    heap_.resize(kSkew);
    count_ = 0;
    place_.clear();
    place_.resize(static_cast<size_t>(edgeCount < 0 ? 0 : edgeCount) + 1);
    place_.fill(-1);
    key_.clear();
    // A key counts only while the edge's place is not negative.
    key_.resize(place_.size());
}

void SimpEdgeQueue::Rebuild(const SimpArray<SimpEdgeEnds>& edges, const SimpArray<SimpEdgeCost>& costs) {
    Clear(static_cast<int32_t>(edges.size()) - 1);
    heap_.reserve(edges.size() + kSkew);
    for (size_t e = 1; e < edges.size(); ++e) {
        if (!edges[e].Valid || std::isnan(costs[e].Cost))
            continue;
        heap_.push_back({costs[e].Cost, static_cast<int32_t>(e)});
        key_[e] = costs[e].Cost;
        place_[e] = static_cast<int32_t>(count_++);
    }
    // Sifting runs from the last possible parent back to the root: with 7 entries, places 1 and 0.
    // The bound check matters for an empty heap, where place 0 holds nothing.
    for (size_t at = count_ / 4 + 1; at-- > 0;)
        if (at < count_)
            SiftDown(at);
}

void SimpEdgeQueue::Grow(int32_t edge) {
    const size_t from = place_.size();
    place_.resize(static_cast<size_t>(edge) + 1);
    key_.resize(place_.size());
    for (size_t k = from; k < place_.size(); ++k)
        place_[k] = -1;
}

void SimpEdgeQueue::Push(const Entry& entry) {
    if (heap_.size() < kSkew)
        heap_.resize(kSkew);
    // The array must end at count_ + kSkew so that the appended entry lands where At(count_) reads
    // it.
    heap_.resize(count_ + kSkew);
    heap_.push_back(entry);
    key_[static_cast<size_t>(entry.edge)] = entry.cost;
    place_[static_cast<size_t>(entry.edge)] = static_cast<int32_t>(count_);
    SiftUp(count_++);
}

void SimpEdgeQueue::Update(int32_t edge, double cost) {
    if (std::isnan(cost)) {
        Remove(edge);
        return;
    }
    EnsureIndex(edge);
    const int32_t at = place_[static_cast<size_t>(edge)];
    if (at < 0) {
        Push({cost, edge});
        return;
    }
    // A risen cost waits until the entry reaches the top (Settle); the key kept by edge spares
    // a visit to the heap.
    double& key = key_[static_cast<size_t>(edge)];
    // The test is against the held key: if 2 rose to 5 and now falls to 3, the entry keeps 2,
    // still a lower bound.
    if (cost < key) {
        key = cost;
        At(static_cast<size_t>(at)).cost = cost;
        SiftUp(static_cast<size_t>(at));
    }
}

void SimpEdgeQueue::Settle(const SimpArray<SimpEdgeCost>& costs) {
    while (count_ > 0) {
        Entry& top = At(0);
        const double cost = costs[static_cast<size_t>(top.edge)].Cost;
        // Also true for NaN, hence the inner test. A fallen cost must already have come through
        // Update.
        if (!(cost > top.cost)) {
            if (std::isnan(cost)) {
                Remove(top.edge);
                continue;
            }
            return;
        }
        top.cost = cost;
        key_[static_cast<size_t>(top.edge)] = cost;
        SiftDown(0);
    }
}

void SimpEdgeQueue::Remove(int32_t edge) {
    if (!Contains(edge))
        return;
    const size_t at = static_cast<size_t>(place_[static_cast<size_t>(edge)]);
    place_[static_cast<size_t>(edge)] = -1;
    const Entry last = At(--count_);
    heap_.resize(count_ + kSkew);
    if (at == count_)
        return;
    Place(at, last);
    // The filler may come from another branch and be cheaper than its new parent: cost 3 from
    // place 9, put at place 5 under a 10, must rise.
    if (at > 0 && Before(last, At((at - 1) / 4)))
        SiftUp(at);
    else
        SiftDown(at);
}

void SimpEdgeQueue::SiftUp(size_t at) {
    const Entry moving = At(at);
    while (at > 0) {
        const size_t parent = (at - 1) / 4;
        if (!Before(moving, At(parent)))
            break;
        Place(at, At(parent));
        at = parent;
    }
    Place(at, moving);
}

void SimpEdgeQueue::SiftDown(size_t at) {
    const Entry moving = At(at);
    for (;;) {
        const size_t first = 4 * at + 1;
        if (first >= count_)
            break;
        const size_t last = first + 4 < count_ ? first + 4 : count_;
        size_t best = first;
        for (size_t c = first + 1; c < last; ++c)
            if (Before(At(c), At(best)))
                best = c;
        if (!Before(At(best), moving))
            break;
        Place(at, At(best));
        at = best;
    }
    Place(at, moving);
}
