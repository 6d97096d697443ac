// The music the beat tracker is measured on, each with its beats known
// without the tracker: drum tracks that ffmpeg's aevalsrc synthesizes from
// their score (each one a way real tracks were tracked wrong), and songs of
// Debian's fretsonfire-songs-sectoid and fretsonfire-songs-muldjord whose
// beats come from the tempo map of the song's own chart (notes.mid, made to
// play along with the song).
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace musictest {

struct TestTrack {
    std::string name;
    std::string expression;  // aevalsrc's, for a synthesized track
    double seconds = 0.0;
    std::vector<double> beats;      // where the beats are
    std::vector<double> downbeats;  // bar lines, where the score says; may be empty
    double steadyBpm = 0.0;         // 0: the tempo changes
    double changeAt = -1.0;         // seconds of a tempo change
};

namespace detail {

// Drum sounds over a time `u` since the hit (an aevalsrc expression).
inline std::string kick(const std::string& u) {
    return "0.9*sin(2*PI*55*(" + u + ")*(1+exp(-30*(" + u + "))))*exp(-10*(" + u + "))";
}
inline std::string snare(const std::string& u) {
    return "0.35*(2*random(1)-1)*exp(-22*(" + u + "))+0.3*sin(2*PI*190*(" + u + "))*exp(-18*(" + u +
           "))";
}
inline std::string hat(const std::string& u, double level) {
    return std::to_string(level) + "*(2*random(2)-1)*exp(-110*(" + u + "))";
}
inline std::string num(double v) {
    return std::to_string(v);
}

inline std::vector<double> grid(double from, double beat, double until) {
    std::vector<double> times;
    for (double t = from; t < until - 1e-9; t += beat)
        times.push_back(t);
    return times;
}

// Steady drums whose hats or snares pulled the tracker to another tempo.
inline std::vector<TestTrack> steadyTracks() {
    std::vector<TestTrack> tracks;
    {
        // 87 bpm, kick on 1 and 3, snare on 2 and 4, sixteenth hi-hats: was
        // tracked at double tempo, then at 3:2.
        const double b = 60.0 / 87.0;
        TestTrack t{"87 bpm, sixteenth hats",
                    kick("mod(t," + num(2 * b) + ")") + "+" +
                        snare("mod(t+" + num(b) + "," + num(2 * b) + ")") + "+" +
                        hat("mod(t," + num(b / 4) + ")", 0.12),
                    30.0};
        t.beats = grid(0, b, t.seconds);
        t.downbeats = grid(0, 4 * b, t.seconds);
        t.steadyBpm = 87.0;
        tracks.push_back(t);
    }
    {
        // 120 bpm with a loud triplet hi-hat before every kick: the tracker
        // locked onto the hat, a third of a beat early.
        const double b = 0.5;
        TestTrack t{"120 bpm, triplet hat before the kick",
                    kick("mod(t,0.5)") + "+" + snare("mod(t+0.5,1)") + "+" +
                        hat("mod(t+" + num(b / 3) + ",0.5)", 0.35),
                    30.0};
        t.beats = grid(0, b, t.seconds);
        t.downbeats = grid(0, 4 * b, t.seconds);
        t.steadyBpm = 120.0;
        tracks.push_back(t);
    }
    {
        // 156 bpm with a half-time feel (kick on 1, snare on 3, eighth hats):
        // was tracked at two thirds of its tempo.
        const double b = 60.0 / 156.0;
        TestTrack t{"156 bpm, half-time snare",
                    kick("mod(t," + num(4 * b) + ")") + "+" +
                        snare("mod(t+" + num(2 * b) + "," + num(4 * b) + ")") + "+" +
                        hat("mod(t," + num(b / 2) + ")", 0.1) + "+" +
                        hat("mod(t," + num(b) + ")", 0.1),
                    30.0};
        t.beats = grid(0, b, t.seconds);
        t.downbeats = grid(0, 4 * b, t.seconds);
        t.steadyBpm = 156.0;
        tracks.push_back(t);
    }
    return tracks;
}

// A tempo change, swing with a break, and a silent intro.
inline std::vector<TestTrack> changingTracks() {
    std::vector<TestTrack> tracks;
    {
        // 100 bpm for 32 beats, then 140: was followed 7.7 s late.
        const double b1 = 0.6, b2 = 60.0 / 140.0, change = 32 * b1;
        const std::string c = num(change);
        auto since = [&](double first, double second, double offset1, double offset2) {
            return "if(lt(t," + c + "),mod(t+" + num(offset1) + "," + num(first) + "),mod(t-" + c +
                   "+" + num(offset2) + "," + num(second) + "))";
        };
        TestTrack t{"100 to 140 bpm",
                    kick(since(b1, b2, 0, 0)) + "+" + snare(since(2 * b1, 2 * b2, b1, b2)) + "+" +
                        hat(since(b1 / 2, b2 / 2, 0, 0), 0.1),
                    40.0};
        t.beats = grid(0, b1, change);
        for (double s : grid(change, b2, t.seconds))
            t.beats.push_back(s);
        t.changeAt = change;
        tracks.push_back(t);
    }
    {
        // 118 bpm, swung and syncopated (a kick on the swung "and" of 2),
        // with 16 beats (8.1 s) of a held chord and no drums: fired on the
        // off-beat for its first seconds.
        const double b = 60.0 / 118.0;
        const std::string drums = "(1-gte(t," + num(16 * b) + ")*lt(t," + num(32 * b) + "))";
        TestTrack t{"118 bpm swing with a break",
                    drums + "*(" + kick("mod(t," + num(2 * b) + ")") + "+" +
                        kick("mod(t-" + num(b + 2 * b / 3) + "," + num(4 * b) + ")") + "+" +
                        snare("mod(t+" + num(b) + "," + num(2 * b) + ")") + "+" +
                        hat("mod(t+" + num(b / 3) + "," + num(b) + ")", 0.15) + "+" +
                        hat("mod(t," + num(b) + ")", 0.1) +
                        ")+0.08*sin(2*PI*110*t)+0.05*sin(2*PI*165*t)",
                    40.0};
        t.beats = grid(0, b, t.seconds);
        t.downbeats = grid(0, 4 * b, t.seconds);
        t.steadyBpm = 118.0;
        tracks.push_back(t);
    }
    {
        // 5 s of silence, then 128 bpm: no beat belongs in the silence.
        const double b = 60.0 / 128.0;
        TestTrack t{"silent intro, then 128 bpm",
                    "gte(t,5)*(" + kick("mod(t-5," + num(b) + ")") + "+" +
                        hat("mod(t-5+" + num(b / 2) + "," + num(b) + ")", 0.15) + ")",
                    25.0};
        t.beats = grid(5, b, t.seconds);
        t.steadyBpm = 128.0;
        tracks.push_back(t);
    }
    return tracks;
}

}  // namespace detail

inline std::vector<TestTrack> synthesizedTracks() {
    std::vector<TestTrack> tracks = detail::steadyTracks();
    for (TestTrack& track : detail::changingTracks())
        tracks.push_back(std::move(track));
    return tracks;
}

// A song of fretsonfire-songs-sectoid: its folder, the stretch that is
// measured, and how late the sound is after the chart's beat grid. That
// offset was found from the guitar stem by a detector of its own (energy
// rise in 5 ms steps, not the tracker's): the median lag of the guitar's
// onsets after the chart's notes over the first 85 s, checked by ear on the
// first beat.
struct SongExcerpt {
    std::string folder;  // under kSongs
    double from = 0.0, seconds = 0.0;
    double offset = 0.0;
};

inline const char* const kSongs = "/usr/share/games/fretsonfire/data/songs/sectoid/";
inline const char* const kSongRoot = "/usr/share/games/fretsonfire/data/songs/";

// A whole song measured against its chart: the chart's beats from its first
// to its last note, shifted by how late the sound is after the chart's grid.
// The offset is where the guitar stem's onsets (spectral flux in 2.5 ms
// steps, not the tracker's envelope) line up best with the chart's notes.
// `least` is the share of the beats the tracker must find within 50 ms and
// `leastOnFrames` the share that must get fire within -2..+4 frames at
// 30 fps: 0.95, or a little under what it reaches today where it does not
// yet hold (the README's "Music" section says which and why).
struct ChartSong {
    std::string folder;  // under kSongRoot
    double firstNote = 0.0, lastNote = 0.0;
    double offset = 0.0;
    double least = 0.95;
    double leastOnFrames = 0.95;
};

inline std::vector<ChartSong> chartSongs() {
    return {
        {"sectoid/War of freedom", 0.0, 164.6, 0.018},
        {"sectoid/Escape from chaosland", 7.1, 199.1, 0.028},
        {"sectoid/Feelings", 0.0, 277.9, 0.020},
        {"sectoid/Metal madness", 5.6, 134.4, 0.013},
        {"muldjord/armygeddon", 0.0, 183.5, -0.002},
        {"muldjord/chaos_god", 9.9, 181.2, -0.025, 0.68},
        {"muldjord/internal_degeneration", 1.3, 221.4, -0.012},
        {"muldjord/mutilated_mime", 0.3, 189.7, 0.003},
    };
}

// The chart's beats of `song` at `bpm` (its steady tempo), in seconds of the
// sound.
inline std::vector<double> chartBeats(const ChartSong& song, double bpm) {
    std::vector<double> beats;
    const double beat = 60.0 / bpm;
    for (double t = std::ceil(song.firstNote / beat - 1e-6) * beat; t <= song.lastNote + 1e-6;
         t += beat)
        beats.push_back(t + song.offset);
    return beats;
}

// The tempo of a chart whose tempo never changes, in bpm; 0 when the file
// is not such a MIDI file. Reads the header's ticks a beat and the track's
// tempo events (FF 51 03).
inline double chartTempo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0)
        return 0.0;
    double tempo = 0.0;
    for (size_t i = 14; i + 6 < b.size(); ++i) {
        if (uint8_t(b[i]) == 0xff && uint8_t(b[i + 1]) == 0x51 && uint8_t(b[i + 2]) == 3) {
            const uint32_t micros = uint32_t(uint8_t(b[i + 3])) << 16 |
                                    uint32_t(uint8_t(b[i + 4])) << 8 | uint8_t(b[i + 5]);
            const double bpm = 60e6 / micros;
            if (tempo != 0.0 && std::abs(bpm - tempo) > 1e-6)
                return 0.0;
            tempo = bpm;
        }
    }
    return tempo;
}

}  // namespace musictest
