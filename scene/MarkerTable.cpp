/*
 * Holds the entity and marker pairs in a vector whose slot 0 is a placeholder, so that an entry's
 * number is also its position. Append fills the next slot, and the look-ups scan from 1 upwards,
 * so the placeholder never matches. Pointers from Find last only until an Append, Remove or
 * RemoveAll changes the vector.
 */
#include "scene/MarkerTable.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "scene/Document.h"

void MarkerTable::Append(int32_t entity, int32_t group) {
    ++count_;
    // One slot more than the count because of slot 0: the first Append makes two slots and fills
    // slot 1.
    pairs_.resize(static_cast<std::size_t>(count_) + 1);
    pairs_[static_cast<std::size_t>(count_)] = Pair{group, entity};
}

bool MarkerTable::Remove(int32_t entity) {
    for (int32_t i = 1; i <= count_; ++i) {
        if (pairs_[static_cast<std::size_t>(i)].Entity != entity)
            continue;
        QOR_group_delete_members(pairs_[static_cast<std::size_t>(i)].Grp);
        pairs_.erase(pairs_.begin() + i);
        --count_;
        return true;
    }
    return false;
}

void MarkerTable::RemoveAll() {
    for (int32_t i = 1; i <= count_; ++i)
        QOR_group_delete_members(pairs_[static_cast<std::size_t>(i)].Grp);
    count_ = 0;
    // Slot 0 stays, so Entry(0) still reads zeros after a clearing; a vector that was never filled
    // stays empty.
    if (!pairs_.empty())
        pairs_.resize(1);
}

bool MarkerTable::HideUnhide(int32_t entity, int32_t flag) {
    const Pair* entry = Find(entity);
    if (!entry)
        return false;
    QOR_group_disable(entry->Grp, flag);
    return true;
}

bool MarkerTable::ScaleGrp(int32_t entity, double factor) {
    const Pair* entry = Find(entity);
    if (!entry)
        return false;
    QOR_group_scale(entry->Grp, 0, factor, factor, factor);
    return true;
}

MarkerTable::Pair* MarkerTable::Find(int32_t entity) {
    for (int32_t i = 1; i <= count_; ++i)
        if (pairs_[static_cast<std::size_t>(i)].Entity == entity)
            return &pairs_[static_cast<std::size_t>(i)];
    return nullptr;
}

const MarkerTable::Pair* MarkerTable::Find(int32_t entity) const {
    return const_cast<MarkerTable*>(this)->Find(entity);
}

int32_t MarkerTable::EntityOf(int32_t group) const {
    for (int32_t i = 1; i <= count_; ++i)
        if (pairs_[static_cast<std::size_t>(i)].Grp == group)
            return pairs_[static_cast<std::size_t>(i)].Entity;
    return 0;
}

int32_t MarkerTable::GroupOf(int32_t entity) const {
    const Pair* entry = Find(entity);
    return entry ? entry->Grp : 0;
}

const MarkerTable::Pair& MarkerTable::Entry(int32_t index) const {
    // With three entries the vector has four slots, so 0 to 3 pass and 4 raises the error.
    if (index < 0 || static_cast<std::size_t>(index) >= pairs_.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return pairs_[static_cast<std::size_t>(index)];
}

double MarkerTable::ScaleForWorld() {
    // A length of 320.4 model units comes out as a tenth of the world size: a world of 3204 gives
    // a scale of 1.
    const double scale = Doc().WorldSize * 0.1 / 320.4;
    return scale == 0 ? 1e-07 : scale;
}
