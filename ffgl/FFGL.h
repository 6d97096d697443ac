// The FFGL 2.1 binary interface between a host and this plugin: the two C
// exports, the records that travel through them and the function codes.
// Written from the public FreeFrame GL standard; both our plugin layer and our
// headless host include it, so the two sides always agree on the layout.
#pragma once

#include <cstdint>

typedef uint32_t FFUInt32;
typedef int32_t FFInt32;

// One value word of the interface: a 32-bit number or a pointer. Float
// arguments and results travel as their bit pattern in UIntValue.
typedef union FFMixed {
    FFUInt32 UIntValue;
    void* PointerValue;
} FFMixed;

typedef void* FFInstanceID;

typedef FFMixed (*FF_Main_FuncPtr)(FFUInt32 functionCode, FFMixed input, FFInstanceID instance);
typedef void (*FFLogCallback)(const char* line);
typedef void (*FF_SetLogCallback_FuncPtr)(FFLogCallback callback);

enum : FFUInt32 {
    FF_SUCCESS = 0,
    FF_FAIL = 0xFFFFFFFFu,
    FF_UNSUPPORTED = 0xFFFFFFFFu,
    FF_SUPPORTED = 1,
};

// Function codes.
enum : FFUInt32 {
    FF_GET_INFO = 0,
    FF_INITIALISE = 1,
    FF_DEINITIALISE = 2,
    FF_PROCESS_FRAME = 3,
    FF_GET_NUM_PARAMETERS = 4,
    FF_GET_PARAMETER_NAME = 5,
    FF_GET_PARAMETER_DEFAULT = 6,
    FF_GET_PARAMETER_DISPLAY = 7,
    FF_SET_PARAMETER = 8,
    FF_GET_PARAMETER = 9,
    FF_GET_PLUGIN_CAPS = 10,
    FF_INSTANTIATE = 11,
    FF_DEINSTANTIATE = 12,
    FF_GET_EXTENDED_INFO = 13,
    FF_PROCESS_FRAME_COPY = 14,
    FF_GET_PARAMETER_TYPE = 15,
    FF_GET_INPUT_STATUS = 16,
    FF_PROCESS_OPENGL = 17,
    FF_INSTANTIATE_GL = 18,
    FF_DEINSTANTIATE_GL = 19,
    FF_SET_TIME = 20,
    FF_CONNECT = 21,
    FF_DISCONNECT = 22,
    FF_RESIZE = 23,
    FF_GET_NUM_PARAMETER_ELEMENTS = 31,
    FF_GET_PLUGIN_SHORT_NAME = 33,
    FF_INITIALISE_V2 = 34,
    FF_GET_PARAMETER_ELEMENT_NAME = 35,
    FF_GET_PARAMETER_ELEMENT_VALUE = 36,
    FF_SET_BEAT_INFO = 38,
    FF_SET_HOST_INFO = 39,
    FF_SET_SAMPLE_RATE = 40,
    FF_GET_RANGE = 41,
    FF_GET_PARAMETER_GROUP = 50,
    FF_GET_PARAMETER_DISPLAY_NAME = 51,
};

// Capabilities asked through FF_GET_PLUGIN_CAPS.
enum : FFUInt32 {
    FF_CAP_PROCESS_OPENGL = 4,
    FF_CAP_SET_TIME = 5,
    FF_CAP_MINIMUM_INPUT_FRAMES = 10,
    FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
    FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

// Plugin types.
enum : FFUInt32 {
    FF_EFFECT = 0,
    FF_SOURCE = 1,
};

// Parameter types.
enum : FFUInt32 {
    FF_TYPE_BOOLEAN = 0,
    FF_TYPE_EVENT = 1,
    FF_TYPE_RED = 2,
    FF_TYPE_GREEN = 3,
    FF_TYPE_BLUE = 4,
    FF_TYPE_STANDARD = 10,
    FF_TYPE_OPTION = 11,
    FF_TYPE_INTEGER = 13,
    FF_TYPE_FILE = 14,
    FF_TYPE_TEXT = 100,
};

struct PluginInfoStruct {
    FFUInt32 APIMajorVersion;
    FFUInt32 APIMinorVersion;
    char PluginUniqueID[4];  // not NUL-terminated
    char PluginName[16];     // not NUL-terminated when all 16 bytes are used
    FFUInt32 PluginType;
};

struct PluginExtendedInfoStruct {
    FFUInt32 PluginMajorVersion;
    FFUInt32 PluginMinorVersion;
    const char* Description;
    const char* About;
    FFUInt32 FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct FFGLViewportStruct {
    FFUInt32 x, y, width, height;
};

struct FFGLTextureStruct {
    FFUInt32 Width, Height;
    FFUInt32 HardwareWidth, HardwareHeight;
    FFUInt32 Handle;  // GL texture name
};

struct ProcessOpenGLStruct {
    FFUInt32 numInputTextures;
    FFGLTextureStruct** inputTextures;
    FFUInt32 HostFBO;
};

struct SetParameterStruct {
    FFUInt32 ParameterNumber;
    FFMixed NewParameterValue;  // float bits in UIntValue, or a text pointer
};

// FF_GET_RANGE: the host fills the number, the plugin writes the range.
struct RangeStruct {
    float min, max;
};
struct GetRangeStruct {
    FFUInt32 parameterNumber;
    RangeStruct range;
};

// FF_GET_PARAMETER_GROUP and FF_GET_PARAMETER_DISPLAY_NAME: the plugin copies
// at most maxToWrite bytes into address and writes no terminating NUL.
struct GetStringStruct {
    char* address;
    FFUInt32 maxToWrite;
};
struct GetStringStructTagged {
    FFUInt32 parameterNumber;
    GetStringStruct stringStruct;
};

// FF_GET_PARAMETER_ELEMENT_NAME and FF_GET_PARAMETER_ELEMENT_VALUE.
struct GetParameterElementStruct {
    FFUInt32 ParameterNumber;
    FFUInt32 ElementNumber;
};

// FF_SET_BEAT_INFO.
struct SetBeatinfoStruct {
    float bpm;
    float barPhase;
};

// FF_SET_HOST_INFO.
struct SetHostinfoStruct {
    const char* name;
    const char* version;
};
