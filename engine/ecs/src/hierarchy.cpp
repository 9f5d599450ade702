// The parent link and the ordered child list, kept in step.
#include <engine/ecs/world.hpp>

#include <algorithm>
#include <deque>

namespace engine {

namespace {
void erase_from(std::vector<Entity>& list, Entity e) {
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}
} // namespace

// Both sides of the link go, the list entry first and then the ChildOf. A child without a ChildOf
// is left as it is.
void World::detach_from_parent(Entity child) {
    const ChildOf* link = get<ChildOf>(child);
    if (!link) return;
    // The parent is copied out because link points into component storage, which the erasures
    // below change.
    Entity old = link->parent;
    if (Children* siblings = get_mut<Children>(old)) {
        erase_from(siblings->list, child);
        // An emptied list is removed as a component, so that has<Children> can stand for "has a
        // child", which creates_cycle relies on.
        if (siblings->list.empty()) erase_component(*find_pool(type_of<Children>()), old);
    }
    // Asked afresh: by now the child may have died or lost its link through the erasure above.
    if (PoolBase* p = find_pool(type_of<ChildOf>()); p && alive(child) && p->contains(child.index))
        erase_component(*p, child);
}

bool World::creates_cycle(Entity child, Entity parent) const {
    // A childless entity is nobody's ancestor: skip the walk (building deep chains stays linear).
    if (!has<Children>(child)) return child == parent;
    // With A over B over C, putting A under C walks C, B, A and meets the child, so the link is
    // refused.
    for (Entity at = parent; at; at = this->parent(at))
        if (at == child) return true;
    return false;
}

bool World::set_parent(Entity child, Entity parent) {
    if (!alive(child) || !alive(parent) || creates_cycle(child, parent)) return false;
    // An unchanged parent counts as success and leaves the child's place among its siblings alone;
    // insert_child is the way to move it.
    if (this->parent(child) == parent) return true;
    detach_from_parent(child);
    // Detaching erases components, so both ends are checked again before a link is written to
    // them.
    if (!alive(child) || !alive(parent)) return false;
    insert_plain(child, ChildOf{parent});
    if (Children* c = get_mut<Children>(parent)) c->list.push_back(child);
    else insert_plain(parent, Children{{child}});
    return true;
}

bool World::insert_child(Entity parent, std::size_t index, Entity child) {
    if (!alive(child) || !alive(parent) || creates_cycle(child, parent)) return false;
    if (this->parent(child) != parent) {
        detach_from_parent(child);
        if (!alive(child) || !alive(parent)) return false;
        insert_plain(child, ChildOf{parent});
    }
    Children* c = get_mut<Children>(parent);
    if (!c) {
        insert_plain(parent, Children{});
        c = get_mut<Children>(parent);
    }
    // The child leaves the list before the index is clamped, so the index counts the other
    // children only. In a, b, c, moving a to index 2 gives b, c, then b, c, a.
    erase_from(c->list, child);
    index = std::min(index, c->list.size());
    c->list.insert(c->list.begin() + static_cast<std::ptrdiff_t>(index), child);
    return true;
}

void World::remove_parent(Entity child) { detach_from_parent(child); }

bool World::replace_children(Entity parent, const std::vector<Entity>& children) {
    if (!alive(parent)) return false;
    // Every child is checked before the first change, so a refused call leaves the hierarchy as it
    // was.
    for (Entity c : children)
        if (!alive(c) || creates_cycle(c, parent)) return false;
    // A copy, since detaching edits the very list being walked.
    std::vector<Entity> before(this->children(parent).begin(), this->children(parent).end());
    for (Entity old : before)
        if (std::find(children.begin(), children.end(), old) == children.end()) detach_from_parent(old);
    // Kept children are moved into place, not relinked. For a repeated child the last mention
    // decides: a, b, a ends as b, a.
    for (std::size_t i = 0; i < children.size(); ++i) insert_child(parent, i, children[i]);
    return true;
}

void World::despawn_children(Entity e) {
    // A copy, so the loop does not depend on a list that the despawns may alter.
    std::vector<Entity> list(children(e).begin(), children(e).end());
    for (Entity c : list) despawn(c);
}

std::vector<Entity> World::ancestors(Entity e) const {
    std::vector<Entity> out;
    for (Entity at = parent(e); at && alive(at); at = parent(at)) out.push_back(at);
    return out;
}

std::vector<Entity> World::descendants(Entity e) const {
    std::vector<Entity> out;
    std::size_t next = 0;
    // The entity is taken by value: the caller passes an element of out, and push_back may move
    // that storage.
    auto add_children = [&](Entity of) {
        for (Entity c : children(of))
            if (alive(c)) out.push_back(c);
    };
    // The result doubles as the work queue, which gives breadth-first order: children a and b,
    // then a's child c, come out as a, b, c.
    add_children(e);
    while (next < out.size()) add_children(out[next++]);
    return out;
}

// An entity without a living parent is its own root; a dead one yields the null entity.
Entity World::root(Entity e) const {
    if (!alive(e)) return {};
    Entity at = e;
    for (Entity up = parent(at); up && alive(up); up = parent(at)) at = up;
    return at;
}

} // namespace engine
