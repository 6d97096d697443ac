#include "host/audio/LiveBeatTracker.h"

#include <algorithm>
#include <cmath>

#include "host/audio/BeatTracker.h"
#include "host/audio/OnsetNovelty.h"
#include "host/audio/TempoEstimate.h"

namespace host {

namespace {

// How often the beat is worked out again: every 16 hops (93 ms).
constexpr size_t kUpdateHops = 16;
// The comb looks this far back, each beat back weighing kCombFade of the
// one after it, so the newest beats place the forecast.
constexpr double kCombSeconds = 4.0;
constexpr double kCombFade = 0.75;
// It may set the period this far from the tempo estimate's (a share).
constexpr double kCombReach = 0.04;
// The tempo of this much of the newest sound is taken when it is within
// kLevelReach of the whole history's (which leaves out the metrical levels
// 1.5 and 2 times away).
constexpr double kRecentSeconds = 2.5;
constexpr double kLevelReach = 1.43;
constexpr size_t kLevelUpdates = 8;
// Sound quieter than kSilenceDb for this long has no beat.
constexpr double kSilentSeconds = 1.0;
// Of the bass on the four counts of a bar: how much a new beat adds, and
// how much stronger than the others a count must be to move the bar line.
constexpr float kBarLearn = 0.2f;
constexpr float kBarMargin = 1.3f;

// The strongest novelty within a hop of `position`.
float peakNear(const std::vector<float>& novelty, double position) {
    const long centre = std::lround(position);
    float best = -1e30f;
    for (long i = centre - 1; i <= centre + 1; ++i) {
        if (i >= 0 && size_t(i) < novelty.size())
            best = std::max(best, novelty[size_t(i)]);
    }
    return best < -1e29f ? 0.0f : best;
}

}  // namespace

LiveBeatTracker::LiveBeatTracker() {
    const size_t capacity = size_t(kHistorySeconds * OnsetEnvelope::rate());
    strength_.assign(capacity, 0.0f);
    bass_.assign(capacity, 0.0f);
    level_.assign(capacity, -200.0f);
    window_.strength.reserve(capacity);
    window_.bass.reserve(capacity);
    window_.level.reserve(capacity);
}

void LiveBeatTracker::add(const float* samples, size_t count) {
    // In short pieces, so the beat is worked out again every kUpdateHops.
    constexpr size_t kPiece = kUpdateHops * kEnvelopeHop;
    while (count > 0) {
        const size_t take = std::min(count, kPiece);
        builder_.add(samples, take);
        samples_ += take;
        samples += take;
        count -= take;
        takeHops();
    }
}

void LiveBeatTracker::takeHops() {
    const OnsetEnvelope& fresh = builder_.hops();
    const size_t capacity = strength_.size();
    for (size_t i = 0; i < fresh.size(); ++i) {
        const size_t slot = size_t(hops_ % capacity);
        strength_[slot] = fresh.strength[i];
        bass_[slot] = fresh.bass[i];
        level_[slot] = fresh.level[i];
        ++hops_;
        if (++sinceUpdate_ >= kUpdateHops) {
            sinceUpdate_ = 0;
            update();
        }
    }
    builder_.dropHops();
}

void LiveBeatTracker::update() {
    if (seconds() < kWarmUpSeconds)
        return;
    const size_t capacity = strength_.size();
    const size_t count = size_t(std::min<uint64_t>(hops_, capacity));
    const uint64_t first = hops_ - count;
    window_.strength.resize(count);
    window_.bass.resize(count);
    window_.level.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t slot = size_t((first + i) % capacity);
        window_.strength[i] = strength_[slot];
        window_.bass[i] = bass_[slot];
        window_.level[i] = level_[slot];
    }
    const size_t silentHops = size_t(kSilentSeconds * OnsetEnvelope::rate());
    const bool silent = std::all_of(window_.level.end() - long(std::min(silentHops, count)),
                                    window_.level.end(), [](float db) { return db <= kSilenceDb; });
    if (silent) {
        beat_.period = 0.0;
        levelPeriod_ = 0.0;
        return;
    }
    const std::vector<float> novelty = onsetNovelty(window_);
    // The whole history's tempo and level change slowly: it is worked out
    // again every kLevelUpdates updates, or at once while there is none.
    if (levelPeriod_ <= 0.0 || ++sinceLevel_ >= kLevelUpdates) {
        levelPeriod_ = estimateTempo(novelty).period;
        sinceLevel_ = 0;
    }
    if (levelPeriod_ <= 0.0) {
        beat_.period = 0.0;
        return;
    }
    // The tempo of the last seconds alone follows a change sooner; it is
    // taken when it is near the whole history's, so at the same level.
    double estimate = levelPeriod_;
    const size_t recent = size_t(kRecentSeconds * OnsetEnvelope::rate());
    if (count > recent) {
        recent_.assign(novelty.end() - long(recent), novelty.end());
        const double local = estimateTempo(recent_).period;
        if (local > 0.0 && local < estimate * kLevelReach && local > estimate / kLevelReach)
            estimate = local;
    }
    double period = 0.0, newest = 0.0;
    fitComb(novelty, estimate, &period, &newest);

    LiveBeat next;
    next.at = OnsetEnvelope::secondsAt(double(first) + newest);
    next.period = period / OnsetEnvelope::rate();
    // The count goes on from the last beat heard, across a pause too.
    if (beat_.at > 0.0 && beat_.period > 0.0)
        next.number = beat_.number + std::llround((next.at - beat_.at) / beat_.period);
    else if (beat_.at > 0.0)
        next.number = beat_.number + 1;
    next.downbeat = beat_.downbeat;

    if (next.number > lastCounted_) {
        lastCounted_ = next.number;
        float bass = 0.0f;
        const long centre = std::lround(newest);
        for (long i = centre - 2; i <= centre + 2; ++i) {
            if (i >= 0 && size_t(i) < count)
                bass = std::max(bass, window_.bass[size_t(i)]);
        }
        float& slot = barBass_[size_t(((next.number % 4) + 4) % 4)];
        slot += kBarLearn * (bass - slot);
        const size_t strongest =
            size_t(std::max_element(barBass_.begin(), barBass_.end()) - barBass_.begin());
        float second = 0.0f;
        for (size_t i = 0; i < 4; ++i) {
            if (i != strongest)
                second = std::max(second, barBass_[i]);
        }
        if (barBass_[strongest] > kBarMargin * second)
            next.downbeat = int(strongest);
    }
    beat_ = next;
}

void LiveBeatTracker::fitComb(const std::vector<float>& novelty, double period, double* bestPeriod,
                              double* newest) const {
    const double last = double(novelty.size()) - 1.0;
    const double reach = kCombSeconds * OnsetEnvelope::rate();
    double bestScore = -1e30;
    *bestPeriod = period;
    *newest = last;
    const double step = std::max(0.05, period * 0.002);
    for (double p = period * (1.0 - kCombReach); p <= period * (1.0 + kCombReach); p += step) {
        for (double back = 0.0; back < p; back += 1.0) {
            double score = 0.0, weight = 1.0;
            for (double at = last - back; at >= 0.0 && last - at <= reach; at -= p) {
                score += weight * double(peakNear(novelty, at));
                weight *= kCombFade;
            }
            if (score > bestScore) {
                bestScore = score;
                *bestPeriod = p;
                *newest = last - back;
            }
        }
    }
}

}  // namespace host
