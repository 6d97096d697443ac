// The plugin library's plugMain as hosts call it: the load sequence and its
// answers, the wire records of the parameter queries, repeated
// initialise/de-initialise in one process, and bad input of every kind.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/instance/PluginInstance.h"
#include "host/instance/PluginLibrary.h"
#include "host/video/FrameTarget.h"
#include "tests/support/GLTestContext.h"

namespace {

// Parameter indices the tests rely on: 9 has range 0.2 to 10 and a group beginning "Fla", 8 is an
// option list of 9 elements, and 34 is a text parameter whose default is empty.
constexpr uint32_t kParameterCount = 40;
constexpr uint32_t kScale = 9;
constexpr uint32_t kType = 8;
constexpr uint32_t kOnlySlices = 34;

class PluginMainGLTest : public testsupport::GLTest {
  protected:
    void SetUp() override {
        testsupport::GLTest::SetUp();
        std::string error;
        // PYROVANE_PLUGIN_PATH is a macro, so the path is fixed at compile time. The loader's
        // error text is printed if loading fails.
        ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
    }
    // Tests that unload and reload end with the library loaded again, so this single unload is
    // enough.
    void TearDown() override { library.unload(); }

    // Calls plugMain with a value input and keeps only UIntValue. A null instance makes it a
    // global call.
    FFUInt32 value(FFUInt32 code, FFUInt32 input, FFInstanceID instance = nullptr) {
        return library.callValue(code, input, instance).UIntValue;
    }
    // Same as value, but passes a pointer to a host-filled record.
    FFUInt32 pointer(FFUInt32 code, const void* input, FFInstanceID instance = nullptr) {
        return library.callPointer(code, input, instance).UIntValue;
    }

    host::PluginLibrary library;
};

TEST_F(PluginMainGLTest, LoadAnswersInfoAndCapabilities) {
    EXPECT_EQ(library.uniqueId(), "TX7Q");
    EXPECT_EQ(library.name(), "TOLIX Pyrovane");
    struct Cap {
        FFUInt32 cap;
        FFUInt32 answer;
    };
    const Cap caps[] = {
        {FF_CAP_SET_TIME, 1},
        {FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 0},
        {FF_CAP_MINIMUM_INPUT_FRAMES, 1},
        {FF_CAP_MAXIMUM_INPUT_FRAMES, 1},
        {FF_CAP_PROCESS_OPENGL, 1},
        {0, 0},
        {3, 0},
        {12, 0},
        {0xFFFFFFFFu, 0},
    };
    // The supported capabilities answer 1, top-left texture orientation answers 0, and unknown
    // codes, including 0 and all ones, answer 0.
    for (const Cap& c : caps)
        EXPECT_EQ(value(FF_GET_PLUGIN_CAPS, c.cap), c.answer) << c.cap;
    EXPECT_EQ(library.callValue(FF_GET_PLUGIN_SHORT_NAME, 0).UIntValue, 0u);
    EXPECT_EQ(value(FF_GET_NUM_PARAMETERS, 0), kParameterCount);
    // Looking up a name the library does not export must give null.
    EXPECT_EQ(library.symbol("SetClockCallback"), nullptr) << "no export beyond the FFGL ones";
}

TEST_F(PluginMainGLTest, InitialiseAndDeinitialiseAgainInOneProcess) {
    // Kept so the prototype can be compared after the library has been unloaded and loaded again.
    const std::vector<host::ParameterInfo> first = library.parameters();
    ASSERT_EQ(first.size(), kParameterCount);

    // De-initialise and query again without reloading: the prototype comes back.
    EXPECT_EQ(value(FF_DEINITIALISE, 0), FF_SUCCESS);
    EXPECT_EQ(value(FF_GET_NUM_PARAMETERS, 0), kParameterCount);
    EXPECT_EQ(value(FF_DEINITIALISE, 0), FF_SUCCESS);
    EXPECT_EQ(value(FF_DEINITIALISE, 0), FF_SUCCESS) << "twice in a row is harmless";
    // Both initialise codes succeed again after the de-initialisations.
    EXPECT_EQ(value(FF_INITIALISE_V2, 0), FF_SUCCESS);
    EXPECT_EQ(value(FF_INITIALISE, 0), FF_SUCCESS);

    // Unload and load again, also with a second handle open on the same library.
    host::PluginLibrary second;
    std::string error;
    ASSERT_TRUE(second.load(PYROVANE_PLUGIN_PATH, &error)) << error;
    // The first handle is unloaded while the second is still open, and the second must still
    // answer parameter queries.
    library.unload();
    EXPECT_EQ(second.parameters().size(), kParameterCount);
    second.unload();
    ASSERT_TRUE(library.load(PYROVANE_PLUGIN_PATH, &error)) << error;
    const std::vector<host::ParameterInfo> again = library.parameters();
    ASSERT_EQ(again.size(), kParameterCount);
    // Name, default and option names must match the first load exactly, parameter by parameter.
    for (uint32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(again[i].name, first[i].name);
        EXPECT_EQ(again[i].defaultValue, first[i].defaultValue);
        EXPECT_EQ(again[i].elementNames, first[i].elementNames);
    }
}

TEST_F(PluginMainGLTest, InstancesOutliveDeinitialise) {
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(32, 16));
    // A global de-initialise must leave this instance usable for parameters and frames.
    EXPECT_EQ(value(FF_DEINITIALISE, 0), FF_SUCCESS);
    ASSERT_TRUE(instance.setFloat(kScale, 3.5f));
    EXPECT_EQ(instance.getFloat(kScale), 3.5f);
    host::FrameTarget target;
    ASSERT_TRUE(target.ensure(32, 16));
    target.beginFrame();
    // beginFrame prepares the target first. The frame is processed with null as the second
    // argument.
    EXPECT_EQ(instance.processFrame(target.framebuffer(), nullptr), FF_SUCCESS);
    instance.deinstantiate();
}

TEST_F(PluginMainGLTest, QueryRecordsAsHostsPassThem) {
    // Group: at most maxToWrite bytes, no terminating NUL.
    char buffer[16];
    // Filling with '#' shows which bytes the plugin left untouched.
    std::memset(buffer, '#', sizeof buffer);
    GetStringStructTagged group{kScale, {buffer, 3}};
    ASSERT_EQ(pointer(FF_GET_PARAMETER_GROUP, &group), FF_SUCCESS);
    // maxToWrite 3 writes exactly three characters, so the fourth byte is still '#'.
    EXPECT_EQ(std::string(buffer, 4), "Fla#");
    // A size of 0 still succeeds and writes nothing.
    GetStringStructTagged nothing{kScale, {buffer, 0}};
    EXPECT_EQ(pointer(FF_GET_PARAMETER_GROUP, &nothing), FF_SUCCESS);
    std::memset(buffer, '#', sizeof buffer);
    GetStringStructTagged displayName{kScale, {buffer, sizeof buffer}};
    EXPECT_EQ(pointer(FF_GET_PARAMETER_DISPLAY_NAME, &displayName), FF_SUCCESS);
    EXPECT_EQ(buffer[0], '#') << "an empty display name writes nothing";

    // Range: written over what the host put in.
    GetRangeStruct range{kScale, {0.0f, 1.0f}};
    ASSERT_EQ(pointer(FF_GET_RANGE, &range), FF_SUCCESS);
    // The host's 0..1 is replaced by the parameter's own 0.2..10.
    EXPECT_EQ(range.range.min, 0.2f);
    EXPECT_EQ(range.range.max, 10.0f);

    // Text parameters travel as text pointers; the rest as float bits.
    const FFMixed textDefault = library.callValue(FF_GET_PARAMETER_DEFAULT, kOnlySlices);
    // The default of a text parameter is a non-null pointer to an empty string, not float bits.
    ASSERT_NE(textDefault.PointerValue, nullptr);
    EXPECT_STREQ(static_cast<const char*>(textDefault.PointerValue), "");
    EXPECT_EQ(value(FF_GET_PARAMETER_TYPE, kOnlySlices), FF_TYPE_TEXT);
    EXPECT_EQ(value(FF_GET_NUM_PARAMETER_ELEMENTS, kType), 9u);
    GetParameterElementStruct element{kType, 7};
    const FFMixed elementName = library.callPointer(FF_GET_PARAMETER_ELEMENT_NAME, &element);
    EXPECT_STREQ(static_cast<const char*>(elementName.PointerValue), "CO2 Jet");
    // The element value comes back as float bits in UIntValue, so memcpy reinterprets them:
    // element 7 gives 7.0.
    const FFUInt32 bits = pointer(FF_GET_PARAMETER_ELEMENT_VALUE, &element);
    float elementValue = 0.0f;
    std::memcpy(&elementValue, &bits, sizeof elementValue);
    EXPECT_EQ(elementValue, 7.0f);
}

TEST_F(PluginMainGLTest, InstanceCallsAnswerAsDocumented) {
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(32, 16));
    FFInstanceID id = instance.id();
    // Input 0 answers 1 and input 1 fails, consistent with the minimum and maximum of one input
    // frame.
    EXPECT_EQ(value(FF_GET_INPUT_STATUS, 0, id), 1u);
    EXPECT_EQ(value(FF_GET_INPUT_STATUS, 1, id), FF_FAIL);
    EXPECT_EQ(value(FF_CONNECT, 0, id), FF_SUCCESS);
    EXPECT_EQ(value(FF_DISCONNECT, 0, id), FF_SUCCESS);
    EXPECT_TRUE(instance.setTime(12.5));
    EXPECT_TRUE(instance.setBeatInfo(128.0f, 0.25f));
    EXPECT_TRUE(instance.resize(64, 32));
    const SetHostinfoStruct hostInfo{"Headless", "1.0"};
    EXPECT_EQ(pointer(FF_SET_HOST_INFO, &hostInfo, id), FF_SUCCESS);
    EXPECT_EQ(pointer(FF_SET_HOST_INFO, &hostInfo), FF_SUCCESS) << "also before any instance";
    const SetHostinfoStruct emptyHostInfo{nullptr, nullptr};
    // Null host and version strings are accepted.
    EXPECT_EQ(pointer(FF_SET_HOST_INFO, &emptyHostInfo, id), FF_SUCCESS);
    EXPECT_EQ(value(FF_SET_SAMPLE_RATE, 48000, id), FF_SUCCESS);
    EXPECT_EQ(value(FF_SET_SAMPLE_RATE, 48000), FF_SUCCESS);

    // Text parameters are set through the text pointer and read back as one.
    ASSERT_TRUE(instance.setText(kOnlySlices, "Slice 2"));
    EXPECT_EQ(instance.getText(kOnlySlices), "Slice 2");
    // Setting null clears the text, which then reads back as empty.
    ASSERT_TRUE(instance.setText(kOnlySlices, nullptr));
    EXPECT_EQ(instance.getText(kOnlySlices), "");
}

TEST_F(PluginMainGLTest, BadInputFailsWithoutCrashing) {
    host::PluginInstance instance(library);
    ASSERT_TRUE(instance.instantiate(32, 16));
    FFInstanceID id = instance.id();

    // Unknown codes, with and without an instance.
    for (FFUInt32 code :
         {3u, 11u, 12u, 14u, 24u, 30u, 32u, 37u, 42u, 49u, 52u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(value(code, 0), FF_FAIL) << "code " << code;
        EXPECT_EQ(value(code, 0, id), FF_FAIL) << "code " << code << " with an instance";
    }
    // Instance calls without an instance.
    for (FFUInt32 code : {7u, 8u, 9u, 16u, 17u, 19u, 20u, 21u, 22u, 23u, 38u}) {
        EXPECT_EQ(value(code, 0), FF_FAIL) << "code " << code;
    }
    // Null records.
    for (FFUInt32 code : {8u, 17u, 20u, 38u, 39u}) {
        EXPECT_EQ(pointer(code, nullptr, id), FF_FAIL) << "code " << code;
    }
    // Global queries given a null record fail too, whether or not an instance exists.
    for (FFUInt32 code : {18u, 35u, 36u, 39u, 41u, 50u, 51u}) {
        EXPECT_EQ(pointer(code, nullptr), FF_FAIL) << "code " << code;
    }
    EXPECT_EQ(pointer(FF_RESIZE, nullptr, id), FF_SUCCESS) << "a null resize changes nothing";
    // A null buffer fails even when maxToWrite is nonzero.
    GetStringStructTagged noBuffer{kScale, {nullptr, 16}};
    EXPECT_EQ(pointer(FF_GET_PARAMETER_GROUP, &noBuffer), FF_FAIL);

    // Indices out of range.
    for (FFUInt32 index : {kParameterCount, kParameterCount + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        for (FFUInt32 code : {5u, 6u, 15u, 31u})
            EXPECT_EQ(value(code, index), FF_FAIL) << code;
        GetRangeStruct range{index, {0.0f, 1.0f}};
        EXPECT_EQ(pointer(FF_GET_RANGE, &range), FF_FAIL);
        char buffer[8] = {};
        GetStringStructTagged group{index, {buffer, sizeof buffer}};
        EXPECT_EQ(pointer(FF_GET_PARAMETER_GROUP, &group), FF_FAIL);
        EXPECT_EQ(pointer(FF_GET_PARAMETER_DISPLAY_NAME, &group), FF_FAIL);
        GetParameterElementStruct element{index, 0};
        EXPECT_EQ(pointer(FF_GET_PARAMETER_ELEMENT_NAME, &element), FF_FAIL);
        EXPECT_EQ(pointer(FF_GET_PARAMETER_ELEMENT_VALUE, &element), FF_FAIL);
        EXPECT_FALSE(instance.setFloat(index, 1.0f));
        // A rejected index reads back as 0 and displays as an empty string.
        EXPECT_EQ(instance.getFloat(index), 0.0f);
        EXPECT_EQ(instance.display(index), "");
    }
    // Options are numbered 0 to 8, so 9 is one past the last.
    GetParameterElementStruct pastLast{kType, 9};
    EXPECT_EQ(pointer(FF_GET_PARAMETER_ELEMENT_NAME, &pastLast), FF_FAIL);
    EXPECT_EQ(pointer(FF_GET_PARAMETER_ELEMENT_VALUE, &pastLast), FF_FAIL);
    // Element queries on a parameter that is not an option list fail.
    GetParameterElementStruct notAnOption{kScale, 0};
    EXPECT_EQ(pointer(FF_GET_PARAMETER_ELEMENT_NAME, &notAnOption), FF_FAIL);

    // Non-finite values are stored as 0.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        // The set reports success even for non-finite input, but the stored value reads back as 0.
        ASSERT_TRUE(instance.setFloat(kScale, bad));
        EXPECT_EQ(instance.getFloat(kScale), 0.0f);
    }

    // The instance still works after all of it.
    ASSERT_TRUE(instance.setFloat(kScale, 4.0f));
    // Display shows two decimals, so 4 reads "4.00".
    EXPECT_EQ(instance.display(kScale), "4.00");
}

}  // namespace
