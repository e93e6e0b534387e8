#pragma once

// A scene file's timeline as parsed: its length in frames, its named animations (frame ranges), its
// frame events and one track of key frames per (node, property). Immutable once parsed and shared by
// every ActionTimeline made from the file.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color, Texture };

enum class TimelineEase { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut };

struct TimelineKey {
    int frame = 0;
    // Position and scale use v[0], v[1]; rotation and opacity v[0]; colour v[0..2]; visible v[0] != 0.
    float v[3] = {0, 0, 0};
    // Texture keys: the picture name, a sprite frame when `plist`.
    std::string picture;
    bool plist = false;
    // false: the value holds until the next key (no interpolation towards it).
    bool tween = true;
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    // The node is found by name inside the tree the timeline runs on ("a/b" is a path from the root);
    // by tag when the name is empty.
    std::string node;
    int tag = -1;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // sorted by frame, one key per frame
};

struct TimelineAnimation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    int duration = 0;  // frames at 60 per second; the last frame's index
    float speed = 1;
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineEvent> events;  // sorted by frame, stable for one frame
    std::vector<TimelineTrack> tracks;
};

// The eased fraction for t in [0, 1]; pinned to 0 and 1 at the ends.
float timelineEase(TimelineEase e, float t);

}  // namespace engine
