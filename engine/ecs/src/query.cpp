/*
 * Tests query filters at two levels: one function decides for a single entity index, the other
 * looks only at whole pools and can rule out a filter list without visiting an entity. All filters
 * must hold, so an empty list passes.
 */
#include <engine/ecs/query.hpp>

namespace engine::detail {

bool pass_filters(const World& w, const std::vector<Filter>& filters, std::uint32_t index) {
    for (const Filter& f : filters) {
        const PoolBase* p = w.find_pool(*f.type);
        // A missing pool reads as a missing component: Without passes, the other kinds fail.
        const std::uint32_t s = p ? p->slot(index) : npos;
        switch (f.kind) {
        case FilterKind::With:
            if (s == npos) return false;
            break;
        case FilterKind::Without:
            if (s != npos) return false;
            break;
        case FilterKind::Changed:
            if (s == npos || !w.tick_is_new(p->changed[s])) return false;
            break;
        case FilterKind::Added:
            if (s == npos || !w.tick_is_new(p->added(s))) return false;
            break;
        }
    }
    return true;
}

bool filters_may_pass(const World& w, const std::vector<Filter>& filters) {
    for (const Filter& f : filters) {
        const PoolBase* p = w.find_pool(*f.type);
        switch (f.kind) {
        case FilterKind::With:
            if (!p) return false;
            break;
        // A pool's existence says nothing about one entity, so this cannot rule anything out.
        case FilterKind::Without: break;
        case FilterKind::Changed:
            // This holds only while last_changed is as new as the newest entry in changed.
            if (!p || !w.tick_is_new(p->last_changed)) return false;
            break;
        case FilterKind::Added:
            if (!p || !w.tick_is_new(p->last_added())) return false;
            break;
        }
    }
    return true;
}

} // namespace engine::detail
