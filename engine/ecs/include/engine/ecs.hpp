#pragma once
// The whole ECS: world, queries, commands, schedules and scenes.
#include <engine/ecs/commands.hpp>
#include <engine/ecs/hierarchy.hpp>
#include <engine/ecs/messages.hpp>
#include <engine/ecs/observer.hpp>
#include <engine/ecs/query.hpp>
#include <engine/ecs/scene.hpp>
#include <engine/ecs/schedule.hpp>
#include <engine/ecs/world.hpp>
