#pragma once
// Schedules of systems. A system is a function of World& (a lambda's captures are its locals).
// Order comes from before/after (naming systems or sets), chains and sets; ties keep the order
// of adding, so a run is deterministic. Commands are applied after each system that something
// is ordered after (so every chain link sees the previous link's commands) and at the end of the
// schedule. A cycle is reported by build(), before anything runs.
#include <engine/ecs/world.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Schedule : std::uint8_t { Startup, PreUpdate, Update, PostUpdate, Last };
inline constexpr Schedule kFrameSchedules[] = {Schedule::PreUpdate, Schedule::Update, Schedule::PostUpdate,
                                               Schedule::Last};
std::string_view schedule_name(Schedule s);

// A run condition; "changed" inside it means since this condition was last evaluated.
using Condition = std::function<bool(World&)>;

// Ready-made run conditions.
template <class T> Condition resource_exists() {
    return [](World& w) { return w.has_resource<T>(); };
}
template <class T> Condition resource_changed() {
    return [](World& w) { return w.resource_changed<T>(); };
}
// True when messages of T arrived since this condition last looked.
template <class T> Condition on_message() {
    return [reader = std::make_shared<MessageReader<T>>()](World& w) { return reader->read(w, [](const T&) {}) > 0; };
}

struct SystemConfig {
    std::string name;
    SystemFn run;
    std::vector<std::string> sets, before_, after_;
    std::vector<Condition> conditions;

    SystemConfig& in_set(std::string set) {
        sets.push_back(std::move(set));
        return *this;
    }
    SystemConfig& before(std::string other) {
        before_.push_back(std::move(other));
        return *this;
    }
    SystemConfig& after(std::string other) {
        after_.push_back(std::move(other));
        return *this;
    }
    SystemConfig& run_if(Condition c) {
        conditions.push_back(std::move(c));
        return *this;
    }
};
SystemConfig system(std::string name, SystemFn fn);

// Systems that run one after the other, with the commands of each applied before the next.
struct SystemChain {
    std::vector<SystemConfig> links;

    SystemChain& in_set(const std::string& set);
    SystemChain& before(const std::string& other); // the last link runs before `other`
    SystemChain& after(const std::string& other);  // the first link runs after `other`
    SystemChain& run_if(const Condition& c);       // each link checks it
};
SystemChain chain(std::vector<SystemConfig> links);

struct SetConfig {
    std::string name;
    std::vector<std::string> sets, before_, after_;
    std::vector<Condition> conditions;

    SetConfig& in_set(std::string parent) {
        sets.push_back(std::move(parent));
        return *this;
    }
    SetConfig& before(std::string other) {
        before_.push_back(std::move(other));
        return *this;
    }
    SetConfig& after(std::string other) {
        after_.push_back(std::move(other));
        return *this;
    }
    // Checked once per run of the schedule, before the set's first member.
    SetConfig& run_if(Condition c) {
        conditions.push_back(std::move(c));
        return *this;
    }
};
SetConfig system_set(std::string name);

class SystemSchedule {
public:
    explicit SystemSchedule(std::string name = "schedule") : name_(std::move(name)) {}

    void add(SystemConfig system);
    void add(SystemChain chain);
    void configure(SetConfig set); // merges with an earlier configuration of the same set

    // Orders the systems; a cycle is an error naming the systems in it.
    expected<void, std::string> build();
    expected<void, std::string> run(World& world);
    // Names in run order (after build).
    std::vector<std::string> order() const;
    std::size_t size() const { return nodes_.size(); }
    const std::string& name() const { return name_; }

private:
    struct Node {
        SystemConfig config;
        Tick last_run = 0;
        std::vector<Tick> condition_runs;
        std::vector<std::size_t> all_sets; // indices into sets_, with enclosing sets
        bool flush_after = false;
    };
    struct Set {
        SetConfig config;
        std::vector<Tick> condition_runs;
    };
    std::size_t set_index(const std::string& name);

    std::string name_;
    std::vector<Node> nodes_;
    std::vector<Set> sets_;
    std::vector<std::pair<std::size_t, std::size_t>> chain_edges_;
    std::vector<std::size_t> order_;
    bool built_ = false;
};

} // namespace engine
