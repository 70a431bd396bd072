#include "simplify/SimpEdgeQueue.h"

#include <algorithm>
#include <cmath>

void SimpEdgeQueue::Clear(int32_t edgeCount) {
    heap_.clear();
    place_.assign(static_cast<size_t>(edgeCount < 0 ? 0 : edgeCount) + 1, -1);
}

void SimpEdgeQueue::Rebuild(const std::vector<int32_t>& edges, const std::vector<double>& costs) {
    heap_.clear();
    std::fill(place_.begin(), place_.end(), -1);
    heap_.reserve(edges.size());
    for (size_t k = 0; k < edges.size(); ++k) {
        if (std::isnan(costs[k]))
            continue;
        EnsureIndex(edges[k]);
        heap_.push_back({costs[k], edges[k]});
        place_[static_cast<size_t>(edges[k])] = static_cast<int32_t>(heap_.size() - 1);
    }
    for (size_t at = heap_.size() / 2; at-- > 0;)
        SiftDown(at);
}

void SimpEdgeQueue::EnsureIndex(int32_t edge) {
    if (static_cast<size_t>(edge) >= place_.size())
        place_.resize(static_cast<size_t>(edge) + 1, -1);
}

void SimpEdgeQueue::Update(int32_t edge, double cost) {
    if (std::isnan(cost)) {
        Remove(edge);
        return;
    }
    EnsureIndex(edge);
    const int32_t at = place_[static_cast<size_t>(edge)];
    if (at < 0) {
        heap_.push_back({cost, edge});
        place_[static_cast<size_t>(edge)] = static_cast<int32_t>(heap_.size() - 1);
        SiftUp(heap_.size() - 1);
        return;
    }
    const Entry old = heap_[static_cast<size_t>(at)];
    heap_[static_cast<size_t>(at)].cost = cost;
    if (Before(heap_[static_cast<size_t>(at)], old))
        SiftUp(static_cast<size_t>(at));
    else
        SiftDown(static_cast<size_t>(at));
}

void SimpEdgeQueue::Remove(int32_t edge) {
    if (!Contains(edge))
        return;
    const size_t at = static_cast<size_t>(place_[static_cast<size_t>(edge)]);
    place_[static_cast<size_t>(edge)] = -1;
    const Entry last = heap_.back();
    heap_.pop_back();
    if (at == heap_.size())
        return;
    Place(at, last);
    if (at > 0 && Before(last, heap_[(at - 1) / 2]))
        SiftUp(at);
    else
        SiftDown(at);
}

void SimpEdgeQueue::SiftUp(size_t at) {
    const Entry moving = heap_[at];
    while (at > 0) {
        const size_t parent = (at - 1) / 2;
        if (!Before(moving, heap_[parent]))
            break;
        Place(at, heap_[parent]);
        at = parent;
    }
    Place(at, moving);
}

void SimpEdgeQueue::SiftDown(size_t at) {
    const Entry moving = heap_[at];
    const size_t count = heap_.size();
    for (;;) {
        size_t child = 2 * at + 1;
        if (child >= count)
            break;
        if (child + 1 < count && Before(heap_[child + 1], heap_[child]))
            ++child;
        if (!Before(heap_[child], moving))
            break;
        Place(at, heap_[child]);
        at = child;
    }
    Place(at, moving);
}
