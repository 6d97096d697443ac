// The per-instance side of our FFGL layer: the base every effect instance
// derives from. The dispatch in plugMain turns the host's function codes into
// calls of these virtual operations and answers the host's parameter queries
// from the parameter-info records an instance describes here.
#pragma once

#include <string>
#include <vector>

#include "ffgl/FFGL.h"
#include "ffgl/ParamInfo.h"

namespace ffgl {

typedef FFUInt32 FFResult;

class CFFGLPlugin {
  public:
    CFFGLPlugin() = default;
    CFFGLPlugin(const CFFGLPlugin&) = delete;
    CFFGLPlugin& operator=(const CFFGLPlugin&) = delete;

    // Host-facing operations, in slot order. The defaults answer as a plugin
    // without parameters and without GL work would.
    virtual ~CFFGLPlugin();
    virtual FFResult InitGL(const FFGLViewportStruct* viewport);
    virtual FFResult DeInitGL();
    virtual const char* GetParameterDisplay(FFUInt32 index);
    virtual FFResult SetFloatParameter(FFUInt32 index, float value);
    virtual FFResult SetTextParameter(FFUInt32 index, const char* text);
    virtual float GetFloatParameter(FFUInt32 index);
    virtual const char* GetTextParameter(FFUInt32 index);
    virtual FFResult ProcessOpenGL(const ProcessOpenGLStruct* frame) = 0;
    virtual FFResult SetTime(double seconds);
    virtual void SetBeatInfo(float bpm, float barPhase);
    // Keeps copies of both texts; null counts as empty.
    virtual FFResult SetHostInfo(const char* name, const char* version);
    virtual FFResult SetSampleRate(FFUInt32 sampleRate);
    // 1 for an input this plugin takes, failure for any other index.
    virtual FFResult GetInputStatus(FFUInt32 index);
    // Behind function code 33; this plugin has no short name and answers 0.
    virtual const char* GetShortName();
    virtual FFResult Connect();
    virtual FFResult Disconnect();
    virtual FFResult Resize(const FFGLViewportStruct* viewport);

    // What the host's queries read. Records are kept in declaration order and
    // found by a linear search for the index; null when there is none.
    const ParamInfo* FindParamInfo(FFUInt32 index) const;
    FFUInt32 GetNumParams() const { return static_cast<FFUInt32>(paramInfos_.size()); }
    const std::vector<ParamInfo>& ParamInfos() const { return paramInfos_; }
    FFUInt32 GetMinInputs() const { return minInputs_; }
    FFUInt32 GetMaxInputs() const { return maxInputs_; }
    bool IsTimeSupported() const { return timeSupported_; }
    const std::string& HostName() const { return hostName_; }
    const std::string& HostVersion() const { return hostVersion_; }
    FFUInt32 SampleRate() const { return sampleRate_; }

  protected:
    void SetMinInputs(FFUInt32 count) { minInputs_ = count; }
    void SetMaxInputs(FFUInt32 count) { maxInputs_ = count; }
    void SetTimeSupported(bool supported) { timeSupported_ = supported; }

    // Describes (or re-describes) a parameter with a number default. A
    // standard parameter's default is kept inside its 0..1 range, as the host
    // expects of a range it has not been told; SetParamDefault writes the real
    // one over it.
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
    // Text-valued parameters: the default is a text (null counts as empty).
    void SetTextParamInfo(FFUInt32 index, const char* name, FFUInt32 type, const char* defaultText);
    // Option parameters: `elementCount` elements with empty names and value 0
    // until SetParamElementInfo names them.
    void SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount,
                            float defaultValue);
    void SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value);
    void SetParamDefault(FFUInt32 index, float defaultValue);
    void SetParamRange(FFUInt32 index, float minimum, float maximum);
    void SetParamGroup(FFUInt32 index, const char* group);
    void SetParamDisplayName(FFUInt32 index, const char* displayName);

    // The output viewport; InitGL and Resize write it.
    FFGLViewportStruct currentViewport{};

  private:
    ParamInfo* findOrAppend(FFUInt32 index);
    ParamInfo* find(FFUInt32 index);

    std::vector<ParamInfo> paramInfos_;
    FFUInt32 minInputs_ = 0;
    FFUInt32 maxInputs_ = 0;
    bool timeSupported_ = false;
    std::string hostName_;
    std::string hostVersion_;
    FFUInt32 sampleRate_ = 0;
};

}  // namespace ffgl
