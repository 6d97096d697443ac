// The player's session on the headless context: the plugin driven as the
// window drives it, presets through a real plugin, and recordings compared
// with what the plugin drew.
#include "host/play/PlaySession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/instance/ParameterSetting.h"
#include "host/play/Recorder.h"
#include "host/video/VideoInput.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/LiveGLObjects.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Each test gets its own scratch folder. realPlugin gives options for the real plugin over the
// built-in pattern input at 160x90, with sizeGiven set.
class PlaySessionGLTest : public testsupport::GLTest {
  protected:
    static host::PlayOptions realPlugin() {
        host::PlayOptions options;
        options.pluginPath = PYROVANE_PLUGIN_PATH;
        options.input = "pattern";
        options.width = 160;
        options.height = 90;
        options.sizeGiven = true;
        return options;
    }

    testsupport::ScratchFolder scratch{"pyrovane-play-session"};
    // Members are initialised in the order they are declared, so scratch already exists when dir
    // takes its path.
    std::filesystem::path dir = scratch.path();
};

// A value for every parameter that is not its default.
host::ParameterSetting otherValue(const host::ParameterInfo& param) {
    // For text, the value is "1,3". For an option, it is the last element value, or the first when
    // the last is the default. A boolean is flipped and an integer takes its maximum. Anything
    // else goes 37% of the way up its range, so a range of 0 to 2 gives 0.74.
    host::ParameterSetting setting;
    setting.index = param.index;
    if (host::isTextParameter(param.type)) {
        setting.isText = true;
        setting.text = "1,3";
    } else if (param.type == FF_TYPE_OPTION) {
        setting.value = param.elementValues.back() != param.defaultValue
                            ? param.elementValues.back()
                            : param.elementValues.front();
    } else if (param.type == FF_TYPE_BOOLEAN) {
        setting.value = param.defaultValue != 0.0f ? 0.0f : 1.0f;
    } else if (param.type == FF_TYPE_INTEGER) {
        setting.value = param.maximum;
    } else {
        setting.value = param.minimum + (param.maximum - param.minimum) * 0.37f;
    }
    return setting;
}

TEST_F(PlaySessionGLTest, APresetSavedAndLoadedRoundTripsEveryValue) {
    const std::string preset = (dir / "look.json").string();
    std::vector<host::ParameterSetting> saved;
    {
        host::PlaySession session;
        std::string error;
        ASSERT_TRUE(session.start(realPlugin(), &error)) << error;
        for (const auto& param : session.params()) {
            // Events are skipped because they hold no value to save.
            if (param.type == FF_TYPE_EVENT)
                continue;
            const host::ParameterSetting value = otherValue(param);
            if (value.isText)
                ASSERT_TRUE(session.setText(param.index, value.text));
            else
                ASSERT_TRUE(session.setFloat(param.index, value.value));
        }
        ASSERT_TRUE(session.savePreset(preset, &error)) << error;
        saved = session.values();
    }
    host::PlayOptions options = realPlugin();
    options.presetPath = preset;
    host::PlaySession session;
    std::string error;
    ASSERT_TRUE(session.start(options, &error)) << error;
    // A problem loading the preset would show up as a log line mentioning "preset", so either the
    // log is empty or its last line does not mention it.
    EXPECT_TRUE(session.log().empty() || session.log().back().find("preset") == std::string::npos)
        << session.log().back();
    const auto loaded = session.values();
    ASSERT_EQ(loaded.size(), saved.size());
    for (const auto& param : session.params()) {
        if (param.type == FF_TYPE_EVENT)
            continue;
        // Values are compared exactly, indexed by parameter index.
        EXPECT_EQ(loaded[param.index].value, saved[param.index].value) << param.name;
        EXPECT_EQ(loaded[param.index].text, saved[param.index].text) << param.name;
        // Each saved value must also differ from its default, which shows the file was what set it
        // and not the defaults.
        if (host::isTextParameter(param.type))
            EXPECT_NE(saved[param.index].text, param.defaultText) << param.name;
        else
            EXPECT_NE(saved[param.index].value, param.defaultValue) << param.name;
    }
}

TEST_F(PlaySessionGLTest, ABadPresetLineIsReportedAndTheRestLoads) {
    const std::string preset = (dir / "bad.json").string();
    {
        std::FILE* file = std::fopen(preset.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(
            "{\n  \"parameters\": {\n    \"Scale\": 4,\n    \"Glowy\": 1,\n"
            "    \"Type\": \"Lava\",\n    \"Glow\": 1.5\n  }\n}\n",
            file);
        std::fclose(file);
    }
    host::PlayOptions options = realPlugin();
    options.presetPath = preset;
    host::PlaySession session;
    std::string error;
    ASSERT_TRUE(session.start(options, &error)) << error;
    const std::vector<std::string> log(session.log().begin(), session.log().end());
    ASSERT_GE(log.size(), 2u);
    // Problems are reported as the path, a colon, the file line and a colon.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        preset + ":4: the plugin has no parameter named \"Glowy\""),
              log.end());
    EXPECT_NE(
        std::find_if(log.begin(), log.end(),
                     [&](const std::string& line) { return line.rfind(preset + ":5:", 0) == 0; }),
        log.end());
    const auto scale = host::findParameterByName(session.params(), "Scale");
    const auto glow = host::findParameterByName(session.params(), "Glow");
    EXPECT_EQ(session.instance().getFloat(scale->index), 4.0f);
    EXPECT_EQ(session.instance().getFloat(glow->index), 1.5f);
    std::string frameError;
    // The session still draws a frame after the bad lines.
    EXPECT_TRUE(session.frame(0.0, &frameError)) << frameError;
}

TEST_F(PlaySessionGLTest, ARecordingHoldsTheFramesDrawnAtItsRate) {
    // The live GL object count is taken first, so that at the end it can show everything made
    // inside the block was released.
    const auto before = testsupport::countLiveGLObjects();
    host::PlayOptions options = realPlugin();
    options.settings = {"Layout=Columns", "Hold Fire=on"};
    const std::string path = (dir / "take.mov").string();
    std::vector<uint8_t> last;
    uint64_t frames = 0;
    {
        host::PlaySession session;
        std::string error;
        ASSERT_TRUE(session.start(options, &error)) << error;
        host::Recorder recorder;
        constexpr double kFps = 30.0;
        ASSERT_TRUE(recorder.start(path, 160, 90, kFps, 0.0, &error)) << error;
        // A window at twice the recording's rate, with a stall of 0.2 s.
        double t = 0.0;
        // The increment runs after ++i, so the step taken when i becomes 20 jumps 0.2 s and every
        // other step adds 1/60 s. After 40 frames, t is 39/60 + 0.2 = 0.85 s.
        for (int i = 0; i < 40; ++i, t += (i == 20 ? 0.2 : 1.0 / 60.0)) {
            ASSERT_TRUE(session.frame(t, &error)) << error;
            ASSERT_TRUE(recorder.frame(session.target().framebuffer(), t, &error)) << error;
        }
        // The pixels are read before stopping so that they match the last frame given to the
        // recorder.
        last = session.target().readRGBA8();
        ASSERT_TRUE(recorder.stop(t, &frames, &error)) << error;
        // The frame count follows the clock: the stop time times 30, rounded, rather than the 40
        // frames drawn.
        EXPECT_EQ(frames, static_cast<uint64_t>(std::llround(t * kFps)));
        // The recorder and the session are both released inside the block, before the object count
        // is checked again.
        recorder.release();
        session.finish();
    }
    EXPECT_EQ(testsupport::countLiveGLObjects(), before);

    // Every recorded frame comes back, the last one as the plugin drew it.
    host::VideoInput video;
    std::string error;
    ASSERT_TRUE(video.open(path, 160, 90, 30.0, &error)) << error;
    uint64_t count = 0;
    std::vector<uint8_t> decoded;
    // Every decoded frame is counted, but only the latest is kept, so decoded ends as the last
    // frame.
    while (const uint8_t* picture = video.next(&error)) {
        decoded.assign(picture, picture + last.size());
        ++count;
    }
    EXPECT_EQ(count, frames) << error;
    ASSERT_EQ(decoded.size(), last.size());
    double difference = 0.0;
    // Red, green and blue differences are summed and alpha is skipped. Dividing by the pixel count
    // times 3 gives the mean difference per channel, which must stay below 3 levels.
    for (size_t i = 0; i < last.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            difference += std::abs(int(decoded[i + c]) - int(last[i + c]));
    }
    EXPECT_LT(difference / (last.size() / 4 * 3), 3.0);
}

}  // namespace
