// Ordering and running systems.
#include <engine/ecs/schedule.hpp>

#include <algorithm>
#include <optional>
#include <queue>
#include <set>

namespace engine {

// Returns views of string literals, so the result stays valid for the whole program.
std::string_view schedule_name(Schedule s) {
    switch (s) {
    case Schedule::Startup: return "Startup";
    case Schedule::PreUpdate: return "PreUpdate";
    case Schedule::Update: return "Update";
    case Schedule::PostUpdate: return "PostUpdate";
    case Schedule::Last: return "Last";
    }
    // The switch has no default case, so a compiler can warn when a new Schedule value lacks a
    // name; only a value outside the listed ones gets here.
    return "?";
}

SystemConfig system(std::string name, SystemFn fn) {
    SystemConfig c;
    c.name = std::move(name);
    c.run = std::move(fn);
    return c;
}

// Only holds the links in the given order. The edges between neighbours are made when the chain is
// added to a SystemSchedule.
SystemChain chain(std::vector<SystemConfig> links) { return SystemChain{std::move(links)}; }

SystemChain& SystemChain::in_set(const std::string& set) {
    for (auto& l : links) l.in_set(set);
    return *this;
}
// Only the last link takes the constraint: the links run in order, so whatever follows the last
// one follows them all. An empty chain ignores the call.
SystemChain& SystemChain::before(const std::string& other) {
    if (!links.empty()) links.back().before(other);
    return *this;
}
// The mirror of before(): once the first link waits for `other`, the remaining links wait too.
SystemChain& SystemChain::after(const std::string& other) {
    if (!links.empty()) links.front().after(other);
    return *this;
}
// Each link carries the condition itself, so it is asked again at each link's turn and can pass
// for one link and fail for the next.
SystemChain& SystemChain::run_if(const Condition& c) {
    for (auto& l : links) l.run_if(c);
    return *this;
}

SetConfig system_set(std::string name) {
    SetConfig c;
    c.name = std::move(name);
    return c;
}

// Finds a set by name or creates it on first mention, so systems can join a set that was never
// configured. Sets are only appended, which keeps the indices held in all_sets valid.
std::size_t SystemSchedule::set_index(const std::string& name) {
    for (std::size_t i = 0; i < sets_.size(); ++i)
        if (sets_[i].config.name == name) return i;
    sets_.push_back({system_set(name), {}});
    return sets_.size() - 1;
}

void SystemSchedule::add(SystemConfig system) {
    // Counts from one: an unnamed system added third becomes "system 3".
    if (system.name.empty()) system.name = "system " + std::to_string(nodes_.size() + 1);
    nodes_.push_back({std::move(system), 0, {}, {}, false});
    built_ = false;
}

void SystemSchedule::add(SystemChain chain) {
    std::size_t first = nodes_.size();
    for (auto& link : chain.links) add(std::move(link));
    // Edges go by node index, not by name, so links sharing a name are still ordered correctly.
    // With two systems present, a chain of three becomes nodes 2, 3 and 4 with the edges 2-3 and
    // 3-4. Nodes must therefore keep their positions.
    for (std::size_t i = first + 1; i < nodes_.size(); ++i) chain_edges_.push_back({i - 1, i});
}

// Configuring the same set again adds to what it has and replaces nothing. New conditions go at
// the end, so the ticks in condition_runs still match the conditions before them.
void SystemSchedule::configure(SetConfig set) {
    Set& s = sets_[set_index(set.name)];
    auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(s.config.sets, set.sets);
    append(s.config.before_, set.before_);
    append(s.config.after_, set.after_);
    append(s.config.conditions, set.conditions);
    built_ = false;
}

// Turns names into edges between node indices, then sorts the nodes. On any error built_ stays
// false and order_ is left as it was, so the next run tries again.
expected<void, std::string> SystemSchedule::build() {
    const std::size_t n = nodes_.size();
    // Set membership, with the sets that enclose each set.
    for (Node& node : nodes_) {
        node.all_sets.clear();
        std::vector<std::size_t> todo;
        for (auto& s : node.config.sets) todo.push_back(set_index(s));
        while (!todo.empty()) {
            std::size_t s = todo.back();
            todo.pop_back();
            // Skipping sets already found also ends the walk when sets enclose each other in a
            // loop.
            if (std::find(node.all_sets.begin(), node.all_sets.end(), s) != node.all_sets.end()) continue;
            node.all_sets.push_back(s);
            for (auto& parent : sets_[s].config.sets) todo.push_back(set_index(parent));
        }
        std::sort(node.all_sets.begin(), node.all_sets.end());
        // resize keeps the existing ticks, so a rebuild does not make old conditions see past
        // changes as new.
        node.condition_runs.resize(node.config.conditions.size(), 0);
    }
    for (Set& s : sets_) s.condition_runs.resize(s.config.conditions.size(), 0);

    // What a name stands for: the systems of that name and the members of that set.
    auto targets = [&](const std::string& label) {
        std::vector<std::size_t> out;
        // sets_.size() stands for "no set has this name". A label may match a set and systems at
        // once, and then it means all of them.
        std::size_t set = sets_.size();
        for (std::size_t i = 0; i < sets_.size(); ++i)
            if (sets_[i].config.name == label) set = i;
        for (std::size_t i = 0; i < n; ++i) {
            const Node& node = nodes_[i];
            if (node.config.name == label ||
                (set < sets_.size() &&
                 std::find(node.all_sets.begin(), node.all_sets.end(), set) != node.all_sets.end()))
                out.push_back(i);
        }
        return out;
    };
    // A label that names nothing orders nothing: a misspelt name would pass unnoticed.
    auto named = [&](const std::string& label) {
        // A set without members still counts as known. Labels in before and after never create a
        // set; only membership and configure do.
        for (const Set& set : sets_)
            if (set.config.name == label) return true;
        for (const Node& node : nodes_)
            if (node.config.name == label) return true;
        return false;
    };
    auto unknown = [&](const std::string& who, const std::vector<std::string>& before,
                       const std::vector<std::string>& after) -> std::optional<std::string> {
        for (const auto* labels : {&before, &after})
            for (const auto& label : *labels)
                if (!named(label))
                    return "the systems of " + name_ + ": " + who + " is ordered " +
                           (labels == &before ? "before" : "after") + " \"" + label +
                           "\", which names no system or set of it";
        return std::nullopt;
    };
    for (const Node& node : nodes_)
        if (auto e = unknown(node.config.name, node.config.before_, node.config.after_)) return unexpected(*e);
    for (const Set& set : sets_)
        if (auto e = unknown("the set " + set.config.name, set.config.before_, set.config.after_))
            return unexpected(*e);

    // A std::set for each node, so an order stated twice is one edge and counts once in indegree.
    std::vector<std::set<std::size_t>> next(n);
    auto edge = [&](std::size_t a, std::size_t b) { next[a].insert(b); };
    for (auto [a, b] : chain_edges_) edge(a, b);
    for (std::size_t i = 0; i < n; ++i) {
        for (auto& label : nodes_[i].config.before_)
            for (std::size_t t : targets(label)) edge(i, t);
        for (auto& label : nodes_[i].config.after_)
            for (std::size_t t : targets(label)) edge(t, i);
    }
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        // Ordering a set orders each member against each target. If a system is on both sides it
        // gets an edge to itself, which is reported below as a cycle.
        std::vector<std::size_t> members = targets(sets_[s].config.name);
        for (auto& label : sets_[s].config.before_)
            for (std::size_t t : targets(label))
                for (std::size_t m : members) edge(m, t);
        for (auto& label : sets_[s].config.after_)
            for (std::size_t t : targets(label))
                for (std::size_t m : members) edge(t, m);
    }

    // Kahn's order, the earliest added first among the ready.
    std::vector<std::size_t> indegree(n, 0);
    for (auto& outs : next)
        for (std::size_t b : outs) ++indegree[b];
    // The smallest index comes out first, which makes the order repeatable. With three systems and
    // only the edge 2 to 0, the result is 1, 2, 0.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t i = 0; i < n; ++i)
        if (indegree[i] == 0) ready.push(i);
    std::vector<std::size_t> order;
    while (!ready.empty()) {
        std::size_t i = ready.top();
        ready.pop();
        order.push_back(i);
        for (std::size_t b : next[i])
            if (--indegree[b] == 0) ready.push(b);
    }
    // Systems on a cycle, and those that come after one, never reach indegree zero and so are
    // missing from the order.
    if (order.size() != n) {
        // Walk the unordered systems until one repeats: that loop is the cycle to name.
        std::size_t at = 0;
        while (indegree[at] == 0) ++at;
        std::vector<std::size_t> path;
        std::vector<bool> seen(n, false);
        while (!seen[at]) {
            seen[at] = true;
            path.push_back(at);
            std::size_t step = at;
            // A leftover system always has a leftover predecessor, or its indegree would have
            // reached zero. Walking backwards therefore never gets stuck, while walking forwards
            // could end at a system that merely follows the cycle.
            for (std::size_t b = 0; b < n; ++b)
                if (indegree[b] != 0 && next[b].count(at)) { // walk backwards along the edges
                    step = b;
                    break;
                }
            at = step;
        }
        // Cuts off the steps that led into the cycle. With 1 and 2 ordered before each other and 2
        // before 0, the path is 0, 2, 1 and returns to 2; the loop is 2, 1, reversed to 1, 2.
        // Rotating the smallest index to the front keeps the message the same wherever the walk
        // entered.
        auto from = std::find(path.begin(), path.end(), at);
        std::vector<std::size_t> loop(from, path.end());
        std::reverse(loop.begin(), loop.end());
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        std::string names;
        for (std::size_t i : loop) names += nodes_[i].config.name + " → ";
        names += nodes_[loop.front()].config.name;
        return unexpected("the systems of " + name_ + " are ordered in a cycle: " + names);
    }
    // Only a system that others must follow needs its commands applied at once; the rest can wait
    // for a later flush.
    for (std::size_t i = 0; i < n; ++i) nodes_[i].flush_after = !next[i].empty();
    order_ = std::move(order);
    built_ = true;
    return {};
}

namespace {
// Runs a condition as a small system with its own last-run tick, so it judges changes since it was
// last asked, not since its system last ran. The tick is stored even when the answer is no.
bool check(World& world, const Condition& c, Tick& last_run) {
    Tick now = world.advance_tick();
    bool ok;
    {
        World::SystemScope scope(world, last_run);
        ok = c(world);
    }
    last_run = now;
    return ok;
}
} // namespace

// Builds first if anything was added or configured, and a build error returns before any system
// has run.
expected<void, std::string> SystemSchedule::run(World& world) {
    if (!built_)
        if (auto b = build(); !b) return b;
    // Set conditions: once per run, at the first member that asks. 0 unknown, 1 pass, 2 fail.
    std::vector<std::uint8_t> set_state(sets_.size(), 0);
    // Stored last-run ticks must not age past what a wrapping comparison can tell apart.
    for (Node& node : nodes_) {
        world.clamp_tick(node.last_run);
        for (Tick& t : node.condition_runs) world.clamp_tick(t);
    }
    for (Set& set : sets_)
        for (Tick& t : set.condition_runs) world.clamp_tick(t);
    for (std::size_t i : order_) {
        Node& node = nodes_[i];
        bool ok = true;
        for (std::size_t s : node.all_sets) {
            if (set_state[s] == 0) {
                bool pass = true;
                // check stands before `&& pass` so that every condition of the set is asked even
                // after one fails, which keeps all their last-run ticks current.
                for (std::size_t c = 0; c < sets_[s].config.conditions.size(); ++c)
                    pass = check(world, sets_[s].config.conditions[c], sets_[s].condition_runs[c]) && pass;
                set_state[s] = pass ? 1 : 2;
            }
            if (set_state[s] == 2) ok = false;
        }
        // A system's own conditions stop at the first failure, unlike those of a set, and are not
        // asked at all when a set has failed. Those passed over keep their older tick.
        if (ok)
            for (std::size_t c = 0; c < node.config.conditions.size() && ok; ++c)
                ok = check(world, node.config.conditions[c], node.condition_runs[c]);
        if (ok) {
            Tick now = world.advance_tick();
            {
                World::SystemScope scope(world, node.last_run);
                node.config.run(world);
            }
            // Written only when the system ran, so after skipped runs it still sees the changes
            // made meanwhile.
            node.last_run = now;
        }
        // Outside the `if`, so commands queued earlier are applied here even when this system was
        // skipped.
        if (node.flush_after) world.flush();
    }
    world.flush();
    return {};
}

// Gives the order of the last successful build: empty before the first, and without systems added
// since.
std::vector<std::string> SystemSchedule::order() const {
    std::vector<std::string> out;
    for (std::size_t i : order_) out.push_back(nodes_[i].config.name);
    return out;
}

} // namespace engine
